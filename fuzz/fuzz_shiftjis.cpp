// Shift-JIS both ways. Bytes decode to a text; a text that encodes without loss decodes back to
// itself; encodeExactly, firstUnencodable and encode agree on which texts code page 932 holds.
//
// Input: bytes to decode; or, after a first byte 0xFF, raw UTF-16 in the machine's byte order
// to encode, so that every code unit, lone surrogates too, reaches the encoder.

#include "FuzzCheck.h"

#include "core/text/ShiftJis.h"

#include <cstddef>
#include <cstdint>

namespace {

void checkText(const QString& text)
{
    const std::optional<QByteArray> exact = ShiftJis::encodeExactly(text);
    const qsizetype unencodable = ShiftJis::firstUnencodable(text);
    FUZZ_CHECK(exact.has_value() == (unencodable < 0), text, unencodable);

    const QByteArray substituted = ShiftJis::encode(text);
    if (exact) {
        FUZZ_CHECK(substituted == *exact, text);
        FUZZ_CHECK(ShiftJis::decode(*exact) == text, text, ShiftJis::decode(*exact));
        return;
    }

    // The culprit: everything before it encodes, the character at it alone does not.
    FUZZ_CHECK(unencodable < text.size(), unencodable, text.size());
    FUZZ_CHECK(ShiftJis::encodeExactly(QStringView(text).left(unencodable)).has_value(), text,
               unencodable);
    const QString culprit = ShiftJis::characterAt(text, unencodable);
    FUZZ_CHECK(!culprit.isEmpty());
    // Alone it does not encode either; or it is a byte that did not decode, which is refused
    // where what is written after it would make it read back as something else.
    const bool escapedByte =
        culprit.size() == 1 && culprit[0].unicode() >= 0xDC00 && culprit[0].unicode() <= 0xDCFF;
    FUZZ_CHECK(escapedByte || !ShiftJis::encodeExactly(culprit).has_value(), culprit);
    FUZZ_CHECK(text.mid(unencodable, culprit.size()) == culprit);
}

void checkBytes(const QByteArray& bytes)
{
    const QString text = ShiftJis::decode(bytes);
    checkText(text);
    // Decoding what a clean encode wrote is stable: the bytes may differ from the input (code
    // page 932 reads some characters from two byte pairs) but read back to the same text.
    if (const std::optional<QByteArray> again = ShiftJis::encodeExactly(text))
        FUZZ_CHECK(ShiftJis::encodeExactly(ShiftJis::decode(*again)) == again, bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (isUtf16Input(data, size))
        checkText(utf16Input(data, size));
    else
        checkBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
