/*
 * Draws a table of text cells whose leading columns and rows stay put while the rest scrolls.
 * Texts, alignments and the fixed counts are kept by the model; widths, heights and input method
 * flags are kept here, in vectors that must stay as long as the model's column and row counts. A
 * change of size therefore goes to the model first, then to the vectors, then to the current cell
 * and the layout. Painting replaces the table view's own and splits the viewport into four bands
 * along the edges of the fixed cells.
 */
#include "platform/StringGrid.h"

#include "platform/AppError.h"
#include "platform/MessageBoxes.h"
#include "platform/StringGridEditor.h"
#include "platform/StringGridModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace {

constexpr int textMargin = 2;

} // namespace

// Answers the editor's questions and takes its keys on behalf of the grid. It holds a plain
// reference, so it must not be used once the grid is gone; the grid owns it through editorHost.
class StringGrid::EditorHost final : public StringGridEditor::Host
{
public:
    explicit EditorHost(StringGrid& grid) : grid(grid) {}

    bool tabMovesBetweenCells() const override { return grid.tabKeyNavigation(); }
    void editorKeyPressed(QKeyEvent* event) override { grid.handleKey(event); }

private:
    StringGrid& grid;
};

// Members initialise in the order the class declares them, so cells must be declared before the
// three vectors, whose lengths are read from it.
StringGrid::StringGrid(QWidget* parent)
    : QTableView(parent), cells(new StringGridModel(this)),
      editorHost(std::make_unique<EditorHost>(*this)), editor(nullptr),
      widths(static_cast<std::size_t>(cells->columnCount()), defaultCellWidth),
      heights(static_cast<std::size_t>(cells->rowCount()), defaultCellHeight),
      japaneseInput(static_cast<std::size_t>(cells->columnCount()), true)
{
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->hide();
        // Lets a section shrink to nothing; otherwise the style's minimum would widen narrow
        // columns and low rows.
        header->setMinimumSectionSize(0);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    // Per-pixel scrolling makes the scroll bar values pixel offsets, which is how the painting
    // code subtracts them.
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    setEditTriggers(NoEditTriggers);
    setAutoScroll(false);
    setSelectionMode(SingleSelection);
    setWordWrap(false);
    setModel(cells);

    // A child of the viewport, so it shares the coordinates the cells are painted in and lies
    // above them. Until this line editor is null.
    editor = new StringGridEditor(*editorHost, viewport());
    connect(editor, &QLineEdit::textChanged, this, &StringGrid::editorTextChanged);
    connect(cells, &QAbstractItemModel::dataChanged, this, &StringGrid::cellsChanged);
    focusTracking = connect(qApp, &QApplication::focusChanged, this,
                            [this](QWidget*, QWidget* now) { trackFocus(now); });

    // Set through the public setters so that model, vectors and layout agree from the start: 5 by
    // 5 cells with one fixed column and one fixed row.
    setColCount(5);
    setRowCount(5);
    setFixedCols(1);
    setFixedRows(1);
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

// A count below 1 becomes 1, so the table always keeps a column. Shrinking forgets the settings of
// the dropped columns: going from 5 to 3 and back to 5 gives columns 3 and 4 the default width and
// Japanese input again.
void StringGrid::setColCount(int count)
{
    count = qMax(count, 1);
    if (count == colCount())
        return;
    cells->resize(count, rowCount());
    widths.resize(static_cast<std::size_t>(count), defaultCellWidth);
    japaneseInput.resize(static_cast<std::size_t>(count), true);
    // Comes after the model and both vectors have the new length, since the current cell is fitted
    // to the new table.
    clampCurrentToTable();
    relayout();
}

int StringGrid::rowCount() const
{
    return cells->rowCount();
}

// Works like setColCount, but rows carry only a height, so one vector follows the model.
void StringGrid::setRowCount(int count)
{
    count = qMax(count, 1);
    if (count == rowCount())
        return;
    cells->resize(colCount(), count);
    heights.resize(static_cast<std::size_t>(count), defaultCellHeight);
    clampCurrentToTable();
    relayout();
}

int StringGrid::fixedCols() const
{
    return cells->fixedCols();
}

// The model takes both fixed counts together, so the row count is passed back unchanged. The
// current cell is reset because the border between fixed and scrolling cells has moved; an
// unchanged count returns early and leaves it alone.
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

// The same palette role that paintCell fills fixed cells with, so the two cannot differ.
QColor StringGrid::fixedColor() const
{
    return palette().color(QPalette::Button);
}

void StringGrid::setRangeSelect(bool on)
{
    rangeSelectOn = on;
    setSelectionMode(on ? ContiguousSelection : SingleSelection);
    // With ranges off, the anchor joins the current cell, which collapses a selected range to that
    // one cell.
    if (!on)
        anchor = current;
    afterSelectionMoved();
}

// Switching off closes the editor at once. Switching on opens it only when it is meant to be shown
// permanently.
void StringGrid::setEditingEnabled(bool on)
{
    editingOn = on;
    if (!on)
        closeEditor();
    else if (alwaysShowEditorOn)
        openEditor(EditorStart::SelectAll);
}

// Switching this off does not close an editor that is already open.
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
    // An open editor has its own settings, so it must be configured again when its column changes.
    if (isEditing() && editedCell.x() == col)
        configureEditorForColumn();
}

bool StringGrid::columnInputMethod(int col) const
{
    checkCol(col);
    return japaneseInput[static_cast<std::size_t>(col)];
}

