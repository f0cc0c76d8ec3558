#include "platform/ShiftJis.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace ShiftJis {

namespace {
constexpr const char* codecName = "Shift_JIS";
}

QString decode(QByteArrayView bytes)
{
    QStringDecoder decoder(codecName);
    return decoder.decode(bytes);
}

QByteArray encode(QStringView text)
{
    QStringEncoder encoder(codecName);
    return encoder.encode(text);
}

namespace {

// A surrogate without its partner is no character at all; the codec would drop it silently.
bool holdsLoneSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

} // namespace

std::optional<QByteArray> encodeExactly(QStringView text)
{
    if (holdsLoneSurrogate(text))
        return std::nullopt;
    QStringEncoder encoder(codecName);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

qsizetype firstUnencodable(QStringView text)
{
    if (encodeExactly(text))
        return -1;
    // Only on the failure path: find the culprit one character at a time.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                             : 1;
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
