// The page view: the page shown in the grid, the transfers between grid and workbook, and the
// totals computed from the five value and weight pairs.
#include "workbook/main.h"

#include "platform/AppError.h"
#include "platform/Conversions.h"
#include "platform/MessageBoxes.h"
#include "platform/NumberFormat.h"
#include "platform/StringGrid.h"
#include "platform/TabStrip.h"

#include <cmath>

namespace {

constexpr int NumberColumn = 0;
constexpr int NameColumn = 1;
constexpr int TotalColumn = 2;
// Pairs count from k = 1, which gives value column 3 and weight column 4; k = 2 gives 5 and 6.
constexpr int valueColumn(int k)
{
    return 2 * k + 1;
}
constexpr int weightColumn(int k)
{
    return 2 * k + 2;
}

const QString textNumberHeading = QStringLiteral("番号");
const QString textColumnHeading = QStringLiteral("表　示　文　字");

// value x weight + sum in extended precision, rounded to single.
float addProduct(long double value, float weight, float sum)
{
    // Rounding happens once per pair, not once per row, so adding the pairs in another order could
    // change the last digits.
    return static_cast<float>(value * static_cast<long double>(weight) +
                              static_cast<long double>(sum));
}

} // namespace

// Cells are stored as they are read: when a conversion throws, the headings and earlier cells are
// already in the workbook while the rest keep their old values.
void TfMain::GridToPage()
{
    StringGrid* grid = MOStringGrid1;
    // Each conversion names its cell, so that a refused tab change can show where it stopped.
    auto integerAt = [&](int col, int row) {
        // Set before the conversion and cleared after it: if strToInt throws, the clearing is
        // skipped and the position stays for TabControl1Changing.
        transferFailedAt = {col, row};
        const qint32 value = Conversions::strToInt(grid->cell(col, row));
        transferFailedAt = {-1, -1};
        return value;
    };
    auto singleAt = [&](int col, int row) {
        transferFailedAt = {col, row};
        const float value = Conversions::strToSingle(grid->cell(col, row));
        transferFailedAt = {-1, -1};
        return value;
    };

    if (CurrentPage < 0) {
        for (int row = 1; row <= TextRows; ++row)
            workbook.TextCells[row - 1] = grid->cell(1, row);
        return;
    }
    for (int col = 0; col < RosterColumns; ++col)
        workbook.Headers[CurrentPage][col] = grid->cell(col, 0);
    for (int row = 1; row <= RosterRows; ++row) {
        TStudent& student = workbook.Students[CurrentPage][row - 1];
        student.Number =
            grid->cell(NumberColumn, row).isEmpty() ? NoNumber : integerAt(NumberColumn, row);
        student.Name = grid->cell(NameColumn, row);
        // An empty total is stored as -1, which PageToGrid recognises; Number and Values use
        // NoNumber for the same purpose.
        student.Total = grid->cell(TotalColumn, row).isEmpty() ? -1.0f : singleAt(TotalColumn, row);
        for (int k = 1; k <= ValueCount; ++k) {
            const int col = valueColumn(k);
            student.Values[k] = grid->cell(col, row).isEmpty() ? NoNumber : integerAt(col, row);
        }
        for (int k = 1; k <= ValueCount; ++k)
            student.Weights[k] = singleAt(weightColumn(k), row);
    }
}

// Besides filling the grid, this writes each recalculated total back into the workbook. The column
// count must already fit the page, so both layout methods set it before calling this.
void TfMain::PageToGrid()
{
    StringGrid* grid = MOStringGrid1;
    // An editor left open would restore, on Esc, a text of the page or file that was replaced.
    grid->closeEditor();
    if (CurrentPage < 0) {
        for (int row = 1; row <= TextRows; ++row)
            grid->setCell(1, row, workbook.TextCells[row - 1]);
        return;
    }
    for (int col = 0; col < RosterColumns; ++col)
        grid->setCell(col, 0, workbook.Headers[CurrentPage][col]);
    for (int row = 1; row <= RosterRows; ++row) {
        TStudent& student = workbook.Students[CurrentPage][row - 1];
        grid->setCell(NumberColumn, row,
                      student.Number == NoNumber ? QString() : QString::number(student.Number));
        grid->setCell(NameColumn, row, student.Name);
        // A stored total is not shown as read: -1 becomes 1, and anything else is recomputed from
        // the values and weights.
        student.Total = student.Total == -1.0f ? 1.0f : StudentTotal(row);
        // Reads the two cells just written, so it has to follow them.
        const bool hasNumberAndName =
            !grid->cell(NumberColumn, row).isEmpty() && !grid->cell(NameColumn, row).isEmpty();
        grid->setCell(TotalColumn, row,
                      hasNumberAndName ? NumberFormat::grid(student.Total) : QString());
        for (int k = 1; k <= ValueCount; ++k) {
            const qint32 value = student.Values[k];
            grid->setCell(valueColumn(k), row,
                          value == NoNumber ? QString() : QString::number(value));
            grid->setCell(weightColumn(k), row, NumberFormat::grid(student.Weights[k]));
        }
    }
}

// Needs a roster page, since CurrentPage indexes Students, and a row counted from 1. Values of
// zero or less are left out: 3 with weight 2, 4 with weight 0.5 and -5 with weight 1 give 6 + 2 =
// 8. A zero sum becomes 1.
float TfMain::StudentTotal(int row) const
{
    const TStudent& student = workbook.Students[CurrentPage][row - 1];
    float sum = 0.0f;
    for (int k = 1; k <= ValueCount; ++k) {
        if (student.Values[k] > 0)
            sum = addProduct(student.Values[k], student.Weights[k], sum);
    }
    return sum == 0.0f ? 1.0f : sum;
}

