#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QAbstractItemModel;

// Comma-separated text as spreadsheets open it: UTF-8 with a byte-order mark (so that a
// spreadsheet reads it as Japanese), lines ended by CR LF, and a field in double quotes (its
// quotes doubled) when it holds a comma, a quote, a line break or blanks at either end. A field
// that a spreadsheet would run as a formula (one beginning with =, +, - or @, a number aside) is
// written behind an apostrophe, which makes it text there.
namespace CsvText {

QByteArray utf8WithBom(const QList<QStringList>& rows);

// A field as written before it went behind an apostrophe, for reading such a file back: the
// apostrophe goes only where it stands before what would be a formula (or before further
// apostrophes and such a field), so a name that itself begins with one keeps it.
QString asWritten(const QString& field);

// A table view's model as rows of text: its horizontal header, then every row's display
// texts, all rows fetched first.
QList<QStringList> rowsOf(QAbstractItemModel& model);

// Writes the rows as above, all at once (the old file stays as it was on failure); an empty
// text on success, else why it failed.
QString write(const QString& path, const QList<QStringList>& rows);

} // namespace CsvText
