#include "core/workbook/Document.h"

#include "core/shell/Paths.h"
#include "core/system/AppError.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

FileStamp FileStamp::of(const QString& path)
{
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return {true, info.size(), info.lastModified(), hash.result()};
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

void Document::makeUntitled()
{
    rosterFile = rosterFolder + untitledName;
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
    const bool read = result.outcome == DataFile::ReadResult::Outcome::Ok;
    needsDialog = !read;
    stamp = read ? FileStamp::of(path) : FileStamp();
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
