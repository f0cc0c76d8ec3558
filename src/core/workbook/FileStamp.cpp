#include "core/workbook/FileStamp.h"

#include <QHashFunctions>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype digestBlock = 64 * 1024;

// Block by block, so that a file digested as it is read and one digested whole agree.
size_t digestOf(const char* data, qsizetype size, size_t digest)
{
    for (qsizetype at = 0; at < size; at += digestBlock)
        digest = qHashBits(data + at, size_t(std::min(digestBlock, size - at)), digest);
    return digest;
}

} // namespace

bool openRegularFile(QFile& file, const QString& path, bool* missing)
{
    if (missing)
        *missing = false;
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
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

// The digest only has to tell this file's contents apart from what someone else wrote into it,
// so Qt's own hash will do: a cryptographic one took longer than the whole read at start-up.
FileStamp FileStamp::of(const QString& path)
{
    QFile file;
    if (!openRegularFile(file, path))
        return {};
    std::array<char, digestBlock> block;
    size_t digest = 0;
    qint64 size = 0;
    for (;;) {
        const qint64 read = file.read(block.data(), block.size());
        if (read < 0)
            return {};
        if (read == 0)
            break;
        digest = digestOf(block.data(), read, digest);
        size += read;
    }
    return {true, size, file.fileTime(QFileDevice::FileModificationTime), digest};
}

FileStamp FileStamp::ofBytesRead(const QByteArray& bytes, const QFile& openFile)
{
    return {true, bytes.size(), openFile.fileTime(QFileDevice::FileModificationTime),
            digestOf(bytes.constData(), bytes.size(), 0)};
}
