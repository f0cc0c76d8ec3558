// StringGrid geometry: cell sizes and rectangles, hit tests, scrolling, the fixed cells' layout.

#include "ui/widgets/StringGrid.h"

#include "ui/widgets/StringGridPresentation.h"

#include <QHeaderView>
#include <QScrollBar>

namespace {

// The index of the cell whose stretch (the cell and the grid line after it) holds the position
// of the unscrolled cell area, or -1 beyond the last one. The leading line goes with the first
// cell.
int slotAt(const std::vector<int>& sizes, int line, int position)
{
    if (position < 0 || sizes.empty())
        return -1;
    int end = line;
    if (position < end)
        return 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        end += sizes[i] + line;
        if (position < end)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

int StringGrid::colWidth(int col) const
{
    checkCol(col);
    return widths[static_cast<std::size_t>(col)];
}

void StringGrid::setColWidth(int col, int width)
{
    checkCol(col);
    widths[static_cast<std::size_t>(col)] = qMax(width, 0);
    relayout();
}

int StringGrid::rowHeight(int row) const
{
    checkRow(row);
    return heights[static_cast<std::size_t>(row)];
}

void StringGrid::setRowHeight(int row, int height)
{
    checkRow(row);
    heights[static_cast<std::size_t>(row)] = qMax(height, 0);
    rowTops.clear();
    relayout();
}

int StringGrid::contentWidth() const
{
    return colLeft(colCount()) + 2 * frameWidth();
}

QRect StringGrid::visualRect(const QModelIndex& index) const
{
    // The model may announce rows or columns before the sizes here have followed.
    if (!index.isValid() || index.column() >= static_cast<int>(widths.size()) ||
        index.row() >= static_cast<int>(heights.size()))
        return {};
    return cellRect(QPoint(index.column(), index.row()));
}

QModelIndex StringGrid::indexAt(const QPoint& point) const
{
    const QPoint cell = cellAt(point);
    if (cell.x() < 0)
        return {};
    return cells->index(cell.y(), cell.x());
}

void StringGrid::scrollTo(const QModelIndex& index, ScrollHint)
{
    if (index.isValid())
        scrollToCell(QPoint(index.column(), index.row()));
}

int StringGrid::colLeft(int col) const
{
    int left = lineWidth;
    for (int c = 0; c < col; ++c)
        left += widths[static_cast<std::size_t>(c)] + lineWidth;
    return left;
}

int StringGrid::rowTop(int row) const
{
    if (rowTops.empty()) { // cleared by whatever changes the rows' heights or their count
        rowTops.resize(heights.size() + 1);
        int top = lineWidth;
        for (std::size_t r = 0; r < heights.size(); ++r) {
            rowTops[r] = top;
            top += heights[r] + lineWidth;
        }
        rowTops[heights.size()] = top;
    }
    return rowTops[static_cast<std::size_t>(row)];
}

QRect StringGrid::cellRect(QPoint cell) const
{
    const int x =
        colLeft(cell.x()) - (cell.x() >= fixedCols() ? horizontalScrollBar()->value() : 0);
    const int y = rowTop(cell.y()) - (cell.y() >= fixedRows() ? verticalScrollBar()->value() : 0);
    return QRect(x, y, widths[static_cast<std::size_t>(cell.x())],
                 heights[static_cast<std::size_t>(cell.y())]);
}

QRect StringGrid::scrollingArea() const
{
    const int left = pinnedWidth();
    const int top = pinnedHeight();
    return QRect(left, top, viewport()->width() - left, viewport()->height() - top);
}

QPoint StringGrid::cellAt(QPoint position) const
{
    const auto unscrolled = [](int coordinate, int fixedCount, int pinnedExtent, int scroll) {
        return fixedCount > 0 && coordinate < pinnedExtent ? coordinate : coordinate + scroll;
    };
    const int col = slotAt(
        widths, lineWidth,
        unscrolled(position.x(), fixedCols(), pinnedWidth(), horizontalScrollBar()->value()));
    const int row =
        slotAt(heights, lineWidth,
               unscrolled(position.y(), fixedRows(), pinnedHeight(), verticalScrollBar()->value()));
    if (col < 0 || row < 0)
        return {-1, -1};
    return {col, row};
}

QPoint StringGrid::nearestCellForDrag(QPoint position) const
{
    // Above or left of the scrolling cells means the cell just hidden there, so that moving
    // the mouse out there brings in one cell after another; beyond the last means the last.
    const QRect area = scrollingArea();
    const auto nearest = [](const std::vector<int>& sizes, int coordinate, int areaStart,
                            int scroll, int fixedCount) {
        const int unscrolled = (coordinate < areaStart ? areaStart - 1 : coordinate) + scroll;
        const int found = slotAt(sizes, lineWidth, unscrolled);
        const int index = found < 0 ? static_cast<int>(sizes.size()) - 1 : found;
        return qMax(index, fixedCount);
    };
    return {nearest(widths, position.x(), area.left(), horizontalScrollBar()->value(), fixedCols()),
            nearest(heights, position.y(), area.top(), verticalScrollBar()->value(), fixedRows())};
}

int StringGrid::pageRows() const
{
    return qMax(1, (viewport()->height() - pinnedHeight()) / (defaultCellHeight + lineWidth));
}

void StringGrid::scrollToCell(QPoint cell)
{
    // Between the value that puts the cell right after the fixed cells and the one that puts
    // its far grid line at the viewport's edge, whichever moves least.
    const auto bringIntoView = [](QScrollBar* bar, int cellStart, int cellEnd, int pinnedExtent,
                                  int viewportExtent) {
        const int leastToShowStart = cellStart - pinnedExtent;
        const int leastToShowEnd = cellEnd - viewportExtent;
        if (bar->value() > leastToShowStart)
            bar->setValue(leastToShowStart);
        else if (bar->value() < leastToShowEnd)
            bar->setValue(qMin(leastToShowStart, leastToShowEnd));
    };
    if (cell.x() >= fixedCols()) {
        const int left = colLeft(cell.x());
        bringIntoView(horizontalScrollBar(), left,
                      left + widths[static_cast<std::size_t>(cell.x())] + lineWidth, pinnedWidth(),
                      viewport()->width());
    }
    if (cell.y() >= fixedRows()) {
        const int top = rowTop(cell.y());
        bringIntoView(verticalScrollBar(), top,
                      top + heights[static_cast<std::size_t>(cell.y())] + lineWidth, pinnedHeight(),
                      viewport()->height());
    }
}

void StringGrid::syncSections()
{
    // The hidden headers measure the scrolling range; the leading grid line is counted in
    // the first section.
    const auto sync = [](QHeaderView* header, const std::vector<int>& sizes) {
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const int lines = i == 0 ? 2 * lineWidth : lineWidth;
            const int logical = static_cast<int>(i);
            if (header->sectionSize(logical) != sizes[i] + lines)
                header->resizeSection(logical, sizes[i] + lines);
        }
    };
    sync(horizontalHeader(), widths);
    sync(verticalHeader(), heights);
}

void StringGrid::relayout()
{
    syncSections();
    updateGeometries();
    viewport()->update();
}

void StringGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeEditor();
}

void StringGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The fixed cells stay where they are, so a plain shift of the picture would not do.
    viewport()->update();
    placeEditor();
}

void StringGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    scrollToCell(current);
}
