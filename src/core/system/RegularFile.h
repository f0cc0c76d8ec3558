#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Reading a file that should be an ordinary one, whatever stands at its name by the time it is
// opened. The file is opened without waiting, so that a named pipe put at the name cannot hold
// the program, and what was opened is looked at before a byte is read: a folder, a pipe or a
// device is refused, and so is a file larger than the caller can use.
namespace RegularFile {

struct ReadResult
{
    // Refused: no regular file, larger than the caller can use, or not readable.
    enum class Outcome { Read, NotFound, Refused } outcome = Outcome::Refused;
    QByteArray bytes;
};

// The whole file when it is a regular file of at most `largest` bytes.
ReadResult read(const QString& path, qint64 largest);

// Opens `file` for reading on the file at `path` when that is a regular file. The open never
// waits (a named pipe put at the name would hold it until someone wrote to it), and whether the
// file is regular is asked of the open file itself, so that what is read is what was checked.
// `missing` tells a failure for want of any file at the path.
bool open(QFile& file, const QString& path, bool* missing = nullptr);

} // namespace RegularFile
