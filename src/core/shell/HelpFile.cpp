#include "core/shell/HelpFile.h"

#include "core/system/RegularFile.h"

#include <QDir>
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
    const RegularFile::ReadResult file = RegularFile::read(path, LargestSize);
    if (file.outcome == RegularFile::ReadResult::Outcome::NotFound)
        return {Outcome::NotFound, {}};
    if (file.outcome != RegularFile::ReadResult::Outcome::Read)
        return {Outcome::Unreadable, {}};
    std::optional<QString> text = helpText(file.bytes);
    if (!text)
        return {Outcome::Unreadable, {}};
    return {Outcome::Read, std::move(*text)};
}

std::optional<QByteArray> readPicture(const QString& helpFile, const QUrl& picture)
{
    const QUrl resolved = QUrl::fromLocalFile(helpFile).resolved(picture);
    if (!resolved.isLocalFile())
        return std::nullopt;
    // The help's own pictures lie beside it or in folders below; a name that leads out of
    // them (an absolute path, "..") is no picture of the help's.
    const QString folder = QFileInfo(helpFile).absolutePath();
    const QString path = QDir::cleanPath(resolved.toLocalFile());
    if (!path.startsWith(QDir::cleanPath(folder) + u'/'))
        return std::nullopt;
    // Nor does a link beside the help lead out of its folder.
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty() || !target.startsWith(QFileInfo(folder).canonicalFilePath() + u'/'))
        return std::nullopt;
    RegularFile::ReadResult file = RegularFile::read(target, LargestPicture);
    if (file.outcome != RegularFile::ReadResult::Outcome::Read)
        return std::nullopt;
    return std::move(file.bytes);
}

} // namespace HelpFile
