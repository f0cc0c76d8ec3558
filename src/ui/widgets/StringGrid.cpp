// StringGrid construction, its cells, the row, column and fixed counts, and its options.

#include "ui/widgets/StringGrid.h"

#include "core/system/AppError.h"
#include "ui/widgets/StringGridEditor.h"
#include "ui/widgets/StringGridModel.h"
#include "ui/widgets/StringGridPresentation.h"

#include <QApplication>
#include <QHeaderView>

// Nested in the grid so that it can reach the private handleKey(): a key pressed in the editor
// takes the same path as one pressed in the grid.
class StringGrid::EditorHost final : public StringGridEditor::Host
{
public:
    explicit EditorHost(StringGrid& grid) : grid(grid) {}

    bool tabMovesBetweenCells() const override { return grid.tabKeyNavigation(); }
    void editorKeyPressed(QKeyEvent* event) override { grid.handleKey(event); }

private:
    StringGrid& grid;
};

// The size vectors start at the counts of the grid's own model, because from followModel() on they
// are only adjusted by the ranges the model reports, and must match it before the first report.
StringGrid::StringGrid(QWidget* parent)
    : QTableView(parent), ownCells(new StringGridModel(this)),
      cells(new StringGridPresentation(this)), editorHost(std::make_unique<EditorHost>(*this)),
      editor(nullptr), widths(static_cast<std::size_t>(ownCells->columnCount()), defaultCellWidth),
      heights(static_cast<std::size_t>(ownCells->rowCount()), defaultCellHeight),
      japaneseInput(static_cast<std::size_t>(ownCells->columnCount()), true)
{
    cells->setSourceModel(ownCells);
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->hide();
        header->setMinimumSectionSize(0);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    // New sections come at the size of a new cell and its grid line: resizing each of many new
    // rows one by one would take time that grows with the square of their count.
    horizontalHeader()->setDefaultSectionSize(defaultCellWidth + lineWidth);
    verticalHeader()->setDefaultSectionSize(defaultCellHeight + lineWidth);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    setEditTriggers(NoEditTriggers);
    setAutoScroll(false);
    setSelectionMode(SingleSelection);
    setWordWrap(false);
    // The base class's version is needed here: the override only exchanges the source model
    // beneath the presentation, and would leave the view without a model.
    QTableView::setModel(cells);
    followModel();
    // The signal covers the whole application, so trackFocus() hears of moves between other
    // widgets too. The connection is kept for the destructor to cut.
    focusTracking = connect(qApp, &QApplication::focusChanged, this,
                            [this](QWidget*, QWidget* now) { trackFocus(now); });

    // Must follow followModel(): the vectors grow through the signals these calls cause. The fixed
    // counts come last, as each has to be less than its row or column count.
    setColCount(5);
    setRowCount(5);
    setFixedCols(1);
    setFixedRows(1);
}

// The line edit comes with the first edit: made at start-up for every grid, it measured its text
// in a face of its own before it had the grid's.
void StringGrid::createEditor()
{
    if (editor)
        return;
    // As a child of the viewport the editor is positioned in the viewport's coordinates, the ones
    // cell rectangles use.
    editor = new StringGridEditor(*editorHost, viewport());
    connect(editor, &QLineEdit::textChanged, this, &StringGrid::editorTextChanged);
}

StringGrid::~StringGrid()
{
    // Deleting the children may move the focus; this object is no longer there to hear it.
    disconnect(focusTracking);
}

// Exchanges the source under the presentation, while the view keeps the presentation as its model.
// The connections made in followModel() therefore hold for whatever model is shown.
void StringGrid::setModel(QAbstractItemModel* model)
{
    QAbstractItemModel* const shown = model ? model : ownCells;
    // Setting the model already shown keeps the open editor and the current cell.
    if (shown == cellModel())
        return;
    closeEditor();
    // Without this, destroying a model that is no longer shown would throw out the one that
    // replaced it.
    disconnect(modelLoss);
    cells->setSourceModel(shown);
    if (shown != ownCells)
        modelLoss = connect(shown, &QObject::destroyed, this, [this] { setModel(nullptr); });
}

QAbstractItemModel* StringGrid::cellModel() const
{
    return cells->sourceModel();
}

