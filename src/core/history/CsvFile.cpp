/*
 * Turns a table model into records, records into CSV bytes, and bytes into a file through
 * AtomicFile. The header is simply the first record, so it is quoted and ended like the rows.
 */
#include "core/history/CsvFile.h"

#include "core/system/AtomicFile.h"

#include <QAbstractItemModel>

namespace CsvFile {

namespace {

QString field(const QString& text)
{
    const bool quoted =
        text.contains(u',') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n');
    if (!quoted)
        return text;
    // The inner quotes are doubled before the outer ones are added, or those would be doubled too:
    // 5" nail becomes "5"" nail".
    QString doubled = text;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

} // namespace

QByteArray bytesOf(const QList<QStringList>& records)
{
    QString text;
    for (const QStringList& record : records) {
        for (qsizetype i = 0; i < record.size(); ++i) {
            if (i > 0)
                text += u',';
            text += field(record[i]);
        }
        text += QStringLiteral("\r\n");
    }
    // The mark is written even when there are no records.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

QList<QStringList> recordsOf(QAbstractItemModel& model)
{
    // A model may load its rows in batches, and rowCount counts only the loaded ones, so
    // everything is fetched before the rows are walked.
    while (model.canFetchMore({}))
        model.fetchMore({});
    QList<QStringList> records;
    QStringList header;
    for (int col = 0; col < model.columnCount(); ++col)
        header.append(model.headerData(col, Qt::Horizontal).toString());
    records.append(header);
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList record;
        for (int col = 0; col < model.columnCount(); ++col)
            record.append(model.index(row, col).data().toString());
        records.append(record);
    }
    return records;
}

QString write(const QString& path, const QList<QStringList>& records)
{
    return AtomicFile::write(path, bytesOf(records));
}

} // namespace CsvFile