// The flag has two users that are updated separately: the input method state for the current
// column, and the editor if it is open over this column. Either may apply without the other.
void StringGrid::setColumnInputMethod(int col, bool japanese)
{
    checkCol(col);
    japaneseInput[static_cast<std::size_t>(col)] = japanese;
    if (col == current.x())
        updateInputMethod();
    if (isEditing() && editedCell.x() == col)
        configureEditorForColumn();
}

bool StringGrid::fixAutoNum() const
{
    return cells->fixAutoNum();
}

void StringGrid::setFixAutoNum(bool on)
{
    cells->setFixAutoNum(on);
}

void StringGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect dirty = event->rect();

    // Everything of the table not covered by a cell is grid line.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The style hint packs the colour into an int, hence the cast back to QRgb.
    const QColor lineColor = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const int tableRight = colLeft(colCount()) - horizontalScrollBar()->value();
    const int tableBottom = rowTop(rowCount()) - verticalScrollBar()->value();
    // The lines are never drawn one by one: this fill shows through the gaps the cells leave.
    // Beyond the last column and row the viewport's background stays.
    painter.fillRect(QRect(0, 0, tableRight, tableBottom) & dirty, lineColor);

    const int pinnedRight = pinnedWidth();
    const int pinnedBottom = pinnedHeight();
    const int width = viewport()->width();
    const int height = viewport()->height();
    const int lastCol = colCount() - 1;
    const int lastRow = rowCount() - 1;
    // The corner, the fixed rows, the fixed columns and the scrolling body, in that order. Each is
    // clipped to its own area, so scrolled cells cannot paint over fixed ones.
    paintBand(painter, QRect(0, 0, pinnedRight, pinnedBottom), dirty, 0, fixedCols() - 1, 0,
              fixedRows() - 1);
    paintBand(painter, QRect(pinnedRight, 0, width - pinnedRight, pinnedBottom), dirty, fixedCols(),
              lastCol, 0, fixedRows() - 1);
    paintBand(painter, QRect(0, pinnedBottom, pinnedRight, height - pinnedBottom), dirty, 0,
              fixedCols() - 1, fixedRows(), lastRow);
    paintBand(painter, QRect(pinnedRight, pinnedBottom, width - pinnedRight, height - pinnedBottom),
              dirty, fixedCols(), lastCol, fixedRows(), lastRow);
}

void StringGrid::paintBand(QPainter& painter, const QRect& area, const QRect& dirty, int firstCol,
                           int lastCol, int firstRow, int lastRow) const
{
    const QRect clip = area & dirty;
    // Without fixed columns lastCol arrives as -1 for the left bands, and they end here; missing
    // fixed rows work the same way.
    if (clip.isEmpty() || firstCol > lastCol || firstRow > lastRow)
        return;
    painter.setClipRect(clip);
    // A band lies wholly on one side of the fixed border, so its first column and row decide the
    // scroll offset for all its cells.
    const int scrollX = firstCol >= fixedCols() ? horizontalScrollBar()->value() : 0;
    const int scrollY = firstRow >= fixedRows() ? verticalScrollBar()->value() : 0;
    const int firstTop = rowTop(firstRow) - scrollY;
    int left = colLeft(firstCol) - scrollX;
    for (int c = firstCol; c <= lastCol && left <= clip.right(); ++c) {
        const int width = widths[static_cast<std::size_t>(c)];
        // Columns left of the clip are not painted but still advance left, as the position is a
        // running sum. The loop ends at the first column beyond the clip.
        if (left + width >= clip.left()) {
            int top = firstTop;
            for (int r = firstRow; r <= lastRow && top <= clip.bottom(); ++r) {
                const int height = heights[static_cast<std::size_t>(r)];
                if (top + height >= clip.top())
                    paintCell(painter, QPoint(c, r), QRect(left, top, width, height));
                top += height + lineWidth;
            }
        }
        left += width + lineWidth;
    }
}

// Fixed colours win over the highlight. The focused cell counts as highlighted only when
// drawFocusSelectedOn is set; otherwise it keeps the normal colours and just gets the dotted
// frame.
void StringGrid::paintCell(QPainter& painter, QPoint cell, const QRect& rect) const
{
    const bool fixed = cells->isFixed(cell.x(), cell.y());
    const bool focused = cell == current && hasFocusInside();
    const bool highlighted =
        !fixed && selection().contains(cell) && (!focused || drawFocusSelectedOn);
    const QPalette::ColorRole background = fixed         ? QPalette::Button
                                           : highlighted ? QPalette::Highlight
                                                         : QPalette::Base;
    const QPalette::ColorRole foreground = fixed         ? QPalette::ButtonText
                                           : highlighted ? QPalette::HighlightedText
                                                         : QPalette::Text;
    const QPalette& colors = palette();
    painter.fillRect(rect, colors.color(background));

    const QString text = cells->displayText(cell.x(), cell.y());
    if (!text.isEmpty()) {
        const Qt::Alignment alignment = cells->alignment(cell.x(), cell.y());
        QRect textRect = rect;
        // Only the side the text leans on gets a margin; centred text uses the full width.
        if (alignment & Qt::AlignLeft)
            textRect.setLeft(rect.left() + textMargin);
        else if (alignment & Qt::AlignRight)
            textRect.setRight(rect.right() - textMargin);
        painter.setPen(colors.color(foreground));
        painter.drawText(textRect, static_cast<int>(alignment) | Qt::TextSingleLine, text);
    }

    if (focused) {
        painter.setPen(QPen(colors.color(foreground), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // An outline drawn with a one-pixel pen is a pixel larger than its rectangle: a cell 20
        // wide would get a frame 21 wide and spill onto the grid line.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

// Guards the per-column vectors, which are indexed without a check of their own. With 5 columns, 4
// passes while 5 and -1 throw.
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
