#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file's contents all at once: the bytes go to a temporary file beside it, which
// takes the file's place only when every byte is written. On any failure the old file stays as
// it was.
namespace AtomicFile {

// Returns an empty text on success, else why the write failed.
QString write(const QString& path, const QByteArray& bytes);

// Why a write failed, for the teacher: a full disk in plain words, else the system's text.
QString reasonFor(int errorNumber, const QString& systemText);

} // namespace AtomicFile
