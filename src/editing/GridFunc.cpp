#include "editing/GridFunc.h"

#include "editing/ClipboardText.h"
#include "platform/AppError.h"
#include "platform/Memory.h"
#include "platform/StringGrid.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// A cell's text and its share of the grid's bookkeeping, generously.
constexpr qint64 bytesPerCell = 64;

ClipboardText::CellBlock selectedCells(const StringGrid& grid)
{
    const QRect selected = grid.selection();
    ClipboardText::CellBlock rows;
    rows.reserve(selected.height());
    for (int row = selected.top(); row <= selected.bottom(); ++row) {
        QStringList cells;
        cells.reserve(selected.width());
        for (int col = selected.left(); col <= selected.right(); ++col)
            cells.append(grid.cell(col, row));
        rows.append(cells);
    }
    return rows;
}

} // namespace

void GridCopy(const StringGrid& grid)
{
    QGuiApplication::clipboard()->setText(ClipboardText::format(selectedCells(grid)));
}

void GridDelete(StringGrid& grid)
{
    const QRect selected = grid.selection();
    for (int row = selected.top(); row <= selected.bottom(); ++row) {
        for (int col = selected.left(); col <= selected.right(); ++col)
            grid.setCell(col, row, QString());
    }
}

void GridCut(StringGrid& grid)
{
    GridCopy(grid);
    GridDelete(grid);
}

void GridPaste(StringGrid& grid)
{
    const QString text = QGuiApplication::clipboard()->text();
    const QList<QStringView> lines = ClipboardText::splitLines(text);
    if (lines.isEmpty())
        return;

    const int firstCol = grid.col();
    const int firstRow = grid.row();
    // One row always follows the last pasted line. Growing once to that size ends where growing
    // after every line would, without laying the grid out again for each row.
    const qsizetype rowsNeeded = firstRow + lines.size() + 1;
    if (rowsNeeded > grid.rowCount()) {
        // A paste the memory cannot hold is refused before anything changes.
        const qint64 newCells = qint64(rowsNeeded - grid.rowCount()) * grid.colCount();
        if (!Memory::canAllocate(newCells * bytesPerCell))
            throw AppError::outOfMemory();
        grid.setRowCount(static_cast<int>(rowsNeeded));
    }

    const int colCount = grid.colCount();
    int row = firstRow;
    for (const QStringView line : lines) {
        int col = firstCol;
        for (const QStringView cell : ClipboardText::cellsOf(line)) {
            if (col >= colCount)
                break; // cells right of the last column are dropped
            grid.setCell(col++, row, cell.toString());
        }
        ++row;
    }
}
