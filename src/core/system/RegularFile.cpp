/*
 * Opens a path first and judges the open descriptor afterwards, then reads through a QFile that
 * owns it. read builds on open and adds the size limit.
 */
#include "core/system/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

bool open(QFile& file, const QString& path, bool* missing)
{
    if (missing)
        *missing = false;
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        // ENOTDIR means that a part of the path used as a folder is not one, so no file can exist
        // there.
        if (missing)
            *missing = errno == ENOENT || errno == ENOTDIR;
        return false;
    }
    struct stat status
    {
    };
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    return true;
}

ReadResult read(const QString& path, qint64 largest)
{
    using Outcome = ReadResult::Outcome;
    QFile file;
    bool missing = false;
    if (!open(file, path, &missing))
        return {missing ? Outcome::NotFound : Outcome::Refused, {}};
    if (file.size() > largest)
        return {Outcome::Refused, {}};
    // A file that grows while it is read is read no further than the caller can use.
    QByteArray bytes = file.read(largest + 1);
    // The one byte asked for beyond the limit shows here: with largest 100, a result of 101 bytes
    // is refused instead of being passed on cut short.
    if (file.error() != QFileDevice::NoError || bytes.size() > largest)
        return {Outcome::Refused, {}};
    return {Outcome::Read, std::move(bytes)};
}

} // namespace RegularFile
