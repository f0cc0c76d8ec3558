/*
 * Answers whether an allocation fits by asking a replaceable probe, which starts out as the reader
 * of /proc/meminfo, and sets the C library's heap thresholds.
 */
#include "core/system/Memory.h"

#include <QFile>

#include <malloc.h>

namespace Memory {

namespace {

Probe& currentProbe()
{
    // The static is handed out by reference, so setProbe replaces the very probe that available
    // calls.
    static Probe probe = availableFromSystem;
    return probe;
}

} // namespace

std::optional<qint64> availableFromSystem()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray key = "MemAvailable:";
    for (const QByteArray& line : meminfo.readAll().split('\n')) {
        if (!line.startsWith(key))
            continue;
        // "MemAvailable:   24227660 kB"
        const QList<QByteArray> fields = line.mid(key.size()).simplified().split(' ');
        bool ok = false;
        const qint64 kilobytes = fields.value(0).toLongLong(&ok);
        if (ok && fields.value(1) == "kB")
            return kilobytes * 1024;
        // A figure that does not parse, or one in another unit, counts as unknown, and canAllocate
        // then says yes.
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<qint64> available()
{
    return currentProbe()();
}

void setProbe(Probe probe)
{
    currentProbe() = probe ? std::move(probe) : Probe(availableFromSystem);
}

bool canAllocate(qint64 bytes)
{
    const std::optional<qint64> free = available();
    return !free || bytes <= *free;
}

void keepLargeBlocks()
{
    // The largest threshold the library takes; what is freed goes back to the system only
    // beyond twice that.
    constexpr int largest = 32 * 1024 * 1024;
    // Setting these by hand also stops glibc from adjusting the thresholds itself.
    mallopt(M_MMAP_THRESHOLD, largest);
    mallopt(M_TRIM_THRESHOLD, 2 * largest);
}

} // namespace Memory
