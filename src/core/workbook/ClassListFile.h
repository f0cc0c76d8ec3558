#pragma once

#include "core/workbook/Workbook.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Class lists as schools hand them out, read into a roster page, and a page written out for a
// spreadsheet. A list is comma- or TAB-separated text in whichever encoding it decodes cleanly
// in: UTF-8 (with or without a byte-order mark), UTF-16 with a byte-order mark (a spreadsheet's
// "Unicode text"), code page 932, and only then EUC-JP when a detector recognises it. Title lines
// (a single field each) may come first; the next row is taken as headings when it names the
// number or the name column (or a heading of the page), and the columns then land by name, or
// by position when the row is the page's own as written out here. Without headings they land by
// position: the number, the name, then the five values.
namespace ClassListFile {

// Where a column of the file lands on the page; -1 for a column that is left out.
struct Column
{
    // Family and given names in columns of their own become one name, joined by a blank.
    enum class Part { Whole, FamilyName, GivenName };

    QString heading;     // as the file has it, empty without a heading row
    int pageColumn = -1; // the total's column takes nothing: the page works it out
    Part part = Part::Whole;

    friend bool operator==(const Column&, const Column&) = default;
};

struct Import
{
    enum class Outcome {
        Ready,
        Empty,           // no rows at all
        NotText,         // binary, or in none of the encodings read
        Unreadable,      // not a regular file, too large, or it could not be read
        NoStudentColumn, // headings, but neither a number nor a name among them
        TooManyRows,     // more students than a page holds
        NotANumber,      // a number or a value that is not a whole number, a weight no number
        Unencodable,     // a character the data file cannot hold
        BrokenQuotes,    // a quoted field that is never closed, or a stray quote
    };
    Outcome outcome = Outcome::Empty;
    QString message; // for the teacher, when the list cannot be taken
    // "UTF-8", "UTF-8 (BOM)", "UTF-16 (BOM)", "Shift-JIS" or "EUC-JP"
    QString encoding;
    QChar separator; // ',' or TAB
    bool headingRow = false;
    int headingLine = 0; // the file's line of the headings, 0 without them
    // What was read otherwise than it stands, for the teacher to check: title lines skipped,
    // family and given names joined, full-width digits, characters in their code page 932 form.
    QStringList notes;
    QList<Column> columns;
    // The page's student rows as they will be, rows 1 to 50: every cell but the total, which the
    // page works out itself; rows after the list's are emptied.
    QList<QStringList> pageRows;
    int students = 0; // rows the list fills

    bool ready() const { return outcome == Outcome::Ready; }
};

Import read(const QByteArray& bytes, const PageHeaders& headings);
// The same from a file: only a regular file of a class list's size is read; anything else is
// refused with a message naming it.
Import readFile(const QString& path, const PageHeaders& headings);
inline constexpr qint64 largestFile = 4 * 1024 * 1024;

// A heading row (the page's headings) and every row that has a number or a name, as CSV for a
// spreadsheet (see CsvText).
QByteArray exportPage(const PageHeaders& headings, const QList<QStringList>& rows);

// A text from a file as a message or the preview shows it: at most `length` characters, the
// rest cut off with "…", so that a field of megabytes makes no window as wide.
QString shortened(const QString& text, qsizetype length = 40);

} // namespace ClassListFile
