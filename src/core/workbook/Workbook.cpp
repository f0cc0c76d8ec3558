#include "core/workbook/Workbook.h"

#include <algorithm>

PageHeaders Workbook::defaultHeaders()
{
    PageHeaders headers;
    headers[0] = QStringLiteral("番号");
    headers[1] = QStringLiteral("氏　　名");
    headers[2] = QStringLiteral("合計");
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

QList<NamedPage> numberedPages(const QStringList& names)
{
    QList<NamedPage> pages;
    pages.reserve(names.size());
    for (int page = 0; page < names.size(); ++page)
        pages.append({names[page], page});
    return pages;
}

void Workbook::rearrangePages(const QList<NamedPage>& pages)
{
    QStringList names;
    CheckedList<RosterPage> students;
    CheckedList<PageHeaders> headers;
    for (const NamedPage& page : pages) {
        names.append(page.name);
        const bool kept = page.formerPage >= 0 && page.formerPage < pageCount();
        students.append(kept ? Students[page.formerPage] : RosterPage());
        headers.append(kept ? Headers[page.formerPage] : defaultHeaders());
    }
    TabNames = names;
    Students = std::move(students);
    Headers = std::move(headers);
    if (ColWidths == CheckedArray<qint32, 0, RosterColumns - 1>())
        ColWidths = defaultColWidths(); // never set up yet
}

QList<int> Workbook::droppedPagesWithStudents(const QList<NamedPage>& pages) const
{
    QList<bool> kept(pageCount(), false);
    for (const NamedPage& page : pages) {
        if (page.formerPage >= 0 && page.formerPage < pageCount())
            kept[page.formerPage] = true;
    }
    QList<int> dropped;
    for (int page = 0; page < pageCount(); ++page) {
        if (!kept[page] && studentCount(page) > 0)
            dropped.append(page);
    }
    return dropped;
}

int Workbook::studentCount(int page) const
{
    const RosterPage& rows = Students[page];
    return int(std::count_if(rows.begin(), rows.end(), [](const TStudent& student) {
        return student.Number != NoNumber || !student.Name.isEmpty();
    }));
}
