/*
 * Paints a grid onto a print canvas as a ruled table. The grid's column widths, row count and line
 * width are first copied into a plain shape, from which one TableGeometry is built for the
 * device's size. Shading, rules and text then take their positions from that geometry, so they
 * line up. They share one painter and go on in that order, later steps over earlier ones.
 */
#include "ui/printing/PagePainter.h"

#include "core/printing/PrintText.h"
#include "core/text/ShiftJis.h"
#include "ui/widgets/StringGrid.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

PrintedGrid shapeOf(const StringGrid& grid, bool rosterPage)
{
    PrintedGrid shape;
    // One width is appended per column, so the list's length also carries the column count.
    for (int col = 0; col < grid.colCount(); ++col)
        shape.colWidths.append(grid.colWidth(col));
    shape.rowCount = grid.rowCount();
    shape.gridLineWidth = grid.gridLineWidth();
    shape.rosterPage = rosterPage;
    return shape;
}

void shade(QPainter& painter, const TableGeometry& table, const QColor& fixedColor)
{
    painter.fillRect(table.headerBand(), fixedColor);
    painter.fillRect(table.fixedColumnsBand(), fixedColor);
}

void drawRules(QPainter& painter, const TableGeometry& table)
{
    const auto penOf = [](int width) {
        QPen pen(Qt::black, width);
        pen.setCapStyle(Qt::SquareCap); // the frame's corners closed
        return pen;
    };
    // Rules bound the rows, so there is one more than there are rows: 3 rows take rules 0 to 3.
    for (int i = 0; i <= table.rowCount(); ++i) {
        painter.setPen(penOf(table.horizontalRuleWidth(i)));
        const int y = table.horizontalRule(i);
        painter.drawLine(table.tableLeft(), y, table.tableRight(), y);
    }
    for (int i = 0; i <= table.columnCount(); ++i) {
        painter.setPen(penOf(table.verticalRuleWidth(i)));
        const int x = table.verticalRule(i);
        painter.drawLine(x, table.horizontalRule(0), x, table.tableBottom());
    }
}

void drawCellText(PrintCanvas& canvas, const QString& face, const QString& text,
                  const CellTextBox& box)
{
    // Left-aligned text needs no right edge. There is no default case, so a new placement prints
    // nothing until it is added here.
    switch (box.placement) {
    case TextPlacement::Left:
        printLeftAligned(face, text, canvas, box.left, box.top, box.height);
        break;
    case TextPlacement::Center:
        printCentred(face, text, canvas, box.left, box.right, box.top, box.height);
        break;
    case TextPlacement::Right:
        printRightAligned(face, text, canvas, box.left, box.right, box.top, box.height);
        break;
    }
}

} // namespace

void paintTable(PrintCanvas& canvas, const StringGrid& grid, bool rosterPage)
{
    QPainter& painter = canvas.painter;
    const QSize printableArea(painter.device()->width(), painter.device()->height());
    const TableGeometry table(canvas.metrics, printableArea, shapeOf(grid, rosterPage));

    // The fills come first: painted after the rules, they would cover those inside the bands.
    shade(painter, table, grid.fixedColor());
    drawRules(painter, table);

    painter.setBrush(Qt::NoBrush);
    painter.setBackgroundMode(Qt::TransparentMode);
    // Replaces the wide pen left over from the last rule.
    painter.setPen(Qt::black);
    const QString face = grid.font().family();
    // The estimate of a text's width on paper counts every byte as wide as an "M" on screen.
    const int mWidth = QFontMetrics(grid.font()).horizontalAdvance(u'M');
    for (int col = 0; col < table.columnCount(); ++col) {
        for (int row = 0; row < table.rowCount(); ++row) {
            const QString text = printedCellText(rosterPage, col, row, grid.cell(col, row));
            if (text.isEmpty())
                continue; // an empty cell prints nothing
            // Length in Shift-JIS bytes, not characters: "3年" counts 1 + 2 = 3.
            const auto length = int(ShiftJis::encode(text).size());
            drawCellText(canvas, face, text, table.cellText(col, row, length, mWidth));
        }
    }
}
