/*
 * Computes students' totals and keeps the page tables in step with the list of page names. Names,
 * student pages and headings share one page index, so they have to change together. Cell texts
 * become values and weights first; a total is then worked out from these and rounded to what the
 * grid shows. The check for dropped pages compares an edited list with the present tables, so it
 * has to run before that list is applied.
 */
#include "core/workbook/Workbook.h"

#include "core/text/Conversions.h"
#include "core/text/NumberFormat.h"

#include <algorithm>
#include <cmath>

float Student::computedTotal() const
{
    // Each step is worked out in long double but stored back as float, so the sum is rounded after
    // each addition. Values 80 and 70 with weights 1 and 0.5 give 80 + 35 = 115.
    float sum = 0.0f;
    for (int k = 1; k <= ValueCount; ++k) {
        if (values[k] >= 0)
            sum = static_cast<float>(static_cast<long double>(values[k]) *
                                         static_cast<long double>(weights[k]) +
                                     static_cast<long double>(sum));
    }
    return sum == 0.0f ? 1.0f : sum;
}

void Student::recalculateTotal()
{
    total = hasNumberAndName() ? asShown(computedTotal()) : -1.0f;
}

qint32 Student::valueFromText(const QString& text)
{
    if (const auto decimal = Conversions::tryStrToFloat(text)) {
        // Cutting comes before the range check, so 2147483647.9 still passes as 2147483647. The
        // check keeps the cast within qint32, beyond which its result is undefined.
        const long double truncated = std::trunc(*decimal);
        if (truncated >= -2147483648.0L && truncated <= 2147483647.0L)
            return static_cast<qint32>(truncated);
    }
    return NoNumber;
}

float Student::weightFromText(const QString& text)
{
    return Conversions::tryStrToSingle(text).value_or(0.0f);
}

float Student::asShown(float number)
{
    // The grid's three digits always read back as a single: they are no wider than the number.
    return Conversions::tryStrToSingle(NumberFormat::grid(number)).value_or(number);
}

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
    // The names have to be in place first: they alone decide how many pages there are.
    const qsizetype pages = tabNames.size();
    students.assign(pages, RosterPage());
    headers.assign(pages, defaultHeaders());
    columnWidths = defaultColWidths();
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
    // The new tables are built beside the old ones, because formerPage counts in the old order:
    // for a swap, 1 then 0, both old pages must still be readable.
    QStringList names;
    CheckedList<RosterPage> keptStudents;
    CheckedList<PageHeaders> keptHeaders;
    for (const NamedPage& page : pages) {
        names.append(page.name);
        const bool kept = page.formerPage >= 0 && page.formerPage < pageCount();
        keptStudents.append(kept ? students[page.formerPage] : RosterPage());
        keptHeaders.append(kept ? headers[page.formerPage] : defaultHeaders());
    }
    tabNames = names;
    students = std::move(keptStudents);
    headers = std::move(keptHeaders);
    if (columnWidths == CheckedArray<qint32, 0, RosterColumns - 1>())
        columnWidths = defaultColWidths(); // never set up yet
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
    const RosterPage& rows = students[page];
    // Wider than hasNumberAndName(): a row with only a name counts here, though its recalculated
    // total is -1.
    return int(std::count_if(rows.begin(), rows.end(), [](const Student& student) {
        return student.number != NoNumber || !student.name.isEmpty();
    }));
}
