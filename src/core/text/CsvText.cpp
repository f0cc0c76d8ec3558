#include "core/text/CsvText.h"

#include "core/system/AtomicFile.h"

#include "core/text/Conversions.h"

#include <QAbstractItemModel>

namespace CsvText {

namespace {

// What a spreadsheet takes for the start of a formula; a TAB or a CR before one is skipped by
// some of them.
bool startsAFormula(QChar c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// Apostrophes, then what starts a formula: "=1" and also "'=1", so that the latter comes back
// with its own apostrophe after the one put before it is taken off.
bool looksLikeFormula(QStringView field)
{
    qsizetype at = 0;
    while (at < field.size() && field[at] == u'\'')
        ++at;
    return at < field.size() && startsAFormula(field[at]);
}

bool needsApostrophe(const QString& field)
{
    return looksLikeFormula(field) && !Conversions::tryStrToFloat(field).has_value();
}

bool needsQuotes(const QString& field)
{
    if (field.isEmpty())
        return false;
    const bool blankAtAnEnd = field.front().isSpace() || field.back().isSpace();
    return blankAtAnEnd || field.contains(u',') || field.contains(u'"') || field.contains(u'\r') ||
           field.contains(u'\n');
}

QString quoted(const QString& text)
{
    const QString field = needsApostrophe(text) ? u'\'' + text : text;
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

QString asWritten(const QString& field)
{
    if (field.startsWith(u'\'') && looksLikeFormula(QStringView(field).sliced(1)))
        return field.sliced(1);
    return field;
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
