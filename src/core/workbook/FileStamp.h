#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

// What a file on disk was like at one moment: enough to tell later whether anyone wrote it
// since. A file that is missing or not a regular file has no stamp.
struct FileStamp
{
    bool known = false;
    qint64 size = 0;
    QDateTime modified;
    size_t digest = 0; // of the content, for a change that leaves size and time alike

    // The file at the path as it is now.
    static FileStamp of(const QString& path);
    // The bytes just read from an open file: stamped with that file's own time, so that the
    // stamp tells of the bytes read even when the path has meanwhile come to name another file.
    static FileStamp ofBytesRead(const QByteArray& bytes, const QFile& openFile);
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Opens `file` for reading on the file at `path` when that is a regular file. The open never
// waits (a named pipe put at the name would hold it until someone wrote to it), and whether the
// file is regular is asked of the open file itself, so that what is read is what was checked.
// `missing` tells a failure for want of any file at the path.
bool openRegularFile(QFile& file, const QString& path, bool* missing = nullptr);
