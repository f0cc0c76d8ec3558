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

std::optional<QByteArray> encodeExactly(QStringView text)
{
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
