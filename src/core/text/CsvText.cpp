#include "core/text/CsvText.h"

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

} // namespace CsvText
