/*
 * Ties a workbook in memory to one file path and to the stamp of that file's last known state.
 * takeName() replaces path, folder, dialog flag and stamp together, while tookRead() touches just
 * the flag and the stamp. load() and adopt() therefore leave the path alone, which
 * setRecordedName() supplies. open() and saveAs() change the name only after the read or write has
 * succeeded.
 */
#include "core/workbook/Document.h"

#include "core/system/AppError.h"
#include "core/system/Paths.h"

#include <QFileInfo>
#include <QUuid>

bool Document::changedOnDisk() const
{
    if (!stamp.known)
        return false;
    const QFileInfo info(rosterFile);
    if (!info.exists())
        return false;
    if (info.size() != stamp.size || info.lastModified() != stamp.modified)
        return true;
    // Size and time agree here, so the file is read through for its digest, the costly test left
    // for last. A file that cannot be opened gives an unknown stamp, which differs from the known
    // one and counts as changed.
    return FileStamp::of(rosterFile) != stamp;
}

void Document::setRecordedName(const QString& fileName, const QString& folder)
{
    rosterFile = fileName;
    rosterFolder = folder;
}

void Document::rename(const QString& path)
{
    takeName(path, FileStamp::of(path));
}

void Document::takeName(const QString& path, const FileStamp& pathStamp)
{
    rosterFile = path;
    rosterFolder = withTrailingSlash(folderPart(path));
    needsDialog = false;
    stamp = pathStamp;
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
    FileStamp readStamp;
    const DataFile::ReadResult result = DataFile::read(path, book, &readStamp);
    return tookRead(result, readStamp);
}

Document::Read Document::readApart(const QString& path)
{
    Read read{path, Workbook(), {}, {}};
    read.result = DataFile::read(path, read.book, &read.stamp);
    return read;
}

DataFile::ReadResult Document::adopt(Read read)
{
    // readApart() filled a default Workbook, so moving it in equals load() only while this one is
    // still at its defaults.
    if (book != Workbook())
        return load(read.path);
    book = std::move(read.book);
    return tookRead(read.result, read.stamp);
}

// A file that could not be read has no stamp: it is only ever replaced through the save dialog.
DataFile::ReadResult Document::tookRead(const DataFile::ReadResult& result,
                                        const FileStamp& readStamp)
{
    needsDialog = result.outcome != DataFile::ReadResult::Outcome::Ok;
    stamp = needsDialog ? FileStamp() : readStamp;
    return result;
}

// Read into a copy, so that a file that cannot be read leaves nothing half-read behind that a
// later save could write over the file.
DataFile::ReadResult Document::open(const QString& path)
{
    Workbook read = book;
    FileStamp readStamp;
    const DataFile::ReadResult result = DataFile::read(path, read, &readStamp);
    if (result.outcome == DataFile::ReadResult::Outcome::Ok) {
        book = std::move(read);
        takeName(path, readStamp);
    }
    return result;
}

DataFile::WriteResult Document::save(const QString& path)
{
    const DataFile::WriteResult result = DataFile::write(path, book);
    // Writing to another path must leave the stamp alone, since it describes rosterFile; saveAs()
    // gets its new stamp through rename().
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
