#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// Comma-separated text as spreadsheets open it: UTF-8 with a byte-order mark (so that a
// spreadsheet reads it as Japanese), lines ended by CR LF, and a field in double quotes (its
// quotes doubled) when it holds a comma, a quote, a line break or blanks at either end.
namespace CsvText {

QByteArray utf8WithBom(const QList<QStringList>& rows);

} // namespace CsvText
