// The page view: the page shown in the grid, the transfers between grid and workbook, and the
// totals computed from the five value and weight pairs.
#include "ui/workbook/PageView.h"

#include "core/system/AppError.h"
#include "core/text/Conversions.h"
#include "core/text/NumberFormat.h"
#include "core/workbook/RosterTableModel.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/StringGrid.h"
#include "ui/widgets/TabStrip.h"

#include <QScopedValueRollback>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString textNumberHeading = QStringLiteral("番号");
const QString textColumnHeading = QStringLiteral("表　示　文　字");

// The total of a row's cells as they stand, read as the total reads a row being typed in.
float rowSum(const StringGrid& grid, int row)
{
    Student student;
    for (int k = 1; k <= ValueCount; ++k) {
        student.values[k] = Student::valueFromText(grid.cell(valueColumn(k), row));
        student.weights[k] = Student::weightFromText(grid.cell(weightColumn(k), row));
    }
    return student.computedTotal();
}

bool hasNumberAndName(const StringGrid& grid, int row)
{
    return !grid.cell(NumberColumn, row).isEmpty() && !grid.cell(NameColumn, row).isEmpty();
}

} // namespace

PageView::PageView(Workbook& workbook, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), workbook(workbook), dialogs(dialogs)
{
    setObjectName(QStringLiteral("pageView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);

    tabStrip = new TabStrip;
    layout->addWidget(new TabStripArea(tabStrip, this));

    rosterGrid = new StringGrid(this);
    rosterGrid->setObjectName(QStringLiteral("rosterGrid"));
    layout->addWidget(rosterGrid, 1);

    rosterGrid->setRowCount(RosterRows + 1);
    rosterGrid->setFixedRows(1);
    rosterGrid->setRangeSelect(false);
    rosterGrid->setEditingEnabled(true);
    rosterGrid->setTabKeyNavigation(true);
    rosterGrid->setSelectCellHandler(
        [this](int col, int row, bool& canSelect) { rosterCellSelecting(col, row, canSelect); });
    connect(rosterGrid, &StringGrid::entered, this, &PageView::rosterGridEntered);
    followTotals(*rosterGrid);
    followTyping(*rosterGrid);

    tabStrip->setChangingHandler([this](bool& allow) { tabChanging(allow); });
    connect(tabStrip, &TabStrip::currentChanged, this, &PageView::tabChanged);
    addTabKeys();
}

// The keys of tabbed windows everywhere: Ctrl+PgDn and Ctrl+Tab to the next page, Ctrl+PgUp
// and Ctrl+Shift+Tab to the one before, from any control of the window, and refused as a click
// is when the page shown cannot be left.
void PageView::addTabKeys()
{
    const struct
    {
        QList<QKeySequence> keys;
        int step;
    } moves[] = {
        {{QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(Qt::CTRL | Qt::Key_Tab)}, 1},
        {{QKeySequence(Qt::CTRL | Qt::Key_PageUp), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)},
         -1},
    };
    for (const auto& move : moves) {
        for (const QKeySequence& key : move.keys) {
            auto* shortcut = new QShortcut(key, this);
            const int step = move.step;
            connect(shortcut, &QShortcut::activated, this,
                    [this, step] { tabStrip->chooseNeighbour(step); });
        }
    }
}

void PageView::rebuildTabs()
{
    tabStrip->clear();
    tabStrip->addTab(QStringLiteral("テキスト"));
    for (const QString& name : workbook.tabNames)
        tabStrip->addTab(name);
    tabStrip->setCurrentIndex(0);
}

bool PageView::storePage()
{
    copyBackReleasedTitle();
    try {
        copyGridToWorkbook();
        return true;
    } catch (const AppError& error) {
        const QPoint failed = transferFailedAt;
        dialogs.error(AppError(error.message()).standardText() + placeOfCell(failed));
        showCell(failed);
        return false;
    }
}

// Where a cell of the page shown lies, for a message: the page, the row and the column's
// heading, on a line of its own. It ends in ")", so that the error box adds no full stop.
QString PageView::placeOfCell(QPoint cell) const
{
    if (cell.y() < 0 || shownPage < 0)
        return {};
    return RosterTableModel::placeOfCell(workbook.tabNames.value(shownPage),
                                         rosterGrid->cell(cell.x(), 0), cell);
}

// Makes a cell current where the teacher can mend it: a number or name cell is only editable
// with the title released.
void PageView::showCell(QPoint cell)
{
    if (cell.y() < rosterGrid->fixedRows() || !showsRosterPage())
        return;
    if (cell.x() == TotalColumn && !released)
        cell.setX(valueColumn(1)); // a total comes from the row's values
    if (cell.x() < rosterGrid->fixedCols() && !released)
        toggleTitle();
    StringGrid& shown = visibleGrid();
    shown.setSelection(QRect(cell, cell));
    shown.setFocus();
}

// The tab strip's margins around the grid, the grid's frame and cells, and its vertical scroll
// bar. (The window frame then adds its own width outside.)
int PageView::fittedWidth() const
{
    const QMargins margins = layout()->contentsMargins();
    const int scrollBar =
        rosterGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, rosterGrid);
    return margins.left() + margins.right() + rosterGrid->contentWidth() + scrollBar;
}

