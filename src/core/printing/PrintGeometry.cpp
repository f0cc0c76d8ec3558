#include "core/printing/PrintGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double mmPerInch = 25.4;
constexpr double leftMarginMm = 15;
constexpr double topMarginMm = 16;
constexpr double headerBandMm = 10;
// The rows share the height as if the page had its usual 51, whatever the grid holds.
constexpr int rowsPerSheet = 51;
constexpr int frameRuleWidth = 10;
constexpr int titleRuleWidth = 5;
constexpr int cellRuleWidth = 1;
// The rules' share of a row that the characters leave free.
constexpr int characterClearance = 5;

} // namespace

qint32 Round(double value)
{
    const double below = std::floor(value);
    const double fraction = value - below;
    double rounded = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0))
        rounded = below + 1;
    return qint32(rounded);
}

PrintMetrics PrintMetrics::forResolution(int dotsPerInchX, int dotsPerInchY)
{
    PrintMetrics metrics;
    metrics.dotsPerMmX = dotsPerInchX / mmPerInch;
    metrics.dotsPerMmY = dotsPerInchY / mmPerInch;
    metrics.scale = 1.0;
    metrics.topMargin = Round(topMarginMm * metrics.dotsPerMmY * metrics.scale);
    metrics.leftMargin = Round(leftMarginMm * metrics.dotsPerMmX * metrics.scale);
    return metrics;
}

TableGeometry::TableGeometry(const PrintMetrics& metrics, QSize printableArea,
                             const PrintedGrid& grid)
    : dotsPerMmX(metrics.dotsPerMmX), dotsPerMmY(metrics.dotsPerMmY), rosterPage(grid.rosterPage),
      rows(grid.rowCount), left(metrics.leftMargin)
{
    const auto columns = int(grid.colWidths.size());
    printW = printableArea.width() - 2 * metrics.leftMargin;
    headerH = Round(headerBandMm * dotsPerMmY);
    gridW = grid.gridLineWidth * columns;
    for (int width : grid.colWidths)
        gridW += width;
    stretch = double(printW) / gridW;
    tableW = Round(gridW * stretch);
    for (int width : grid.colWidths)
        colW.append(Round(width * stretch));
    rowH = Round(double(printableArea.height() - 2 * metrics.topMargin - headerH) / rowsPerSheet);
    lineW = Round(grid.gridLineWidth * stretch);
    y0 = metrics.topMargin + headerH;
    fitRowsToTheSheet(printableArea.height());
    fixW = rosterPage ? colW.value(0) + colW.value(1) + 2 * lineW : colW.value(0) + lineW;

    // Accumulated in single precision, column by column, as the text routines take them.
    float edge = 0;
    columnEdgesMm.append(edge);
    for (int width : colW) {
        edge = float(edge + (width + lineW) / dotsPerMmX);
        columnEdgesMm.append(edge);
    }
}

// The room a grid line takes grows with the paper's width while the rows share only its
// height, so on wide paper (A3 or A4 across) the rows with their rules would run past the end
// of the sheet and the last students and the frame would be lost. There the rows are made just
// low enough for the bottom frame to end on the printable area; where the table fits, nothing
// changes.
void TableGeometry::fitRowsToTheSheet(int printableHeight)
{
    if (rows < 1)
        return;
    const int frameEnd = printableHeight - frameRuleWidth / 2;
    if (tableBottom() <= frameEnd)
        return;
    const int roomForRows = frameEnd - y0 - (rows - 1) * lineW;
    rowH = std::max(1, roomForRows / rows);
}

QRect TableGeometry::headerBand() const
{
    return QRect(left, y0, tableW, rowH + lineW);
}

QRect TableGeometry::fixedColumnsBand() const
{
    const int top = y0 + rowH + lineW;
    return QRect(left, top, fixW, tableBottom() - top);
}

// The rule above row i; the first one sits a grid line's room above the table's top.
int TableGeometry::horizontalRule(int i) const
{
    return y0 + i * rowH + (i - 1) * lineW;
}

// The rule left of column i; the last one is drawn a grid line's room further left.
int TableGeometry::verticalRule(int i) const
{
    int x = left;
    for (int col = 0; col < i; ++col)
        x += colW.at(col) + lineW;
    if (i == columnCount())
        x -= lineW;
    return x;
}

int TableGeometry::horizontalRuleWidth(int i) const
{
    if (i == 0 || i == rows)
        return frameRuleWidth;
    return i == 1 ? titleRuleWidth : cellRuleWidth;
}

int TableGeometry::verticalRuleWidth(int i) const
{
    if (i == 0 || i == columnCount())
        return frameRuleWidth;
    const int afterFixedColumns = rosterPage ? 2 : 1;
    return i == afterFixedColumns ? titleRuleWidth : cellRuleWidth;
}

CellTextBox TableGeometry::cellText(int col, int row, int textLength, int mWidth) const
{
    CellTextBox box;
    box.left = columnEdgesMm.at(col);
    box.right = columnEdgesMm.at(col + 1);
    const auto cellHeight = float((rowH - characterClearance) / dotsPerMmY);
    const auto top = float((headerH + row * rowH + (row - 2) * lineW) / dotsPerMmY);
    const auto bottom = float(top + (rowH + lineW) / dotsPerMmY);
    const double estimate = double(mWidth) * textLength * stretch / dotsPerMmX;
    box.height = shrunkTextHeight(cellHeight, double(box.right) - box.left, estimate, textLength);
    box.top = float(top + (double(bottom) - top - box.height) / 2);

    const bool titleOrFixed = col == 0 || row == 0 || (rosterPage && col == 1);
    if (titleOrFixed)
        box.placement = TextPlacement::Center;
    else
        box.placement = rosterPage ? TextPlacement::Right : TextPlacement::Left;
    return box;
}

float shrunkTextHeight(float cellHeightMm, double extentMm, double estimateMm, int textLength)
{
    if (textLength <= 0 || extentMm >= estimateMm)
        return cellHeightMm;
    return std::min(cellHeightMm, float(double(extentMm) / textLength * 2));
}
