#include "core/text/CsvText.h"

#include "core/system/AtomicFile.h"

#include <QAbstractItemModel>

namespace CsvText {

namespace {

bool needsQuotes(const QString& field)
{
    if (field.isEmpty())
        return false;
    const bool blankAtAnEnd = field.front().isSpace() || field.back().isSpace();
    return blankAtAnEnd || field.contains(u',') || field.contains(u'"') || field.contains(u'\r') ||
           field.contains(u'\n');
}

QString quoted(const QString& field)
{
    if (!needsQuotes(field))
        return field;
    QString doubled = field;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

} // namespace

QByteArray utf8WithBom(const QList<QStringList>& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                text += u',';
            text += quoted(row[i]);
        }
        text += QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QList<QStringList> rowsOf(QAbstractItemModel& model)
{
    while (model.canFetchMore({}))
        model.fetchMore({});
    QList<QStringList> rows;
    QStringList header;
    for (int col = 0; col < model.columnCount(); ++col)
        header.append(model.headerData(col, Qt::Horizontal).toString());
    rows.append(header);
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList texts;
        for (int col = 0; col < model.columnCount(); ++col)
            texts.append(model.index(row, col).data().toString());
        rows.append(texts);
    }
    return rows;
}

QString write(const QString& path, const QList<QStringList>& rows)
{
    return AtomicFile::write(path, utf8WithBom(rows));
}

} // namespace CsvText
