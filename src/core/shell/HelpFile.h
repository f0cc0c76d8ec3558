#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUrl>

#include <optional>

// Reading the help file: HTML in UTF-8 beside the program. Anything else under its name (a
// damaged file, a binary one, one far larger than any help, a folder, a named pipe, a device) is
// refused before the help window sees it: it would show as a page of stray bytes, or hold the
// program for minutes while it is laid out.
namespace HelpFile {

// Many times the program's own help (some 13 kB), and still laid out in a fraction of a second.
constexpr qint64 LargestSize = 2 * 1024 * 1024;
// Far larger than a screenshot of the window; what is larger is no picture of the help's.
constexpr qint64 LargestPicture = 4 * 1024 * 1024;

struct ReadResult
{
    enum class Outcome { Read, NotFound, Unreadable } outcome = Outcome::Unreadable;
    QString html;
};

// The file's text, read afresh at every call, so that a help file replaced meanwhile is shown
// as it is now.
ReadResult read(const QString& path);

// The bytes of a picture the help shows (an <img> of the file): only a regular file of sane size
// in the help's own folder or below it. Nothing for anything else the file might name: a device
// such as /dev/zero would fill the memory, a named pipe would hold the window, a file elsewhere
// is none of the help's business.
std::optional<QByteArray> readPicture(const QString& helpFile, const QUrl& picture);

// The text of a help file's bytes: UTF-8 (a byte order mark left out), without control
// characters other than tab, line and page ends. Nothing for any other bytes.
std::optional<QString> helpText(QByteArrayView bytes);

} // namespace HelpFile
