#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QAbstractItemModel;

// Comma-separated text as spreadsheets open it: UTF-8 with a byte-order mark (so that a
// spreadsheet reads it as Japanese), lines ended by CR LF, and a field in double quotes (its
// quotes doubled) when it holds a comma, a quote, a line break or blanks at either end.
namespace CsvText {

QByteArray utf8WithBom(const QList<QStringList>& rows);

// A table view's model as rows of text: its horizontal header, then every row's display
// texts, all rows fetched first.
QList<QStringList> rowsOf(QAbstractItemModel& model);

// Writes the rows as above, all at once (the old file stays as it was on failure); an empty
// text on success, else why it failed.
QString write(const QString& path, const QList<QStringList>& rows);

} // namespace CsvText
