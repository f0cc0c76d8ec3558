#include "core/text/ShiftJis.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

namespace ShiftJis {

namespace {

constexpr const char* codecName = "Shift_JIS";

// Nearly every byte of the program's files is ASCII, which passes through code page 932 as it
// is, so runs of it are copied instead of going through the converter, which costs far more
// per character.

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

constexpr bool isLeadByte(unsigned byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

constexpr bool isTrailByte(unsigned byte)
{
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

// Bytes that do not decode stand in the text as U+DC00 + byte, lone low surrogates that no
// character uses.
constexpr char16_t escapeBase = 0xDC00;
constexpr bool isEscapedByte(char16_t unit)
{
    return unit >= escapeBase && unit <= escapeBase + 0xFF;
}

// What the converter gives for every well-formed character beyond ASCII, asked of it once, so
// that a name or a heading costs a look-up instead of a call of the converter each. A zero entry
// (an unassigned or malformed code, a character code page 932 cannot hold) sends its run to the
// converter. The table is filled a lead byte's row at a time, when a text first holds a character
// of that row (row 0: the half-width katakana): a start-up meets a few rows, and a settings file
// in one or two rows costs no more than them. When the converter's answers for a row do not line
// up character for character, that row stays empty, which only costs speed. Start-up reads the
// roster file on a thread of its own while the settings are read, so a row is filled under a
// lock and read only once it is marked filled.
class DecodingTable
{
public:
    DecodingTable() : decoded(0x10000) {}

    // The character of a lead byte and trail byte, or of a single byte (lead 0); 0 when the
    // converter must be asked.
    char16_t character(unsigned lead, unsigned code)
    {
        if (!filled[lead].load(std::memory_order_acquire))
            fillRow(lead);
        return decoded[code];
    }

    // Every character the table holds, all rows filled.
    QString assigned()
    {
        QString characters;
        for (unsigned lead = 0; lead <= 0xFC; ++lead) {
            if (lead != 0 && !isLeadByte(lead))
                continue;
            if (!filled[lead].load(std::memory_order_acquire))
                fillRow(lead);
            for (unsigned code : codesOf(lead)) {
                if (const char16_t found = decoded[code])
                    characters += QChar(found);
            }
        }
        return characters;
    }

private:
    // The codes of a row: lead byte * 256 + trail byte, or the single bytes for row 0.
    static std::vector<unsigned> codesOf(unsigned lead)
    {
        std::vector<unsigned> codes;
        if (lead == 0) {
            for (unsigned single = 0xA1; single <= 0xDF; ++single) // half-width katakana
                codes.push_back(single);
            return codes;
        }
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (isTrailByte(trail))
                codes.push_back(lead << 8 | trail);
        }
        return codes;
    }

    void fillRow(unsigned lead)
    {
        const std::lock_guard<std::mutex> lock(filling);
        if (filled[lead].load(std::memory_order_relaxed))
            return;
        fillRowFromConverter(lead);
        filled[lead].store(true, std::memory_order_release);
    }

    void fillRowFromConverter(unsigned lead)
    {
        const std::vector<unsigned> codes = codesOf(lead);
        QByteArray bytes;
        for (unsigned code : codes) {
            if (code > 0xFF)
                bytes += char(code >> 8);
            bytes += char(code & 0xFF);
        }
        QStringDecoder decoder(codecName);
        const QString characters = decoder.decode(bytes);
        // Unassigned codes set the decoder's error and come out as substitutes, one each.
        if (characters.size() != qsizetype(codes.size()))
            return;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const char16_t character = characters[qsizetype(i)].unicode();
            // The substitutes for unassigned codes are left to the converter.
            if (character == 0x1A || character == 0xFFFD || QChar::isSurrogate(character))
                continue;
            decoded[codes[i]] = character;
        }
    }

    std::vector<char16_t> decoded; // by lead byte * 256 + trail byte, or by the byte alone
    std::array<std::atomic<bool>, 0x100> filled{};
    std::mutex filling;
};

DecodingTable& decodingTable()
{
    static DecodingTable table;
    return table;
}

struct EncodingTable
{
    std::vector<quint16> encoded; // by UTF-16 unit: one byte below 0x100, else two

