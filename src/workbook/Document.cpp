/*
 * Keeps one workbook together with its file name and folder. Loading fills the workbook in place,
 * while opening replaces it only after a complete read. Opening and saving under a new name both
 * adopt the path through rename, and only on success.
 */
#include "workbook/Document.h"

#include "platform/AppError.h"
#include "shell/func.h"

void Document::setRecordedName(const QString& fileName, const QString& folder)
{
    DataFileName = fileName;
    DataDir = folder;
}

void Document::rename(const QString& path)
{
    DataFileName = path;
    // untitledName is appended to DataDir with nothing between them, so the folder must end in its
    // delimiter.
    DataDir = AddPathDelimiter(folderPart(path));
    needsDialog = false;
}

void Document::makeUntitled()
{
    DataFileName = DataDir + untitledName;
    needsDialog = false;
}

bool Document::isUntitled() const
{
    return DataFileName == DataDir + untitledName;
}

QString Document::title() const
{
    return applicationTitle + QStringLiteral("  -") + fileNamePart(DataFileName) + u'-';
}

DataFile::ReadResult Document::load(const QString& path)
{
    const DataFile::ReadResult result = DataFile::read(path, book);
    // True only when the read failed after resetting the tables, leaving book partly filled; a
    // missing or too large file gives false.
    needsDialog = result.outcome == DataFile::ReadResult::Outcome::Failed && result.workbookReset;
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

DataFile::WriteResult Document::save(const QString& path) const
{
    // The recorded name and needsDialog stay as they were, even when path differs from
    // DataFileName.
    return DataFile::write(path, book);
}

DataFile::WriteResult Document::saveAs(const QString& path)
{
    DataFile::WriteResult result = save(path);
    if (result.ok)
        rename(path);
    return result;
}
