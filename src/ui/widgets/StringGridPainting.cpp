// StringGrid painting: grid lines, shaded fixed cells, the selection, texts, the focus rectangle.

#include "ui/widgets/StringGrid.h"

#include "ui/widgets/StringGridPresentation.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

// Paints the visible table from back to front: the whole table area is filled with the line
// colour, then the cells are painted over it, and the gaps left between them are the grid lines.
// paintEvent splits the viewport into four bands: the fixed corner, the fixed rows, the fixed
// columns and the scrolling cells. paintBand clips to its band, so that scrolled cells cannot run
// into the fixed ones, and calls paintCell for the cells that reach the area to be repainted.
constexpr int textMargin = 2;

} // namespace

QColor StringGrid::fixedColor() const
{
    return palette().color(QPalette::Button);
}

void StringGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect dirty = event->rect();

    // Everything of the table not covered by a cell is grid line.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor lineColor = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const int tableRight = colLeft(colCount()) - horizontalScrollBar()->value();
    const int tableBottom = rowTop(rowCount()) - verticalScrollBar()->value();
    painter.fillRect(QRect(0, 0, tableRight, tableBottom) & dirty, lineColor);

    const int pinnedRight = pinnedWidth();
    const int pinnedBottom = pinnedHeight();
    const int width = viewport()->width();
    const int height = viewport()->height();
    const int lastCol = colCount() - 1;
    const int lastRow = rowCount() - 1;
    // Without fixed columns the last column passed is -1, which is below the first, so paintBand()
    // returns at once; the same goes for rows.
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
    if (clip.isEmpty() || firstCol > lastCol || firstRow > lastRow)
        return;
    painter.setClipRect(clip);
    // One offset serves the whole band, because no band mixes fixed and scrolling cells.
    const int scrollX = firstCol >= fixedCols() ? horizontalScrollBar()->value() : 0;
    const int scrollY = firstRow >= fixedRows() ? verticalScrollBar()->value() : 0;
    const int firstTop = rowTop(firstRow) - scrollY;
    int left = colLeft(firstCol) - scrollX;
    // Columns before the clip are skipped but still counted into left, and the loop ends at the
    // first one beyond it. The rows below work the same way.
    for (int c = firstCol; c <= lastCol && left <= clip.right(); ++c) {
        const int width = widths[static_cast<std::size_t>(c)];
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

void StringGrid::paintCell(QPainter& painter, QPoint cell, const QRect& rect) const
{
    const bool fixed = cells->isFixed(cell.x(), cell.y());
    const bool focused = cell == current && hasFocusInside();
    // While the grid or its editor has the focus, the current cell keeps the plain colours inside
    // a selection, unless drawFocusSelectedOn is set. Without the focus it is highlighted like the
    // rest.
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
        // Only the side the text is aligned to gets the margin; centred text uses the full width.
        if (alignment & Qt::AlignLeft)
            textRect.setLeft(rect.left() + textMargin);
        else if (alignment & Qt::AlignRight)
            textRect.setRight(rect.right() - textMargin);
        const bool greyedOut = greyed.contains(cell.y());
        // Greying applies to the whole row, but a highlighted cell keeps the normal highlighted
        // text colour. The strike-out below is limited to struckColumn of such a row.
        painter.setPen(greyedOut && !highlighted ? colors.color(QPalette::Disabled, foreground)
                                                 : colors.color(foreground));
        const bool struck = greyedOut && cell.x() == struckColumn;
        if (struck) {
            QFont strikeOut = font();
            strikeOut.setStrikeOut(true);
            painter.setFont(strikeOut);
        }
        painter.drawText(textRect, static_cast<int>(alignment) | Qt::TextSingleLine, text);
        // The painter is shared by the cells that follow, which would otherwise be struck out too.
        if (struck)
            painter.setFont(font());
    }

    if (focused) {
        painter.setPen(QPen(colors.color(foreground), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // With a pen 1 wide, drawRect() covers one pixel more than the rectangle's width and
        // height, so a cell of 50 by 20 is drawn as 49 by 19 to stay off the grid lines.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}