void PageView::copyGridToWorkbook()
{
    StringGrid* grid = rosterGrid;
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

    if (shownPage < 0) {
        for (int row = 1; row <= TextRows; ++row)
            workbook.texts[row - 1] = grid->cell(1, row);
        return;
    }
    for (int col = 0; col < RosterColumns; ++col)
        workbook.headers[shownPage][col] = grid->cell(col, 0);
    for (int row = 1; row <= RosterRows; ++row) {
        Student& student = workbook.students[shownPage][row - 1];
        student.number =
            grid->cell(NumberColumn, row).isEmpty() ? NoNumber : integerAt(NumberColumn, row);
        student.name = grid->cell(NameColumn, row);
        student.total = grid->cell(TotalColumn, row).isEmpty() ? -1.0f : singleAt(TotalColumn, row);
        for (int k = 1; k <= ValueCount; ++k) {
            const int col = valueColumn(k);
            student.values[k] = grid->cell(col, row).isEmpty() ? NoNumber : integerAt(col, row);
        }
        for (int k = 1; k <= ValueCount; ++k)
            student.weights[k] = singleAt(weightColumn(k), row);
    }
}

void PageView::copyWorkbookToGrid()
{
    const QScopedValueRollback filling(fillingGrids, true);
    StringGrid* grid = rosterGrid;
    // An editor left open would restore, on Esc, a text of the page or file that was replaced.
    grid->closeEditor();
    if (shownPage < 0) {
        for (int row = 1; row <= TextRows; ++row)
            grid->setCell(1, row, workbook.texts[row - 1]);
        return;
    }
    for (int col = 0; col < RosterColumns; ++col)
        grid->setCell(col, 0, workbook.headers[shownPage][col]);
    for (int row = 1; row <= RosterRows; ++row) {
        Student& student = workbook.students[shownPage][row - 1];
        grid->setCell(NumberColumn, row,
                      student.number == NoNumber ? QString() : QString::number(student.number));
        grid->setCell(NameColumn, row, student.name);
        student.total = student.total == -1.0f ? 1.0f : storedTotal(row);
        const bool hasNumberAndName =
            !grid->cell(NumberColumn, row).isEmpty() && !grid->cell(NameColumn, row).isEmpty();
        grid->setCell(TotalColumn, row,
                      hasNumberAndName ? NumberFormat::grid(student.total) : QString());
        for (int k = 1; k <= ValueCount; ++k) {
            const qint32 value = student.values[k];
            grid->setCell(valueColumn(k), row,
                          value == NoNumber ? QString() : QString::number(value));
            grid->setCell(weightColumn(k), row, NumberFormat::grid(student.weights[k]));
        }
    }
}

