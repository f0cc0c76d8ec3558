// StringGrid current cell and selection: moves the select-cell handler may refuse, the anchor.

#include "ui/widgets/StringGrid.h"

#include "core/system/AppError.h"
#include "ui/widgets/StringGridPresentation.h"

#include <QItemSelectionModel>
#include <QScrollBar>

#include <algorithm>

void StringGrid::setCol(int col)
{
    const QPoint target(col, row());
    checkSelectable(target);
    // Setting the column it already has leaves a selected range alone; a move would draw the
    // anchor in to the current cell.
    if (target != current)
        moveCurrent(target, true);
}

void StringGrid::setRow(int row)
{
    const QPoint target(col(), row);
    checkSelectable(target);
    if (target != current)
        moveCurrent(target, true);
}

QRect StringGrid::selection() const
{
    // Both corners are cells inside the selection: anchor (4, 1) and current (2, 3) give columns 2
    // to 4 and rows 1 to 3.
    return QRect(QPoint(qMin(anchor.x(), current.x()), qMin(anchor.y(), current.y())),
                 QPoint(qMax(anchor.x(), current.x()), qMax(anchor.y(), current.y())));
}

void StringGrid::setSelection(const QRect& cellsToSelect)
{
    // QRect::normalized() would treat the corners as pixel edges; these are cells.
    const QRect area(QPoint(qMin(cellsToSelect.left(), cellsToSelect.right()),
                            qMin(cellsToSelect.top(), cellsToSelect.bottom())),
                     QPoint(qMax(cellsToSelect.left(), cellsToSelect.right()),
                            qMax(cellsToSelect.top(), cellsToSelect.bottom())));
    // The selectable cells form one rectangle, so two good corners vouch for every cell between
    // them. Both are checked before anything moves.
    checkSelectable(area.topLeft());
    checkSelectable(area.bottomRight());
    // The bottom right corner becomes the current cell. If the handler refuses, the old anchor and
    // selection stay; without range selection that one cell is all that gets selected.
    if (!moveCurrent(area.bottomRight(), !rangeSelectOn))
        return;
    if (rangeSelectOn) {
        // The move has already shown a selection from the old anchor, so the item view must be
        // told again.
        anchor = area.topLeft();
        afterSelectionMoved();
    }
}

void StringGrid::setSelectCellHandler(SelectCellHandler handler)
{
    selectCellHandler = std::move(handler);
}

bool StringGrid::isSelectable(QPoint cell) const
{
    return cell.x() >= fixedCols() && cell.x() < colCount() && cell.y() >= fixedRows() &&
           cell.y() < rowCount();
}

QPoint StringGrid::clampedToSelectable(QPoint cell) const
{
    // qBound, unlike std::clamp, has an answer for a model without rows or columns.
    return {qBound(fixedCols(), cell.x(), colCount() - 1),
            qBound(fixedRows(), cell.y(), rowCount() - 1)};
}

void StringGrid::checkSelectable(QPoint cell) const
{
    if (!isSelectable(cell))
        throw AppError::rangeCheck();
}

bool StringGrid::askSelectCell(QPoint cell)
{
    // Starts as true, so a handler that leaves it alone, or no handler, allows the move.
    bool canSelect = true;
    if (selectCellHandler)
        selectCellHandler(cell.x(), cell.y(), canSelect);
    return canSelect;
}

bool StringGrid::moveCurrent(QPoint to, bool moveAnchor)
{
    // A move to the current cell does not ask the handler or close the editor, but it can still
    // collapse a range to that cell below.
    if (to != current) {
        // The handler may also reshape the grid; the target must still be there afterwards.
        if (!askSelectCell(to) || !isSelectable(to))
            return false;
        closeEditor();
        current = to;
    }
    // Without range selection the anchor always follows, which keeps the selection at one cell.
    if (moveAnchor || !rangeSelectOn)
        anchor = current;
    scrollToCell(current);
    afterSelectionMoved();
    if (alwaysShowEditorOn)
        openEditor(EditorStart::SelectAll);
    return true;
}

bool StringGrid::moveBy(int cols, int rows, bool extend)
{
    // Moves stop at the edge: in 10 rows, 5 down from row 8 gives 13, held to 9. From row 9
    // nothing changes, and the handler is not asked.
    const QPoint target = clampedToSelectable(current + QPoint(cols, rows));
    if (target == current)
        return false;
    return moveCurrent(target, !(extend && rangeSelectOn));
}

bool StringGrid::tabTo(bool forward)
{
    // Row by row through the non-fixed cells, wrapping from the last to the first.
    QPoint next = current;
    if (forward) {
        // With 4 columns, 3 rows and one of each fixed, (3, 1) goes to (1, 2), and the last cell
        // (3, 2) wraps to (1, 1).
        next.rx() += 1;
        if (next.x() >= colCount()) {
            next = QPoint(fixedCols(), next.y() + 1);
            if (next.y() >= rowCount())
                next.setY(fixedRows());
        }
    } else {
        // The mirror image: in the same grid (1, 2) goes back to (3, 1), and (1, 1) wraps to (3,
        // 2).
        next.rx() -= 1;
        if (next.x() < fixedCols()) {
            next = QPoint(colCount() - 1, next.y() - 1);
            if (next.y() < fixedRows())
                next.setY(rowCount() - 1);
        }
    }
    // With a single selectable cell the wrap ends where it began.
    if (next == current)
        return false;
    return moveCurrent(next, true);
}

void StringGrid::setAnchor(QPoint cell)
{
    // Only a grid that selects ranges and is not editing moves the anchor on its own.
    if (!rangeSelectOn || editingOn) {
        moveCurrent(cell, true);
        return;
    }
    if (cell == anchor)
        return;
    // The current cell stays, so the handler is not asked; the view scrolls to the anchor, the end
    // that moved.
    anchor = cell;
    scrollToCell(anchor);
    afterSelectionMoved();
}

void StringGrid::afterSelectionMoved()
{
    const QRect selected = selection();
    QItemSelectionModel* model = selectionModel();
    // Points hold column and row, while index() takes row first. NoUpdate moves only the current
    // index; the selection is then replaced as a whole, so no cell of the old range remains.
    model->setCurrentIndex(cells->index(current.y(), current.x()), QItemSelectionModel::NoUpdate);
    model->select(QItemSelection(cells->index(selected.top(), selected.left()),
                                 cells->index(selected.bottom(), selected.right())),
                  QItemSelectionModel::ClearAndSelect);
    updateInputMethod();
    viewport()->update();
}

void StringGrid::resetCurrentToTopLeft()
{
    closeEditor();
    // Set directly, without asking the select-cell handler, so this move cannot be refused.
    current = anchor = QPoint(fixedCols(), fixedRows());
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    afterSelectionMoved();
}

void StringGrid::clampCurrentToTable()
{
    // If 10 rows shrink to 6, a current row of 8 becomes 5. The handler has no say, and the editor
    // closes only if the current cell had to move. The anchor is clamped on its own, so a range
    // shrinks instead of collapsing.
    const QPoint clamped = clampedToSelectable(current);
    if (clamped != current)
        closeEditor();
    current = clamped;
    anchor = clampedToSelectable(anchor);
    afterSelectionMoved();
}