    EncodingTable() : encoded(0x10000)
    {
        const QString assigned = decodingTable().assigned();
        QStringEncoder encoder(codecName);
        const QByteArray bytes = encoder.encode(assigned);
        if (encoder.hasError())
            return;
        std::vector<quint16> found(0x10000);
        qsizetype at = 0;
        for (const QChar character : assigned) {
            if (at >= bytes.size())
                return;
            const unsigned first = quint8(bytes[at++]);
            if (!isLeadByte(first)) {
                found[character.unicode()] = quint16(first);
                continue;
            }
            if (at >= bytes.size())
                return;
            found[character.unicode()] = quint16(first << 8 | quint8(bytes[at++]));
        }
        if (at == bytes.size())
            encoded = std::move(found);
    }
};

const EncodingTable& encodingTable()
{
    static const EncodingTable built;
    return built;
}

// What encoding found besides the bytes.
struct EncodingReport
{
    bool exact = true;    // every character could be held
    bool escapes = false; // the text holds bytes that did not decode when it was read
};

// A surrogate without its partner: an escaped byte, or (outside U+DC00..U+DCFF) no character at
// all, which the converter would drop without a word.
bool isLoneSurrogate(const char16_t* p, const char16_t* begin, const char16_t* end)
{
    if (QChar::isHighSurrogate(*p))
        return !(p + 1 < end && QChar::isLowSurrogate(p[1]));
    return QChar::isLowSurrogate(*p) && !(p > begin && QChar::isHighSurrogate(p[-1]));
}

// Encodes through the table and hands what it lacks to the converter, in one pass that also
// notes lone surrogates and escaped bytes. The bytes go to bytes[at] on, which grows as needed;
// returns where they end.
qsizetype encodeInto(QByteArray& bytes, qsizetype at, QStringView text, EncodingReport& report)
{
    const char16_t* p = text.utf16();
    const char16_t* const begin = p;
    const char16_t* const end = p + text.size();
    const std::vector<quint16>* encoded = nullptr; // looked up only for text beyond ASCII
    std::optional<QStringEncoder> encoder;         // made only for what the table lacks
    const auto isLone = [begin, end](const char16_t& unit) {
        return QChar::isSurrogate(unit) && isLoneSurrogate(&unit, begin, end);
    };

    // Two bytes a unit at most, but the converter may ask for more.
    if (const qsizetype needed = at + text.size() * 2; needed > bytes.size())
        bytes.resize(std::max(needed, bytes.size() * 2));
    char* out = bytes.data() + at;
    while (p < end) {
        if (passesThrough(*p)) {
            *out++ = char(*p++);
            continue;
        }
        if (isLone(*p)) {
            if (isEscapedByte(*p)) {
                report.escapes = true;
                *out++ = char(*p++ - escapeBase); // a byte read from a file that did not decode
                continue;
            }
            report.exact = false; // left to the converter, which drops it
        }
        if (!encoded)
            encoded = &encodingTable().encoded;
        if (const quint16 code = (*encoded)[*p]) {
            if (code >= 0x100)
                *out++ = char(code >> 8);
            *out++ = char(code & 0xFF);
            ++p;
            continue;
        }
        // A lone surrogate is looked at above, not hidden in a run: an escaped byte is never the
        // converter's, and any other makes the text inexact.
        const char16_t* const runEnd = std::find_if(p + 1, converterRunEnd(p, end), isLone);
        if (!encoder)
            encoder.emplace(codecName);
        const QStringView run(p, runEnd);
        const qsizetype used = out - bytes.data();
        const qsizetype needed = used + encoder->requiredSpace(run.size()) + 2 * (end - runEnd);
        if (needed > bytes.size()) {
            bytes.resize(needed);
            out = bytes.data() + used;
        }
        out = encoder->appendToBuffer(out, run);
        p = runEnd;
    }
    if (encoder && encoder->hasError())
        report.exact = false;
    return out - bytes.data();
}

QByteArray encodeFast(QStringView text, EncodingReport& report)
{
    QByteArray bytes;
    bytes.truncate(encodeInto(bytes, 0, text, report));
    return bytes;
}

} // namespace

QString decode(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    DecodingTable* table = nullptr;        // looked up only for bytes beyond ASCII
    std::optional<QStringDecoder> decoder; // made only for what the table lacks

    QString text(bytes.size(), Qt::Uninitialized); // a unit a byte at most, but the converter
    auto* out = reinterpret_cast<char16_t*>(text.data()); // may ask for more
    while (p < end) {
        if (passesThrough(*p)) {
            *out++ = *p++;
            continue;
        }
        if (!table)
            table = &decodingTable();
        if (isLeadByte(*p) && p + 1 < end) {
            if (const char16_t character = table->character(*p, unsigned(*p) << 8 | p[1])) {
                *out++ = character;
                p += 2;
                continue;
            }
        } else if (const char16_t character = table->character(0, *p)) {
            *out++ = character;
            ++p;
            continue;
        }
        // What the table lacks goes to the converter one character at a time. A byte that does
        // not decode (a lone lead byte, an unassigned code) is kept as the lone low surrogate
        // U+DC00 + byte, which encoding writes back as that byte: nothing of the file is lost.
        const qsizetype unit = isLeadByte(*p) && p + 1 < end && isTrailByte(p[1]) ? 2 : 1;
        if (!decoder)
            decoder.emplace(codecName);
        const QString character = decoder->decode(QByteArrayView(p, unit));
        if (decoder->hasError() || character.isEmpty() || character.size() > unit) {
            decoder.reset();                              // its error stays set otherwise
            for (qsizetype byte = 0; byte < unit; ++byte) // an unassigned pair stays a pair
                *out++ = char16_t(escapeBase + *p++);
            continue;
        }
        for (const QChar unitDecoded : character)
            *out++ = unitDecoded.unicode();
        p += unit;
    }
    text.truncate(out - reinterpret_cast<const char16_t*>(text.constData()));
    return text;
}

std::optional<QString> decodeCleanly(QByteArrayView bytes)
{
    QString text = decode(bytes);
    // An escape is a lone low surrogate: a pair's low half always follows its high half.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (isEscapedByte(unit) && !(i > 0 && text[i - 1].isHighSurrogate()))
            return std::nullopt;
    }
    return text;
}

