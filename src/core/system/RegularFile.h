#pragma once

#include <QByteArray>
#include <QString>

// Reading a file that should be an ordinary one, whatever stands at its name by the time it is
// opened. The file is opened without waiting, so that a named pipe put at the name cannot hold
// the program, and what was opened is looked at before a byte is read: a folder, a pipe or a
// device is refused, and so is a file larger than the caller can use.
namespace RegularFile {

struct ReadResult
{
    enum class Outcome {
        Read,
        NotFound,
        NotAFile,
        TooLarge,
        Unreadable
    } outcome = Outcome::Unreadable;
    QByteArray bytes;
};

// The whole file when it is a regular file of at most `largest` bytes.
ReadResult read(const QString& path, qint64 largest);

} // namespace RegularFile
