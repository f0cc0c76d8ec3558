#include "core/workbook/Document.h"

#include "core/shell/Paths.h"
#include "core/system/AppError.h"

#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QUuid>

#include <array>

// The digest only has to tell this file's contents apart from what someone else wrote into it,
// so Qt's own hash will do: a cryptographic one took longer than the whole read at start-up.
FileStamp FileStamp::of(const QString& path)
{
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    std::array<char, 64 * 1024> block;
    size_t digest = 0;
    for (;;) {
        const qint64 read = file.read(block.data(), block.size());
        if (read < 0)
            return {};
        if (read == 0)
            break;
        digest = qHashBits(block.data(), size_t(read), digest);
    }
    return {true, info.size(), info.lastModified(), digest};
}

bool Document::changedOnDisk() const
{
    if (!stamp.known)
        return false;
    const QFileInfo info(rosterFile);
    if (!info.exists())
        return false;
    if (info.size() != stamp.size || info.lastModified() != stamp.modified)
        return true;
    return FileStamp::of(rosterFile) != stamp;
}

void Document::setRecordedName(const QString& fileName, const QString& folder)
{
    rosterFile = fileName;
    rosterFolder = folder;
}

void Document::rename(const QString& path)
{
    rosterFile = path;
    rosterFolder = AddPathDelimiter(folderPart(path));
    needsDialog = false;
    stamp = FileStamp::of(path);
}

// No path: an untitled document's record never mixes with a file's.
QString Document::freshRecordName()
{
    return QStringLiteral("untitled:") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void Document::makeUntitled()
{
    rosterFile = rosterFolder + untitledName;
    untitledRecordName = freshRecordName();
    needsDialog = false;
    stamp = {};
}

bool Document::isUntitled() const
{
    return rosterFile == rosterFolder + untitledName;
}

QString Document::title() const
{
    return applicationTitle + QStringLiteral("  -") + fileNamePart(rosterFile) + u'-';
}

DataFile::ReadResult Document::load(const QString& path)
{
    const DataFile::ReadResult result = DataFile::read(path, book);
    return tookRead(result, stampAfter(path, result));
}

Document::Read Document::readApart(const QString& path)
{
    Read read{path, Workbook(), {}, {}};
    read.result = DataFile::read(path, read.book);
    read.stamp = stampAfter(path, read.result);
    return read;
}

DataFile::ReadResult Document::adopt(Read read)
{
    if (book != Workbook())
        return load(read.path);
    book = std::move(read.book);
    return tookRead(read.result, read.stamp);
}

// A file that could not be read has no stamp: it is only ever replaced through the save dialog.
FileStamp Document::stampAfter(const QString& path, const DataFile::ReadResult& result)
{
    return result.outcome == DataFile::ReadResult::Outcome::Ok ? FileStamp::of(path) : FileStamp();
}

DataFile::ReadResult Document::tookRead(const DataFile::ReadResult& result,
                                        const FileStamp& readStamp)
{
    needsDialog = result.outcome != DataFile::ReadResult::Outcome::Ok;
    stamp = readStamp;
    return result;
}

// Read into a copy, so that a file that cannot be read leaves nothing half-read behind that a
// later save could write over the file.
DataFile::ReadResult Document::open(const QString& path)
{
    Workbook read = book;
    const DataFile::ReadResult result = DataFile::read(path, read);
    if (result.outcome == DataFile::ReadResult::Outcome::Ok) {
        book = std::move(read);
        rename(path);
    }
    return result;
}

DataFile::WriteResult Document::save(const QString& path)
{
    const DataFile::WriteResult result = DataFile::write(path, book);
    if (result.ok && path == rosterFile)
        stamp = FileStamp::of(path);
    return result;
}

DataFile::WriteResult Document::saveAs(const QString& path)
{
    DataFile::WriteResult result = save(path);
    if (result.ok)
        rename(path);
    return result;
}
