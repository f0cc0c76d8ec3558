#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

// Replaces a file's contents all at once: the bytes go to a temporary file beside it, which
// takes the file's place only when every byte is written. On any failure the old file stays as
// it was.
namespace AtomicFile {

// Returns an empty text on success, else why the write failed.
QString write(const QString& path, const QByteArray& bytes);

// The same for a file written piece by piece, so that a large one need not be held whole in
// memory. Each step returns an empty text on success, else why it failed; a writer destroyed
// before commit() leaves the old file as it was.
class Writer
{
public:
    explicit Writer(const QString& path) : file(path) {}

    QString open();
    QString append(QByteArrayView bytes);
    QString commit();

private:
    QSaveFile file;
};

// Why a write failed, for the teacher: a full disk in plain words, else the system's text.
QString reasonFor(int errorNumber, const QString& systemText);

} // namespace AtomicFile
