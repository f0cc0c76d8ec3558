#include "core/system/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

// Closes the descriptor on every way out.
class Descriptor
{
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd; }

private:
    int fd;
};

} // namespace

ReadResult read(const QString& path, qint64 largest)
{
    using Outcome = ReadResult::Outcome;
    const QByteArray name = QFile::encodeName(path);
    const Descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        return {errno == ENOENT || errno == ENOTDIR ? Outcome::NotFound : Outcome::Unreadable, {}};
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0)
        return {Outcome::Unreadable, {}};
    if (!S_ISREG(status.st_mode))
        return {Outcome::NotAFile, {}};
    if (status.st_size > largest)
        return {Outcome::TooLarge, {}};

    // A file that grows while it is read is read no further than the caller can use.
    QByteArray bytes;
    bytes.resize(qsizetype(status.st_size) + 1);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got =
            ::read(file.get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {Outcome::Unreadable, {}};
        if (got == 0)
            break;
        filled += got;
        if (filled > largest)
            return {Outcome::TooLarge, {}};
        if (filled == bytes.size())
            bytes.resize(qMin<qint64>(largest + 1, bytes.size() * 2));
    }
    bytes.truncate(filled);
    return {Outcome::Read, std::move(bytes)};
}

} // namespace RegularFile
