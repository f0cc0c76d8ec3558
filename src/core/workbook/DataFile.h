#pragma once

#include "core/workbook/FileStamp.h"
#include "core/workbook/Workbook.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The roster data file: Shift-JIS text, CR LF lines, the meaning of each line given by its
// position alone: page names, column widths, 50 text lines, then per roster page a heading line
// and 50 row lines.
namespace DataFile {

// What reading a file takes in memory per byte of the file, at most: the bytes, the decoded text
// and the tables built from it.
inline constexpr qint64 memoryPerFileByte = 8;

struct ReadResult
{
    // TooLarge: the file is more than the memory can hold while it is read.
    enum class Outcome { Ok, NotFound, Failed, TooLarge };
    Outcome outcome = Outcome::Ok;
    QString stage;              // the step in progress when the read failed
    bool workbookReset = false; // the page names were replaced and the tables reset
};

// Reads the file into the workbook. A read that fails part-way leaves the new page names and
// everything stored before the failing line; nothing is rolled back. `stamp`, when given, is
// set to what the file was like when its bytes were read.
ReadResult read(const QString& fileName, Workbook& workbook, FileStamp* stamp = nullptr);
ReadResult parse(const QByteArray& bytes, Workbook& workbook);

// The moments of a read at which another program may replace or rename the file: a test sets
// them to do so there. Left empty in the program.
struct ReadMoments
{
    std::function<void()> beforeOpening;
    std::function<void()> afterReading; // the bytes are in memory, the file not yet let go
};
void setReadMoments(ReadMoments moments);

struct WriteResult
{
    bool ok = true;
    QString message; // why the file was not written, for the user
};

// Writes the file atomically: on any failure the old file stays as it was.
WriteResult write(const QString& fileName, const Workbook& workbook);

QString notFoundMessage(const QString& fileName);
// The step that failed, or the file when it failed before any step.
QString failureMessage(const QString& fileName, const QString& stage);
QString tooLargeMessage(const QString& fileName);

} // namespace DataFile