// Recalculates a row from its cells, tidying them as it goes: a value becomes a whole number
// (or is cleared when it is no number at all), a weight that is no number becomes 0.
QString TfMain::RowTotal(int gridRow)
{
    StringGrid* grid = MOStringGrid1;
    float sum = 0.0f;
    for (int k = 1; k <= ValueCount; ++k) {
        const int col = valueColumn(k);
        qint32 value = NoNumber;
        if (const auto decimal = Conversions::tryStrToFloat(grid->cell(col, gridRow))) {
            // The fraction is dropped toward zero, so 3.7 becomes 3 and -3.7 becomes -3. The range
            // test must precede the cast, because converting a value outside qint32 is undefined;
            // 3000000000 leaves NoNumber and its cell is cleared.
            const long double truncated = std::trunc(*decimal);
            if (truncated >= -2147483648.0L && truncated <= 2147483647.0L)
                value = static_cast<qint32>(truncated);
        }
        const float weight =
            Conversions::tryStrToSingle(grid->cell(col + 1, gridRow)).value_or(0.0f);
        // A negative value such as -3 stays in its cell but adds nothing.
        if (value >= 0)
            sum = addProduct(value, weight, sum);
        grid->setCell(col, gridRow, value == NoNumber ? QString() : QString::number(value));
        grid->setCell(col + 1, gridRow, NumberFormat::grid(weight));
    }
    if (sum == 0.0f)
        sum = 1.0f;
    return NumberFormat::grid(sum);
}

void TfMain::MOStringGrid1SelectCell(int col, int row, bool& canSelect)
{
    const bool rosterLayout = MOStringGrid1->colCount() == RosterColumns;
    if (CurrentPage >= 0 && col == TotalColumn)
        canSelect = false;
    // RowTotal needs the value and weight columns, which the two-column text layout lacks. A row
    // without a number or name keeps its total cell unchanged.
    if (SelRow > 0 && rosterLayout && SelRow < MOStringGrid1->rowCount() &&
        !MOStringGrid1->cell(NameColumn, SelRow).isEmpty() &&
        !MOStringGrid1->cell(NumberColumn, SelRow).isEmpty())
        MOStringGrid1->setCell(TotalColumn, SelRow, RowTotal(SelRow));
    // Updated last, and even when the cell was refused, so that the code above works on the row
    // selected before.
    SelRow = row;
}

void TfMain::MOStringGrid1Enter()
{
    SelRow = MOStringGrid1->row();
}

// A page whose cells do not all convert is not left: the message names the cell, the page stays
// with that cell current, and nothing typed on it is lost.
void TfMain::TabControl1Changing(bool& allowChange)
{
    // The released title's plain grid is copied back here once title fixing exists.
    try {
        // CurrentPage still names the page being left; TabControl1Change sets it later.
        GridToPage();
    } catch (const AppError& error) {
        allowChange = false;
        MessageBoxes::showError(this, error.message());
        const QPoint failed = transferFailedAt;
        // Passes over (-1, -1), which means no cell was being converted, and the fixed columns and
        // rows.
        if (failed.x() >= MOStringGrid1->fixedCols() && failed.y() >= MOStringGrid1->fixedRows()) {
            MOStringGrid1->setCol(failed.x());
            MOStringGrid1->setRow(failed.y());
        }
    }
}

void TfMain::TabControl1Change()
{
    // Tab 0 is the text page and gives -1; tab 1 is roster page 0.
    CurrentPage = TabControl1Tabs->currentIndex() - 1;
    if (CurrentPage < 0)
        showTextPageLayout();
    else
        showRosterPageLayout();
}

void TfMain::showTextPageLayout()
{
    StringGrid* grid = MOStringGrid1;
    hyodai1->setEnabled(false);
    grid->setColCount(2);
    grid->setFixedCols(1);
    PageToGrid();
    grid->setFixAutoNum(true);
    grid->setColWidth(0, 35);
    int textWidth = 0;
    for (int col = 1; col < RosterColumns; ++col)
        textWidth += workbook.ColWidths[col];
    // The text column covers all roster columns but the first, plus the lines between them: n - 1
    // columns have n - 2 lines between.
    grid->setColWidth(1, textWidth + (RosterColumns - 2) * grid->gridLineWidth());
    grid->setCell(0, 0, textNumberHeading);
    grid->setCell(1, 0, textColumnHeading);
    grid->setColumnAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    grid->setColumnInputMethod(1, true);
    // PageToGrid leaves column 0 alone on the text page, so numbers from a roster page are cleared
    // here.
    for (int row = 1; row <= TextRows; ++row)
        grid->setCell(0, row, QString());
}

void TfMain::showRosterPageLayout()
{
    StringGrid* grid = MOStringGrid1;
    hyodai1->setEnabled(true);
    grid->setFixAutoNum(false);
    grid->setColCount(RosterColumns);
    grid->setFixedCols(2);
    PageToGrid();
    for (int col = 0; col < RosterColumns; ++col) {
        grid->setColWidth(col, workbook.ColWidths[col]);
        const bool isName = col == NameColumn;
        grid->setColumnAlignment(col, (isName ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        grid->setColumnInputMethod(col, isName);
    }
    // Starts on the first value cell; the total column before it cannot be selected.
    grid->setCol(3);
    grid->setRow(1);
}

void TfMain::refreshView()
{
    // The change handler is called directly so that the page is refilled even when the tab index
    // stays the same. With 4 tabs, a CurrentPage of 5 asks for tab 6, falls back to tab 0 and ends
    // as -1.
    const int tab = CurrentPage + 1;
    TabControl1Tabs->setCurrentIndex(tab >= 0 && tab < TabControl1Tabs->count() ? tab : 0);
    TabControl1Change();
}
