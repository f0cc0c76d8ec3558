#include "core/workbook/FileStamp.h"

#include "core/system/RegularFile.h"

#include <QHashFunctions>

#include <algorithm>
#include <array>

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

// The digest only has to tell this file's contents apart from what someone else wrote into it,
// so Qt's own hash will do: a cryptographic one took longer than the whole read at start-up.
FileStamp FileStamp::of(const QString& path)
{
    QFile file;
    if (!RegularFile::open(file, path))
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
