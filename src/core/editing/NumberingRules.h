#pragma once

#include "core/workbook/RosterLayout.h"

#include <QList>
#include <QString>

// Attendance numbers written down column 0 of a roster page: one run of numbers (continuous),
// or two runs one after the other (discontinuous, e.g. boys and girls numbered separately).
namespace NumberingRules {

inline constexpr int FirstNumberRow = FirstStudentRow;
inline constexpr int LastNumberRow = LastStudentRow;
inline constexpr int MaxNumberedRows = LastNumberRow - FirstNumberRow + 1;

// The first and last number of each run. Continuous numbering has no second run: its secondEnd lies
// below its secondStart.
struct NumberRuns
{
    int firstStart = 0;
    int firstEnd = 0;
    int secondStart = 0;
    int secondEnd = 0;

    friend bool operator==(const NumberRuns&, const NumberRuns&) = default;
};

// What the dialog offers when it opens or the mode changes: 1 to 25 and 31 to 55, or 1 to 50
// with a second run of 0 to 0 (its fields, which cannot go below 1, show 1).
NumberRuns defaultRuns(bool continuous);

// The four fields of the dialog, one per member of NumberRuns.
enum class NumberField { FirstStart, FirstEnd, SecondStart, SecondEnd };

// The value that a field just changed by the user must take so that the first run's start is never
// past its end and, in discontinuous mode, the second run starts after the first ends and
// never past its own end: the field's own value when it already fits.
// Only the changed field is ever corrected, never another one.
int correctedField(const NumberRuns& fields, NumberField changed, bool continuous);

// One cell of column 0 to write; an empty text clears the cell.
struct NumberCell
{
    int row = 0;
    QString text;

    friend bool operator==(const NumberCell&, const NumberCell&) = default;
};

// The cells of column 0 that numbering writes, top row first, within rows 1 to 50: the first
// run (cut to 50 numbers) from row 1 on; then, when continuous, empty texts for the rest of the
// rows, otherwise the second run cut to the rows left, leaving the rows after it untouched.
QList<NumberCell> fillNumbersPlan(const NumberRuns& runs, bool continuous);

} // namespace NumberingRules
