// StringGrid construction, its cells, the row, column and fixed counts, and its options.

#include "ui/widgets/StringGrid.h"

#include "core/system/AppError.h"
#include "ui/widgets/StringGridEditor.h"
#include "ui/widgets/StringGridModel.h"

#include <QApplication>
#include <QHeaderView>

class StringGrid::EditorHost final : public StringGridEditor::Host
{
public:
    explicit EditorHost(StringGrid& grid) : grid(grid) {}

    bool tabMovesBetweenCells() const override { return grid.tabKeyNavigation(); }
    void editorKeyPressed(QKeyEvent* event) override { grid.handleKey(event); }

private:
    StringGrid& grid;
};

StringGrid::StringGrid(QWidget* parent)
    : QTableView(parent), cells(new StringGridModel(this)),
      editorHost(std::make_unique<EditorHost>(*this)), editor(nullptr),
      widths(static_cast<std::size_t>(cells->columnCount()), defaultCellWidth),
      heights(static_cast<std::size_t>(cells->rowCount()), defaultCellHeight),
      japaneseInput(static_cast<std::size_t>(cells->columnCount()), true)
{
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
    setModel(cells);

    connect(cells, &QAbstractItemModel::dataChanged, this, &StringGrid::cellsChanged);
    focusTracking = connect(qApp, &QApplication::focusChanged, this,
                            [this](QWidget*, QWidget* now) { trackFocus(now); });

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
    editor = new StringGridEditor(*editorHost, viewport());
    connect(editor, &QLineEdit::textChanged, this, &StringGrid::editorTextChanged);
}

StringGrid::~StringGrid()
{
    // Deleting the children may move the focus; this object is no longer there to hear it.
    disconnect(focusTracking);
}

QString StringGrid::cell(int col, int row) const
{
    return cells->cell(col, row);
}

void StringGrid::setCell(int col, int row, const QString& text)
{
    cells->setCell(col, row, text);
}

int StringGrid::colCount() const
{
    return cells->columnCount();
}

void StringGrid::setColCount(int count)
{
    count = qMax(count, 1);
    if (count == colCount())
        return;
    cells->resize(count, rowCount());
    widths.resize(static_cast<std::size_t>(count), defaultCellWidth);
    japaneseInput.resize(static_cast<std::size_t>(count), true);
    clampCurrentToTable();
    relayout();
}

int StringGrid::rowCount() const
{
    return cells->rowCount();
}

void StringGrid::setRowCount(int count)
{
    count = qMax(count, 1);
    if (count == rowCount())
        return;
    cells->resize(colCount(), count);
    heights.resize(static_cast<std::size_t>(count), defaultCellHeight);
    rowTops.clear();
    clampCurrentToTable();
    relayout();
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
    if (!on)
        anchor = current;
    afterSelectionMoved();
}

void StringGrid::setEditingEnabled(bool on)
{
    editingOn = on;
    if (!on)
        closeEditor();
    else if (alwaysShowEditorOn)
        openEditor(EditorStart::SelectAll);
}

void StringGrid::setAlwaysShowEditor(bool on)
{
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
    checkCol(col);
    return japaneseInput[static_cast<std::size_t>(col)];
}

void StringGrid::setColumnInputMethod(int col, bool japanese)
{
    checkCol(col);
    japaneseInput[static_cast<std::size_t>(col)] = japanese;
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
