// The page view: the page shown in the grid, the transfers between grid and workbook, and the
// totals computed from the five value and weight pairs.
#include "workbook/PageView.h"

#include "platform/AppError.h"
#include "platform/Conversions.h"
#include "platform/NumberFormat.h"
#include "platform/StringGrid.h"
#include "platform/TabStrip.h"
#include "shell/Dialogs.h"

#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString textNumberHeading = QStringLiteral("番号");
const QString textColumnHeading = QStringLiteral("表　示　文　字");

// value x weight + sum in extended precision, rounded to single.
float addProduct(long double value, float weight, float sum)
{
    return static_cast<float>(value * static_cast<long double>(weight) +
                              static_cast<long double>(sum));
}

} // namespace

PageView::PageView(Workbook& workbook, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), workbook(workbook), dialogs(dialogs)
{
    setObjectName(QStringLiteral("TabControl1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);

    TabControl1Tabs = new TabStrip;
    layout->addWidget(new TabStripArea(TabControl1Tabs, this));

    MOStringGrid1 = new StringGrid(this);
    MOStringGrid1->setObjectName(QStringLiteral("MOStringGrid1"));
    layout->addWidget(MOStringGrid1, 1);

    MOStringGrid1->setRowCount(RosterRows + 1);
    MOStringGrid1->setFixedRows(1);
    MOStringGrid1->setRangeSelect(false);
    MOStringGrid1->setEditingEnabled(true);
    MOStringGrid1->setTabKeyNavigation(true);
    MOStringGrid1->setSelectCellHandler([this](int col, int row, bool& canSelect) {
        MOStringGrid1SelectCell(col, row, canSelect);
    });
    connect(MOStringGrid1, &StringGrid::entered, this, &PageView::MOStringGrid1Enter);

    TabControl1Tabs->setChangingHandler([this](bool& allow) { TabControl1Changing(allow); });
    connect(TabControl1Tabs, &TabStrip::currentChanged, this, &PageView::TabControl1Change);
}

void PageView::rebuildTabs()
{
    TabControl1Tabs->clear();
    TabControl1Tabs->addTab(QStringLiteral("テキスト"));
    for (const QString& name : workbook.TabNames)
        TabControl1Tabs->addTab(name);
    TabControl1Tabs->setCurrentIndex(0);
}

bool PageView::storePage()
{
    copyBackReleasedTitle();
    try {
        GridToPage();
        return true;
    } catch (const AppError& error) {
        dialogs.error(error.message());
        return false;
    }
}

// The tab strip's margins around the grid, the grid's frame and cells, and its vertical scroll
// bar. (The window frame then adds its own width outside.)
int PageView::fittedWidth() const
{
    const QMargins margins = layout()->contentsMargins();
    const int scrollBar =
        MOStringGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, MOStringGrid1);
    return margins.left() + margins.right() + MOStringGrid1->contentWidth() + scrollBar;
}

void PageView::GridToPage()
{
    StringGrid* grid = MOStringGrid1;
    // Each conversion names its cell, so that a refused tab change can show where it stopped.
    auto integerAt = [&](int col, int row) {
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
        student.Total = grid->cell(TotalColumn, row).isEmpty() ? -1.0f : singleAt(TotalColumn, row);
        for (int k = 1; k <= ValueCount; ++k) {
            const int col = valueColumn(k);
            student.Values[k] = grid->cell(col, row).isEmpty() ? NoNumber : integerAt(col, row);
        }
        for (int k = 1; k <= ValueCount; ++k)
            student.Weights[k] = singleAt(weightColumn(k), row);
    }
}

void PageView::PageToGrid()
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
        student.Total = student.Total == -1.0f ? 1.0f : StudentTotal(row);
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

float PageView::StudentTotal(int row) const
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
QString PageView::RowTotal(int gridRow)
{
    StringGrid* grid = MOStringGrid1;
    float sum = 0.0f;
    for (int k = 1; k <= ValueCount; ++k) {
        const int col = valueColumn(k);
        qint32 value = NoNumber;
        if (const auto decimal = Conversions::tryStrToFloat(grid->cell(col, gridRow))) {
            const long double truncated = std::trunc(*decimal);
            if (truncated >= -2147483648.0L && truncated <= 2147483647.0L)
                value = static_cast<qint32>(truncated);
        }
        const float weight =
            Conversions::tryStrToSingle(grid->cell(col + 1, gridRow)).value_or(0.0f);
        if (value >= 0)
            sum = addProduct(value, weight, sum);
        grid->setCell(col, gridRow, value == NoNumber ? QString() : QString::number(value));
        grid->setCell(col + 1, gridRow, NumberFormat::grid(weight));
    }
    if (sum == 0.0f)
        sum = 1.0f;
    return NumberFormat::grid(sum);
}

void PageView::MOStringGrid1SelectCell(int col, int row, bool& canSelect)
{
    const bool rosterLayout = MOStringGrid1->colCount() == RosterColumns;
    if (CurrentPage >= 0 && col == TotalColumn)
        canSelect = false;
    if (SelRow > 0 && rosterLayout && SelRow < MOStringGrid1->rowCount() &&
        !MOStringGrid1->cell(NameColumn, SelRow).isEmpty() &&
        !MOStringGrid1->cell(NumberColumn, SelRow).isEmpty())
        MOStringGrid1->setCell(TotalColumn, SelRow, RowTotal(SelRow));
    SelRow = row;
}

void PageView::MOStringGrid1Enter()
{
    SelRow = MOStringGrid1->row();
}

// A page whose cells do not all convert is not left: the message names the cell, the page stays
// with that cell current, and nothing typed on it is lost.
void PageView::TabControl1Changing(bool& allowChange)
{
    if (storePage())
        return;
    allowChange = false;
    const QPoint failed = transferFailedAt;
    if (failed.x() >= MOStringGrid1->fixedCols() && failed.y() >= MOStringGrid1->fixedRows()) {
        MOStringGrid1->setCol(failed.x());
        MOStringGrid1->setRow(failed.y());
    }
}

void PageView::TabControl1Change()
{
    CurrentPage = TabControl1Tabs->currentIndex() - 1;
    if (CurrentPage < 0)
        showTextPageLayout();
    else
        showRosterPageLayout();
}

void PageView::showTextPageLayout()
{
    StringGrid* grid = MOStringGrid1;
    emit pageKindShown(false);
    grid->setColCount(TextColumns);
    grid->setFixedCols(1);
    PageToGrid();
    grid->setFixAutoNum(true);
    grid->setColWidth(0, TextNumberColumnWidth);
    qint64 textWidth = qint64(RosterColumns - 2) * grid->gridLineWidth();
    for (int col = 1; col < RosterColumns; ++col)
        textWidth += workbook.ColWidths[col];
    grid->setColWidth(1, int(std::clamp<qint64>(textWidth, 0, RosterColumns * MaxColumnWidth)));
    grid->setCell(0, 0, textNumberHeading);
    grid->setCell(1, 0, textColumnHeading);
    grid->setColumnAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    grid->setColumnInputMethod(1, true);
    for (int row = 1; row <= TextRows; ++row)
        grid->setCell(0, row, QString());
    // The title stays released, so that the next roster page comes up released again.
    if (released)
        showPlainGrid(false);
}

void PageView::showRosterPageLayout()
{
    StringGrid* grid = MOStringGrid1;
    emit pageKindShown(true);
    grid->setFixAutoNum(false);
    grid->setColCount(RosterColumns);
    grid->setFixedCols(RosterFixedColumns);
    PageToGrid();
    for (int col = 0; col < RosterColumns; ++col) {
        grid->setColWidth(col, workbook.ColWidths[col]);
        const bool isName = col == NameColumn;
        grid->setColumnAlignment(col, (isName ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        grid->setColumnInputMethod(col, isName);
    }
    grid->setCol(3);
    grid->setRow(1);
    if (released) {
        SyncGrids(false);
        showPlainGrid(true);
    }
}

void PageView::showPage(int page)
{
    // Compared before adding, so that a recorded page at the integer limit cannot overflow.
    const bool exists = page >= -1 && page < TabControl1Tabs->count() - 1;
    TabControl1Tabs->setCurrentIndex(exists ? page + 1 : 0);
    TabControl1Change();
}

StringGrid& PageView::visibleGrid()
{
    return released && showsRosterPage() ? *StringGrid1 : *MOStringGrid1;
}

void PageView::copyBackReleasedTitle()
{
    if (released && showsRosterPage())
        SyncGrids(true);
}

// The plain grid takes the roster grid's shape at every toggle, so rows that a paste added to it
// beyond the roster grid's are gone when the title is fixed again.
void PageView::toggleTitle()
{
    if (!StringGrid1)
        createPlainGrid();
    StringGrid1->setColCount(MOStringGrid1->colCount());
    StringGrid1->setRowCount(MOStringGrid1->rowCount());
    for (int col = 0; col < MOStringGrid1->colCount(); ++col)
        StringGrid1->setColWidth(col, MOStringGrid1->colWidth(col));
    for (int row = 0; row < MOStringGrid1->rowCount(); ++row)
        StringGrid1->setRowHeight(row, MOStringGrid1->rowHeight(row));
    SyncGrids(released);
    released = !released;
    showPlainGrid(released);
}

void PageView::SyncGrids(bool towardsRosterGrid)
{
    StringGrid& from = towardsRosterGrid ? *StringGrid1 : *MOStringGrid1;
    StringGrid& to = towardsRosterGrid ? *MOStringGrid1 : *StringGrid1;
    to.closeEditor(); // Esc must not bring back a text that the copy replaced
    for (int col = 0; col < MOStringGrid1->colCount(); ++col) {
        for (int row = 0; row < MOStringGrid1->rowCount(); ++row)
            to.setCell(col, row, from.cell(col, row));
    }
}

// Plain: no fixed cells, its cells drawn left-aligned in the window's font. A drag selects a
// block while editing is off; typing switches editing on, a mouse press off again.
void PageView::createPlainGrid()
{
    StringGrid1 = new StringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->hide();
    StringGrid1->setFixedRows(0);
    StringGrid1->setFixedCols(0);
    StringGrid1->setRangeSelect(true);
    StringGrid1->setDrawFocusSelected(true);
    StringGrid1->setTabKeyNavigation(true);
    StringGrid1->setEditingEnabled(false);
    connect(StringGrid1, &StringGrid::keyDown, this,
            [this](int key, Qt::KeyboardModifiers) { StringGrid1KeyDown(key); });
    connect(StringGrid1, &StringGrid::mouseDown, this, &PageView::StringGrid1MouseDown);
    static_cast<QVBoxLayout*>(layout())->addWidget(StringGrid1, 1);
}

// In the roster grid's place, filling the same area.
void PageView::showPlainGrid(bool shown)
{
    if (!StringGrid1)
        return;
    const bool hadFocus = MOStringGrid1->hasFocus() || StringGrid1->hasFocus();
    MOStringGrid1->setVisible(!shown);
    StringGrid1->setVisible(shown);
    if (hadFocus)
        (shown ? StringGrid1 : MOStringGrid1)->setFocus();
}

void PageView::StringGrid1KeyDown(int key)
{
    if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down)
        return;
    StringGrid1->setEditingEnabled(true);
    if (StringGrid1->col() == NameColumn)
        StringGrid1->setAlwaysShowEditor(true);
}

void PageView::StringGrid1MouseDown()
{
    StringGrid1->setEditingEnabled(false);
    StringGrid1->setAlwaysShowEditor(false);
}
