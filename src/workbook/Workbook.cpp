/*
 * Supplies a workbook's starting state and a size estimate for a page count. Resetting builds one
 * blank page and one heading row for each tab name, so TabNames must be filled before resetTables
 * runs.
 */
#include "workbook/Workbook.h"

PageHeaders Workbook::defaultHeaders()
{
    PageHeaders headers;
    headers[0] = QStringLiteral("番号");
    headers[1] = QStringLiteral("氏　　名");
    headers[2] = QStringLiteral("合計");
    // Weight headings go on the even columns from 4 on; the odd columns beside them get no text
    // here.
    for (int column = 4; column < RosterColumns; column += 2)
        headers[column] = QStringLiteral("重み");
    return headers;
}

const CheckedArray<qint32, 0, RosterColumns - 1>& Workbook::defaultColWidths()
{
    static const auto widths = [] {
        CheckedArray<qint32, 0, RosterColumns - 1> result;
        result.fill(50);
        result[0] = 35;
        result[1] = 100;
        return result;
    }();
    return widths;
}

qint64 Workbook::bytesFor(qsizetype pages)
{
    // The records and headings themselves, the texts' own storage beside them, and a page name.
    const qint64 perPage =
        qint64(sizeof(RosterPage)) + qint64(sizeof(PageHeaders)) + RosterColumns * 32 + 64;
    return qint64(pages) * perPage * 2;
}

void Workbook::resetTables()
{
    const qsizetype pages = TabNames.size();
    Students.assign(pages, RosterPage());
    Headers.assign(pages, defaultHeaders());
    ColWidths = defaultColWidths();
}
