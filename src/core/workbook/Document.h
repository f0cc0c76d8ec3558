#pragma once

#include "core/workbook/DataFile.h"
#include "core/workbook/FileStamp.h"
#include "core/workbook/Workbook.h"

#include <QString>

// The document the teacher works on: the workbook and the file it belongs to. A document that
// has never been saved is "untitled": its file is "新規.dat" in its folder, and saving it always
// goes through the save dialog. Reading and writing answer with what happened; the window tells
// the teacher.
class Document
{
public:
    static inline const QString untitledName = QStringLiteral("新規.dat");

    Workbook& workbook() { return book; }
    const Workbook& workbook() const { return book; }

    // rosterFile and rosterFolder: the file, and its folder with a trailing "/".
    const QString& fileName() const { return rosterFile; }
    const QString& folder() const { return rosterFolder; }
    // Takes a recorded file name and folder as they are (they may disagree; the settings hold
    // both).
    void setRecordedName(const QString& fileName, const QString& folder);
    // The file name becomes path, and the folder the path's folder.
    void rename(const QString& path);
    // "新規.dat" in the present folder.
    void makeUntitled();
    bool isUntitled() const;
    // The name the record of calls and absences keeps this document's pages under: its file,
    // or, while it is untitled, a name of its own made when it became untitled, so that no two
    // untitled documents share a record.
    QString recordName() const { return isUntitled() ? untitledRecordName : rosterFile; }
    // The main window's title: "トビラコ  -<file name>-".
    QString title() const;

    // Set when the read at start-up failed, for whatever reason: what was read is kept, but the
    // file is only ever replaced through the save dialog.
    bool saveNeedsDialog() const { return needsDialog; }
    // Whether the document's file was written by someone else (another copy of the program, an
    // editor) since this document last read or wrote it. A file that is gone has lost nothing.
    bool changedOnDisk() const;

    // Start-up's read: whatever a failed read left stays (the teacher sees what could be read).
    DataFile::ReadResult load(const QString& path);
    // Start-up's read done apart from any document, on a thread of its own, for adopt().
    struct Read
    {
        QString path;
        Workbook book; // as a new document's workbook comes out of the read
        DataFile::ReadResult result;
        FileStamp stamp;
    };
    static Read readApart(const QString& path);
    // What load(read.path) would have done, where this document's workbook is still as a new
    // document has it; on one already changed, the file is read again.
    DataFile::ReadResult adopt(Read read);
    // The open command's read: the document becomes the file's, or stays exactly as it was.
    DataFile::ReadResult open(const QString& path);
    // Writes the workbook to path; the name changes only with saveAs().
    DataFile::WriteResult save(const QString& path);
    DataFile::WriteResult saveAs(const QString& path);

private:
    DataFile::ReadResult tookRead(const DataFile::ReadResult& result, const FileStamp& readStamp);
    void takeName(const QString& path, const FileStamp& pathStamp);

    Workbook book;
    QString rosterFile;
    QString rosterFolder;
    bool needsDialog = false;
    FileStamp stamp; // of rosterFile, as last read or written here
    QString untitledRecordName = freshRecordName();

    static QString freshRecordName();
};
