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