float PageView::storedTotal(int row) const
{
    return workbook.students[shownPage][row - 1].computedTotal();
}

// Recalculates a row from its cells, tidying them as it goes: a value becomes a whole number
// (or is cleared when it is no number at all), a weight that is no number becomes 0.
QString PageView::recalculateRow(int gridRow)
{
    StringGrid* grid = rosterGrid;
    const float sum = rowSum(*grid, gridRow);
    for (int k = 1; k <= ValueCount; ++k) {
        const int col = valueColumn(k);
        const qint32 value = Student::valueFromText(grid->cell(col, gridRow));
        const float weight = Student::weightFromText(grid->cell(col + 1, gridRow));
        grid->setCell(col, gridRow, value == NoNumber ? QString() : QString::number(value));
        grid->setCell(col + 1, gridRow, NumberFormat::grid(weight));
    }
    return NumberFormat::grid(sum);
}

void PageView::rosterCellSelecting(int col, int row, bool& canSelect)
{
    const bool rosterLayout = rosterGrid->colCount() == RosterColumns;
    if (shownPage >= 0 && col == TotalColumn)
        canSelect = false;
    // The cell left is committed: its row is tidied and added up, also when it stays current.
    if (rowSelectedLast > 0 && rosterLayout && rowSelectedLast < rosterGrid->rowCount() &&
        hasNumberAndName(*rosterGrid, rowSelectedLast))
        refreshTotal(*rosterGrid, rowSelectedLast, Tidying::Always);
    rowSelectedLast = row;
}

void PageView::rosterGridEntered()
{
    rowSelectedLast = rosterGrid->row();
}

// A page whose cells do not all convert is not left: the message names the cell, the page stays
// with that cell current, and nothing typed on it is lost.
void PageView::tabChanging(bool& allowChange)
{
    // What was typed belongs to the page it was typed on.
    finishTyping();
    if (!storePage())
        allowChange = false;
}

void PageView::tabChanged()
{
    shownPage = tabStrip->currentIndex() - 1;
    if (shownPage < 0)
        showTextPageLayout();
    else
        showRosterPageLayout();
    emit pageShown();
}

