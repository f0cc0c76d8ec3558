/*
 * Moves plain text between a grid's cells and the system clipboard, with ClipboardText formatting
 * and splitting it. Copying and clearing walk the selection rectangle, cutting runs both in turn,
 * and pasting starts at the current cell.
 */
#include "ui/editing/GridClipboard.h"

#include "core/editing/ClipboardText.h"
#include "ui/widgets/StringGrid.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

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

namespace GridClipboard {

void copy(const StringGrid& grid)
{
    QGuiApplication::clipboard()->setText(ClipboardText::format(selectedCells(grid)));
}

void clear(StringGrid& grid)
{
    grid.closeEditor();
    const QRect selected = grid.selection();
    for (int row = selected.top(); row <= selected.bottom(); ++row) {
        for (int col = selected.left(); col <= selected.right(); ++col)
            grid.setCell(col, row, QString());
    }
}

void cut(StringGrid& grid)
{
    // Closed before copying, so that text still in the editor reaches the clipboard; clear()
    // closes it too late for that.
    grid.closeEditor();
    copy(grid);
    clear(grid);
}

qsizetype paste(StringGrid& grid)
{
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return 0;
    grid.closeEditor();
    ClipboardText::LineReader lines(text);
    const int colCount = grid.colCount();
    const int firstCol = grid.col();
    QStringView line;
    // The row is tested first, so no line is read without a row to take it. With 50 rows, pasting
    // 5 lines from row 48 fills rows 48 and 49 and returns 3.
    for (int row = grid.row(); row < grid.rowCount() && lines.next(line); ++row) {
        int col = firstCol;
        for (const QStringView cell : ClipboardText::cellsOf(line)) {
            if (col >= colCount)
                break; // cells right of the last column are dropped
            grid.setCell(col++, row, cell.toString());
        }
    }
    return lines.remaining();
}

} // namespace GridClipboard
