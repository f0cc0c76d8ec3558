#include "platform/AtomicFile.h"

#include <QSaveFile>

namespace AtomicFile {

QString write(const QString& path, const QByteArray& bytes)
{
    // Unbuffered, so that a short write (a full disk, a size limit) shows in write()'s count:
    // a buffered QSaveFile can commit a cut-off file and report success.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
        file.write(bytes) == bytes.size() && file.commit())
        return {};
    const QString reason = file.errorString();
    return reason.isEmpty() ? QStringLiteral("書き込みに失敗しました。") : reason;
}

} // namespace AtomicFile
