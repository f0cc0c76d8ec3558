/*
 * Corrects the number fields as they are edited and turns the finished runs into cells to write.
 * Rows are handed out by position in the list of cells, so the second run starts right below the
 * first.
 */
#include "core/editing/NumberingRules.h"

namespace NumberingRules {

namespace {

// Counts as 64 bits so that no pair of 32-bit numbers can overflow.
qint64 runLength(qint64 first, qint64 last)
{
    // Zero or less when the run ends before it starts, as 5 to 3 gives -1; such a run is never cut
    // and writes nothing.
    return last - first + 1;
}

void appendRun(QList<NumberCell>& cells, qint64 first, qint64 last)
{
    for (qint64 number = first; number <= last; ++number)
        cells.append({FirstNumberRow + static_cast<int>(cells.size()), QString::number(number)});
}

} // namespace

NumberRuns defaultRuns(bool continuous)
{
    if (continuous)
        return {1, 50, 0, 0};
    return {1, 25, 31, 55};
}

int correctedField(const NumberRuns& fields, NumberField changed, bool continuous)
{
    const auto& [s1, s2, s3, s4] = fields;
    switch (changed) {
    case NumberField::FirstStart:
        return s1 > s2 ? s2 : s1;
    case NumberField::FirstEnd: {
        // With a start of 1, an end of 40 and a second start of 31, the end becomes 30.
        int value = s2 < s1 ? s1 : s2;
        // The first run ends before the second one starts.
        if (!continuous && s3 <= value)
            value = s3 - 1;
        return value;
    }
    case NumberField::SecondStart: {
        int value = s3 <= s2 ? s2 + 1 : s3;
        if (!continuous && value > s4)
            value = s4;
        return value;
    }
    case NumberField::SecondEnd:
        return s4 < s3 ? s3 : s4;
    }
    return 0;
}

QList<NumberCell> fillNumbersPlan(const NumberRuns& runs, bool continuous)
{
    QList<NumberCell> cells;
    cells.reserve(MaxNumberedRows);

    qint64 firstEnd = runs.firstEnd;
    // A run of 1 to 80 is 80 long, so its end becomes 1 + 50 - 1 = 50.
    if (runLength(runs.firstStart, firstEnd) > MaxNumberedRows)
        firstEnd = qint64(runs.firstStart) + MaxNumberedRows - 1;
    appendRun(cells, runs.firstStart, firstEnd);

    if (continuous) {
        for (int row = FirstNumberRow + static_cast<int>(cells.size()); row <= LastNumberRow; ++row)
            cells.append({row, QString()});
        return cells;
    }

    const qint64 rowsLeft = MaxNumberedRows - cells.size();
    qint64 end2 = runs.secondEnd;
    // After a first run of 1 to 40, ten rows are left and 31 to 55 ends at 40. With no rows left
    // the end falls one below the start, and nothing is added.
    if (runLength(runs.secondStart, end2) > rowsLeft)
        end2 = qint64(runs.secondStart) + rowsLeft - 1;
    appendRun(cells, runs.secondStart, end2);
    return cells;
}

} // namespace NumberingRules