QString StringGrid::cell(int col, int row) const
{
    checkCol(col);
    checkRow(row);
    return cells->text(col, row);
}

void StringGrid::setCell(int col, int row, const QString& text)
{
    checkCol(col);
    checkRow(row);
    writeCell(QPoint(col, row), text);
}

void StringGrid::writeCell(QPoint cell, const QString& text)
{
    // index() takes the row first, while cell positions hold the column in x: QPoint(2, 5) becomes
    // index(5, 2).
    cells->setData(cells->index(cell.y(), cell.x()), text, Qt::EditRole);
}

int StringGrid::colCount() const
{
    return cells->columnCount();
}

void StringGrid::setColCount(int count)
{
    // A count of 0 or less becomes 1, so the grid never asks the model to drop its last column.
    count = qMax(count, 1);
    if (count != colCount())
        resizeModel(count, rowCount());
}

int StringGrid::rowCount() const
{
    return cells->rowCount();
}

void StringGrid::setRowCount(int count)
{
    count = qMax(count, 1);
    if (count != rowCount())
        resizeModel(colCount(), count);
}

int StringGrid::fixedCols() const
{
    return cells->fixedCols();
}

void StringGrid::setFixedCols(int count)
{
    if (count == fixedCols())
        return;
    cells->setFixed(count, fixedRows());
    // The old current cell may now be a title, which can never be current, so the selection starts
    // again at the first cell that is not fixed.
    resetCurrentToTopLeft();
    relayout();
}

int StringGrid::fixedRows() const
{
    return cells->fixedRows();
}

void StringGrid::setFixedRows(int count)
{
    if (count == fixedRows())
        return;
    cells->setFixed(fixedCols(), count);
    resetCurrentToTopLeft();
    relayout();
}

void StringGrid::setRangeSelect(bool on)
{
    rangeSelectOn = on;
    setSelectionMode(on ? ContiguousSelection : SingleSelection);
    // Without range selection the anchor has to equal the current cell: with the anchor at (1, 1)
    // and the current cell at (3, 4), only (3, 4) stays selected.
    if (!on)
        anchor = current;
    afterSelectionMoved();
}

void StringGrid::setEditingEnabled(bool on)
{
    editingOn = on;
    // Switching editing on also makes up for a setAlwaysShowEditor(true) that came while it was
    // off.
    if (!on)
        closeEditor();
    else if (alwaysShowEditorOn)
        openEditor(EditorStart::SelectAll);
}

void StringGrid::setAlwaysShowEditor(bool on)
{
    // Switching this off leaves an open editor alone; it then closes on the usual occasions.
    alwaysShowEditorOn = on;
    if (on)
        openEditor(EditorStart::SelectAll);
}

void StringGrid::setDrawFocusSelected(bool on)
{
    drawFocusSelectedOn = on;
    viewport()->update();
}

Qt::Alignment StringGrid::columnAlignment(int col) const
{
    return cells->columnAlignment(col);
}

void StringGrid::setColumnAlignment(int col, Qt::Alignment alignment)
{
    cells->setColumnAlignment(col, alignment);
    if (isEditing() && editedCell.x() == col)
        configureEditorForColumn();
}

bool StringGrid::columnInputMethod(int col) const
{
    // The check must come first, since the vector's operator[] does not test its index.
    checkCol(col);
    return japaneseInput[static_cast<std::size_t>(col)];
}

void StringGrid::setColumnInputMethod(int col, bool japanese)
{
    checkCol(col);
    japaneseInput[static_cast<std::size_t>(col)] = japanese;
    // The grid and the editor are updated separately: a composition can start in the current cell
    // with no editor open, and an open editor has settings of its own.
    if (col == current.x())
        updateInputMethod();
    if (isEditing() && editedCell.x() == col)
        configureEditorForColumn();
}

bool StringGrid::autoNumbering() const
{
    return cells->autoNumbering();
}

void StringGrid::setAutoNumbering(bool on)
{
    cells->setAutoNumbering(on);
}

void StringGrid::setGreyedRows(const QList<int>& rows)
{
    if (rows == greyed)
        return;
    greyed = rows;
    viewport()->update();
}

