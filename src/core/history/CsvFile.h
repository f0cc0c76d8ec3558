#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

class QAbstractItemModel;

// Tables written for a spreadsheet: UTF-8 with a byte-order mark, so that a spreadsheet opens
// the file as Japanese, CR LF line ends, and fields quoted as RFC 4180 says (a field holding a
// comma, a double quote, CR or LF is put in double quotes, its double quotes doubled).
namespace CsvFile {

// Every record ends with CR LF.
QByteArray bytesOf(const QList<QStringList>& records);

// A model's header and every row as their display texts, all rows fetched first.
QList<QStringList> recordsOf(QAbstractItemModel& model);

// Writes the bytes all at once; an empty text on success, else why it failed.
QString write(const QString& path, const QList<QStringList>& records);

} // namespace CsvFile