QChar codePage932Form(QChar character)
{
    // The signs where the JIS mapping of EUC-JP, ISO-2022-JP and Unicode fonts' Japanese
    // input differ from code page 932's.
    static constexpr std::array<std::pair<char16_t, char16_t>, 7> forms{{
        {0x301C, 0xFF5E}, // WAVE DASH
        {0x2016, 0x2225}, // DOUBLE VERTICAL LINE
        {0x2212, 0xFF0D}, // MINUS SIGN
        {0x00A2, 0xFFE0}, // CENT SIGN
        {0x00A3, 0xFFE1}, // POUND SIGN
        {0x00AC, 0xFFE2}, // NOT SIGN
        {0x2014, 0x2015}, // EM DASH
    }};
    const auto form = std::find_if(forms.cbegin(), forms.cend(), [character](const auto& pair) {
        return pair.first == character.unicode();
    });
    if (form == forms.cend() || encodeExactly(QStringView(&character, 1)))
        return character;
    return QChar(form->second);
}

QByteArray encode(QStringView text)
{
    EncodingReport report;
    return encodeFast(text, report);
}

namespace {

qsizetype characterLength(QStringView text, qsizetype index)
{
    return text[index].isHighSurrogate() && index + 1 < text.size() &&
                   text[index + 1].isLowSurrogate()
               ? 2
               : 1;
}

// An escaped byte must read back as itself. A first byte of a double-byte code pairs with
// whatever byte is written after it, and an escape of a byte that does decode (which no file
// gives) would read as that character. Where that happens (an edit brought a letter next to a
// lone first byte), the text cannot be written as it stands; the escape's position, or -1.
qsizetype firstEscapeReadOtherwise(QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        const char16_t unit = text[i].unicode();
        if (!isEscapedByte(unit) || (i > 0 && text[i - 1].isHighSurrogate())) {
            ++i;
            continue;
        }
        const qsizetype following = i + 1 < text.size() ? characterLength(text, i + 1) : 0;
        const QStringView written = text.mid(i, 1 + following);
        EncodingReport report;
        const QByteArray bytes = encodeFast(written, report);
        if (report.exact && decode(bytes) != written)
            return i;
        // An unassigned pair read back as the same two escapes: its second byte is no first one.
        const char16_t next = following > 0 ? text[i + 1].unicode() : 0;
        i += following > 0 && isLeadByte(unit - escapeBase) && isEscapedByte(next) &&
                     isTrailByte(next - escapeBase)
                 ? 2
                 : 1;
    }
    return -1;
}

} // namespace

std::optional<QByteArray> encodeExactly(QStringView text)
{
    QByteArray bytes;
    const qsizetype end = encodeExactlyInto(bytes, 0, text);
    if (end < 0)
        return std::nullopt;
    bytes.truncate(end);
    return bytes;
}

qsizetype encodeExactlyInto(QByteArray& bytes, qsizetype at, QStringView text)
{
    EncodingReport report;
    const qsizetype end = encodeInto(bytes, at, text, report);
    if (!report.exact || (report.escapes && firstEscapeReadOtherwise(text) >= 0))
        return -1;
    return end;
}

qsizetype firstUnencodable(QStringView text)
{
    if (encodeExactly(text))
        return -1;
    // Only on the failure path: find the culprit one character at a time.
    const qsizetype misread = firstEscapeReadOtherwise(text);
    const std::vector<quint16>& encoded = encodingTable().encoded;
    for (qsizetype i = 0; i < text.size() && (misread < 0 || i < misread);) {
        // Most of a long text is held by the table; the converter is asked about the rest.
        const char16_t unit = text[i].unicode();
        if (passesThrough(unit) || (!QChar::isSurrogate(unit) && encoded[unit] != 0)) {
            ++i;
            continue;
        }
        const qsizetype length = characterLength(text, i);
        if (!encodeExactly(text.mid(i, length)))
            return i;
        i += length;
    }
    return misread;
}

QString characterAt(QStringView text, qsizetype index)
{
    if (index < 0 || index >= text.size())
        return {};
    return text.mid(index, characterLength(text, index)).toString();
}

} // namespace ShiftJis
