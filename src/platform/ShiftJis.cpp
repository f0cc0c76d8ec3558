#include "platform/ShiftJis.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <optional>

namespace ShiftJis {

namespace {

constexpr const char* codecName = "Shift_JIS";

// Nearly every byte of the program's files is ASCII, which code page 932 keeps as it is, so
// runs of it are copied instead of going through the converter, which costs far more per
// character. The converter exchanges three control codes (0x1A, 0x1C and 0x7F shift round),
// so those go through it like every code above ASCII.
constexpr bool passesThrough(unsigned unit)
{
    return unit < 0x80 && unit != 0x1A && unit != 0x1C && unit != 0x7F;
}

// The end of a run that the converter must see whole, starting at a unit that does not pass
// through: just before the first unit that passes through and follows an ASCII one. That ASCII
// unit ended whatever character it belonged to (as the second byte of a double-byte character,
// as an illegal second byte the converter takes back, or on its own; a lone high surrogate
// before it stays in the run), so the converter is back in its initial state there and what
// follows can be copied.
template <typename Unit> const Unit* converterRunEnd(const Unit* p, const Unit* end)
{
    for (++p; p < end; ++p) {
        if (passesThrough(*p) && unsigned(p[-1]) < 0x80)
            return p;
    }
    return end;
}

template <typename Unit> const Unit* passThroughRunEnd(const Unit* p, const Unit* end)
{
    return std::find_if_not(p, end, [](Unit unit) { return passesThrough(unit); });
}

// Encodes with the converter for the runs that need it; `exact` tells whether every
// character could be held.
QByteArray encodeFast(QStringView text, bool& exact)
{
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    std::optional<QStringEncoder> encoder; // made only for text beyond ASCII

    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    while (p < end) {
        const char16_t* ascii = passThroughRunEnd(p, end);
        out = std::copy(p, ascii, out); // every unit copied is below 0x80
        p = ascii;
        if (p == end)
            break;
        const char16_t* runEnd = converterRunEnd(p, end);
        if (!encoder)
            encoder.emplace(codecName);
        const QStringView run(p, runEnd);
        // The bytes still to come need at least one byte per remaining unit.
        const qsizetype used = out - bytes.data();
        const qsizetype needed = used + encoder->requiredSpace(run.size()) + (end - runEnd);
        if (needed > bytes.size()) {
            bytes.resize(needed);
            out = bytes.data() + used;
        }
        out = encoder->appendToBuffer(out, run);
        p = runEnd;
    }
    bytes.truncate(out - bytes.data());
    exact = !(encoder && encoder->hasError());
    return bytes;
}

} // namespace

QString decode(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    std::optional<QStringDecoder> decoder; // made only for bytes beyond ASCII

    QString text(bytes.size(), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    while (p < end) {
        const auto* ascii = passThroughRunEnd(p, end);
        out = std::copy(p, ascii, out);
        p = ascii;
        if (p == end)
            break;
        const auto* runEnd = converterRunEnd(p, end);
        if (!decoder)
            decoder.emplace(codecName);
        const QByteArrayView run(p, runEnd);
        const qsizetype used = out - reinterpret_cast<char16_t*>(text.data());
        const qsizetype needed = used + decoder->requiredSpace(run.size()) + (end - runEnd);
        if (needed > text.size()) {
            text.resize(needed);
            out = reinterpret_cast<char16_t*>(text.data()) + used;
        }
        out = reinterpret_cast<char16_t*>(
            decoder->appendToBuffer(reinterpret_cast<QChar*>(out), run));
        p = runEnd;
    }
    text.truncate(out - reinterpret_cast<const char16_t*>(text.constData()));
    return text;
}

QByteArray encode(QStringView text)
{
    bool exact = true;
    return encodeFast(text, exact);
}

std::optional<QByteArray> encodeExactly(QStringView text)
{
    bool exact = true;
    QByteArray bytes = encodeFast(text, exact);
    if (!exact)
        return std::nullopt;
    return bytes;
}

qsizetype firstUnencodable(QStringView text)
{
    if (encodeExactly(text))
        return -1;
    // Only on the failure path: find the culprit one character at a time.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        if (!encodeExactly(text.mid(i, length)))
            return i;
        i += length;
    }
    return -1;
}

QString characterAt(QStringView text, qsizetype index)
{
    if (index < 0 || index >= text.size())
        return {};
    const qsizetype length = text[index].isHighSurrogate() && index + 1 < text.size() ? 2 : 1;
    return text.mid(index, length).toString();
}

} // namespace ShiftJis