void PageView::showTextPageLayout()
{
    const QScopedValueRollback filling(fillingGrids, true);
    StringGrid* grid = rosterGrid;
    emit pageKindShown(false);
    grid->setColCount(TextColumns);
    grid->setFixedCols(1);
    copyWorkbookToGrid();
    grid->setAutoNumbering(true);
    grid->setColWidth(0, TextNumberColumnWidth);
    qint64 textWidth = qint64(RosterColumns - 2) * grid->gridLineWidth();
    for (int col = 1; col < RosterColumns; ++col)
        textWidth += workbook.columnWidths[col];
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
    const QScopedValueRollback filling(fillingGrids, true);
    StringGrid* grid = rosterGrid;
    emit pageKindShown(true);
    grid->setAutoNumbering(false);
    grid->setColCount(RosterColumns);
    grid->setFixedCols(RosterFixedColumns);
    copyWorkbookToGrid();
    for (int col = 0; col < RosterColumns; ++col) {
        grid->setColWidth(col, workbook.columnWidths[col]);
        const bool isName = col == NameColumn;
        grid->setColumnAlignment(col, (isName ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        grid->setColumnInputMethod(col, isName);
    }
    grid->setCol(3);
    grid->setRow(1);
    if (released) {
        copyBetweenGrids(false);
        // Each page starts at its first cell, without the block chosen on the page before.
        plain->setSelection(QRect(0, 0, 1, 1));
        showPlainGrid(true);
    }
}

void PageView::showPage(int page)
{
    // Compared before adding, so that a recorded page at the integer limit cannot overflow.
    const bool exists = page >= -1 && page < tabStrip->count() - 1;
    tabStrip->setCurrentIndex(exists ? page + 1 : 0);
    tabChanged();
}

PageHeaders PageView::shownHeadings() const
{
    const StringGrid& shown = released && showsRosterPage() ? *plain : *rosterGrid;
    PageHeaders headings;
    for (int col = 0; col < RosterColumns; ++col)
        headings[col] = shown.cell(col, 0);
    return headings;
}

QList<QStringList> PageView::shownRows() const
{
    return shownCells().mid(FirstStudentRow, LastStudentRow - FirstStudentRow + 1);
}

void PageView::replaceStudentRows(const QList<QStringList>& rows)
{
    StringGrid& shown = visibleGrid();
    shown.closeEditor();
    for (int row = FirstStudentRow; row <= LastStudentRow; ++row) {
        const QStringList cells = rows.value(row - FirstStudentRow);
        for (int col = 0; col < RosterColumns; ++col) {
            if (col != TotalColumn)
                shown.setCell(col, row, cells.value(col));
        }
    }
}

QList<QStringList> PageView::shownCells() const
{
    const StringGrid& shown = released && showsRosterPage() ? *plain : *rosterGrid;
    QList<QStringList> rows;
    rows.reserve(shown.rowCount());
    for (int row = 0; row < shown.rowCount(); ++row) {
        QStringList cells;
        cells.reserve(shown.colCount());
        for (int col = 0; col < shown.colCount(); ++col)
            cells.append(shown.cell(col, row));
        rows.append(cells);
    }
    return rows;
}

// The totals come back as they were, not worked out again: what was on screen returns exactly.
void PageView::restoreShownCells(const std::function<void(const CellChanges::CellWriter&)>& restore)
{
    StringGrid& shown = visibleGrid();
    shown.closeEditor();
    const QScopedValueRollback filling(fillingGrids, true);
    restore([&shown](int col, int row, const QString& text) {
        if (col < shown.colCount() && row < shown.rowCount())
            shown.setCell(col, row, text);
    });
}

void PageView::finishTyping()
{
    visibleGrid().closeEditor();
}

void PageView::followTyping(const StringGrid& grid)
{
    connect(&grid, &StringGrid::editingStarted, this, &PageView::typingStarted);
    connect(&grid, &StringGrid::editingFinished, this, &PageView::typingFinished);
}

StringGrid& PageView::visibleGrid()
{
    return released && showsRosterPage() ? *plain : *rosterGrid;
}

void PageView::copyBackReleasedTitle()
{
    if (released && showsRosterPage())
        copyBetweenGrids(true);
}

// The plain grid takes the roster grid's shape at every toggle, so rows that a paste added to it
// beyond the roster grid's are gone when the title is fixed again.
void PageView::toggleTitle()
{
    finishTyping();
    if (!plain)
        createPlainGrid();
    plain->setColCount(rosterGrid->colCount());
    plain->setRowCount(rosterGrid->rowCount());
    for (int col = 0; col < rosterGrid->colCount(); ++col)
        plain->setColWidth(col, rosterGrid->colWidth(col));
    for (int row = 0; row < rosterGrid->rowCount(); ++row)
        plain->setRowHeight(row, rosterGrid->rowHeight(row));
    copyBetweenGrids(released);
    released = !released;
    showPlainGrid(released);
    emit titleReleasedChanged(released);
}

void PageView::copyBetweenGrids(bool towardsRosterGrid)
{
    StringGrid& from = towardsRosterGrid ? *plain : *rosterGrid;
    StringGrid& to = towardsRosterGrid ? *rosterGrid : *plain;
    to.closeEditor(); // Esc must not bring back a text that the copy replaced
    {
        const QScopedValueRollback filling(fillingGrids, true);
        for (int col = 0; col < rosterGrid->colCount(); ++col) {
            for (int row = 0; row < rosterGrid->rowCount(); ++row)
                to.setCell(col, row, from.cell(col, row));
        }
    }
    // What was typed in the plain grid is committed now: every row is added up again, and a
    // total typed over there gives way to the row's own.
    if (towardsRosterGrid && showsRosterPage()) {
        for (int row = FirstStudentRow; row <= LastStudentRow; ++row)
            refreshTotal(*rosterGrid, row, Tidying::Always);
    }
}

void PageView::followTotals(StringGrid& grid)
{
    connect(grid.model(), &QAbstractItemModel::dataChanged, this,
            [this, &grid](const QModelIndex& topLeft, const QModelIndex& bottomRight,
                          const QList<int>& roles) {
                // Only texts count: alignments and whole-table announcements change no total.
                if (roles.contains(Qt::EditRole))
                    cellsChanged(grid, topLeft.row(), bottomRight.row());
            });
}

// A cell of a roster page changed (typed, pasted, cut, deleted, numbered): its row's total
// follows at once, so that the draw, printing and saving never see a stale one.
void PageView::cellsChanged(StringGrid& grid, int firstRow, int lastRow)
{
    if (fillingGrids || recalculating || !showsRosterPage() || grid.colCount() != RosterColumns)
        return;
    if (&grid == plain && !released)
        return;
    for (int row = std::max(firstRow, FirstStudentRow); row <= std::min(lastRow, LastStudentRow);
         ++row)
        refreshTotal(grid, row, Tidying::UnlessEditing);
}

// A row without a number or a name has no total. Tidying rewrites the row's values and weights
// in their plain form; never while a cell of the row is being typed in, which it would disturb.
void PageView::refreshTotal(StringGrid& grid, int row, Tidying tidying)
{
    const QScopedValueRollback guard(recalculating, true);
    const bool editingRow = grid.isEditing() && grid.row() == row;
    if (!hasNumberAndName(grid, row)) {
        grid.setCell(TotalColumn, row, QString());
        return;
    }
    if (editingRow && grid.col() == TotalColumn && tidying == Tidying::UnlessEditing)
        return; // a total typed over in the plain grid; the row's own comes back when committed
    const bool tidy = &grid == rosterGrid && (tidying == Tidying::Always || !editingRow);
    grid.setCell(TotalColumn, row,
                 tidy ? recalculateRow(row) : NumberFormat::grid(rowSum(grid, row)));
}

// Plain: no fixed cells, its cells drawn left-aligned in the window's font. A drag selects a
// block while editing is off; typing switches editing on, a mouse press off again.
void PageView::createPlainGrid()
{
    plain = new StringGrid(this);
    plain->setObjectName(QStringLiteral("plain"));
    plain->hide();
    plain->setFixedRows(0);
    plain->setFixedCols(0);
    plain->setRangeSelect(true);
    plain->setDrawFocusSelected(true);
    plain->setTabKeyNavigation(true);
    plain->setEditingEnabled(false);
    connect(plain, &StringGrid::keyDown, this,
            [this](int key, Qt::KeyboardModifiers) { plainGridKeyDown(key); });
    connect(plain, &StringGrid::mouseDown, this, &PageView::plainGridMouseDown);
    followTotals(*plain);
    followTyping(*plain);
    static_cast<QVBoxLayout*>(layout())->addWidget(plain, 1);
}

// In the roster grid's place, filling the same area.
void PageView::showPlainGrid(bool shown)
{
    if (!plain)
        return;
    const bool hadFocus = rosterGrid->hasFocus() || plain->hasFocus();
    rosterGrid->setVisible(!shown);
    plain->setVisible(shown);
    if (hadFocus)
        (shown ? plain : rosterGrid)->setFocus();
}

void PageView::plainGridKeyDown(int key)
{
    if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down)
        return;
    plain->setEditingEnabled(true);
    if (plain->col() == NameColumn)
        plain->setAlwaysShowEditor(true);
}

void PageView::plainGridMouseDown()
{
    plain->setEditingEnabled(false);
    plain->setAlwaysShowEditor(false);
}
