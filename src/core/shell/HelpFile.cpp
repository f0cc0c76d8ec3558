#include "core/shell/HelpFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace HelpFile {

std::optional<QString> helpText(QByteArrayView bytes)
{
    const bool controls = std::any_of(bytes.begin(), bytes.end(), [](char byte) {
        const auto c = static_cast<unsigned char>(byte);
        return c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f';
    });
    if (controls)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

ReadResult read(const QString& path)
{
    using Outcome = ReadResult::Outcome;
    const QFileInfo info(path);
    if (!info.exists())
        return {Outcome::NotFound, {}};
    if (!info.isFile() || info.size() > LargestSize)
        return {Outcome::Unreadable, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {Outcome::Unreadable, {}};
    // A file that grew since it was looked at is read no further than a help can be.
    const QByteArray bytes = file.read(LargestSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > LargestSize)
        return {Outcome::Unreadable, {}};
    std::optional<QString> text = helpText(bytes);
    if (!text)
        return {Outcome::Unreadable, {}};
    return {Outcome::Read, std::move(*text)};
}

} // namespace HelpFile