void StringGrid::setStrikeColumn(int col)
{
    struckColumn = col;
    viewport()->update();
}

// Only asks the source model for the change; sizes and current cell follow from its signals. Going
// from 5 to 3 columns calls removeColumns(3, 2), from 5 to 8 rows insertRows(5, 3). Columns are
// removed before the rows change and added after, so new rows are made at the smaller width.
void StringGrid::resizeModel(int cols, int rows)
{
    QAbstractItemModel* const model = cellModel();
    const int oldCols = colCount();
    const int oldRows = rowCount();
    if (cols < oldCols)
        model->removeColumns(cols, oldCols - cols);
    if (rows < oldRows)
        model->removeRows(rows, oldRows - rows);
    else if (rows > oldRows)
        model->insertRows(oldRows, rows - oldRows);
    if (cols > oldCols)
        model->insertColumns(oldCols, cols - oldCols);
}

// Listens to the presentation, not the source, so this is done once and outlasts every setModel().
// The signals come after the change, when the counts are already the new ones.
void StringGrid::followModel()
{
    connect(cells, &QAbstractItemModel::dataChanged, this, &StringGrid::cellsChanged);
    connect(cells, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { rowsArrived(first, last); });
    connect(cells, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { rowsLeft(first, last); });
    connect(cells, &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex&, int first, int last) { columnsArrived(first, last); });
    connect(cells, &QAbstractItemModel::columnsRemoved, this,
            [this](const QModelIndex&, int first, int last) { columnsLeft(first, last); });
    connect(cells, &QAbstractItemModel::modelReset, this, &StringGrid::modelReplaced);
    // A new layout names no range of moved rows or columns, so it is treated like a reset.
    connect(cells, &QAbstractItemModel::layoutChanged, this, &StringGrid::modelReplaced);
}

void StringGrid::rowsArrived(int first, int last)
{
    // Both ends are inclusive: first 5 and last 7 insert three heights before the old entry 5.
    heights.insert(heights.begin() + first, static_cast<std::size_t>(last - first + 1),
                   defaultCellHeight);
    shapeChanged();
}

void StringGrid::rowsLeft(int first, int last)
{
    // The + 1 turns the inclusive last row into the exclusive end erase() expects: 3 to 4 erases
    // two entries.
    heights.erase(heights.begin() + first, heights.begin() + last + 1);
    shapeChanged();
}

void StringGrid::columnsArrived(int first, int last)
{
    const auto count = static_cast<std::size_t>(last - first + 1);
    widths.insert(widths.begin() + first, count, defaultCellWidth);
    // Kept in step with widths, as both are indexed by column; new columns start with the input
    // method on.
    japaneseInput.insert(japaneseInput.begin() + first, count, true);
    shapeChanged();
}

void StringGrid::columnsLeft(int first, int last)
{
    widths.erase(widths.begin() + first, widths.begin() + last + 1);
    japaneseInput.erase(japaneseInput.begin() + first, japaneseInput.begin() + last + 1);
    shapeChanged();
}

// Callers adjust the size vectors first. The cached row tops are dropped before anything else, so
// that neither the clamping nor the new layout can work from the old heights.
void StringGrid::shapeChanged()
{
    rowTops.clear();
    clampCurrentToTable();
    relayout();
}

void StringGrid::modelReplaced()
{
    // Sizes stay with the columns and rows that are still there; new ones come at the default.
    widths.resize(static_cast<std::size_t>(colCount()), defaultCellWidth);
    japaneseInput.resize(static_cast<std::size_t>(colCount()), true);
    heights.resize(static_cast<std::size_t>(rowCount()), defaultCellHeight);
    rowTops.clear();
    // After a reset the old position may stand for a different cell, so it is not merely clamped
    // as in shapeChanged().
    resetCurrentToTopLeft();
    relayout();
}

// Accepts 0 to colCount() - 1, fixed columns included; whether a cell may be current is for
// checkSelectable() to decide.
void StringGrid::checkCol(int col) const
{
    if (col < 0 || col >= colCount())
        throw AppError::rangeCheck();
}

void StringGrid::checkRow(int row) const
{
    if (row < 0 || row >= rowCount())
        throw AppError::rangeCheck();
}
