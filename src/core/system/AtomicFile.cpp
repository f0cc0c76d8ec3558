#include "core/system/AtomicFile.h"

#include <cerrno>

namespace AtomicFile {

QString reasonFor(int errorNumber, const QString& systemText)
{
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("ディスクに空きがありません。");
    case EFBIG:
        return QStringLiteral("ファイルが大きすぎて、このディスクには書き込めません。");
    default:
        return systemText.isEmpty() ? QStringLiteral("書き込みに失敗しました。") : systemText;
    }
}

// Unbuffered, so that a short write (a full disk, a size limit) shows in write()'s count: a
// buffered QSaveFile can commit a cut-off file and report success.
QString Writer::open()
{
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return reasonFor(errno, file.errorString());
    return {};
}

QString Writer::append(QByteArrayView bytes)
{
    errno = 0;
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        // The system's own text for a full disk is too often "unknown error" once translated.
        const int writeError = errno;
        return reasonFor(writeError, file.errorString());
    }
    return {};
}

QString Writer::commit()
{
    if (!file.commit())
        return reasonFor(errno, file.errorString());
    return {};
}

QString write(const QString& path, const QByteArray& bytes)
{
    Writer file(path);
    QString failure = file.open();
    if (failure.isEmpty())
        failure = file.append(bytes);
    if (failure.isEmpty())
        failure = file.commit();
    return failure;
}

} // namespace AtomicFile
