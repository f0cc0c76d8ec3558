#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// Where the printed page puts everything, in printer dots and millimetres, as plain arithmetic
// over the printer's resolution, its printable area and the grid's shape. The painter only draws
// what these functions place, so tests can check a page for any printer without one.
//
// Dots are device pixels of the printable area, origin at its top-left corner, y downwards.
// Millimetres handed on to the text routines are single precision and measured from the margins.

// Rounds to the nearest integer, halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
qint32 Round(double value);

// The figures every print job starts from, taken from the printer it prints on.
struct PrintMetrics
{
    double dotsPerMmX = 0;
    double dotsPerMmY = 0;
    double scale = 1.0;
    qint32 leftMargin = 0; // 15 mm
    qint32 topMargin = 0;  // 16 mm

    static PrintMetrics forResolution(int dotsPerInchX, int dotsPerInchY);
};

// The grid being printed, in screen pixels.
struct PrintedGrid
{
    QList<int> colWidths;
    int rowCount = 0;
    int gridLineWidth = 1;
    bool rosterPage = true; // false for the text page
};

enum class TextPlacement { Left, Center, Right };

// Where one cell's text goes, in millimetres from the margins, and how high its characters are.
struct CellTextBox
{
    float left = 0;
    float right = 0;
    float top = 0; // of the characters, centred in the row
    float height = 0;
    TextPlacement placement = TextPlacement::Center;
};

// The ruled table below the heading. The table is stretched to the width between the side
// margins, so every on-screen pixel becomes `ratio` dots; the rows share the sheet's height as
// if there were always 51 of them, the rules between them left out of the division, unless the
// rows with their rules would then run past the end of the sheet: then they are lowered until
// the bottom frame ends on it.
class TableGeometry
{
public:
    TableGeometry(const PrintMetrics& metrics, QSize printableArea, const PrintedGrid& grid);

    int printWidth() const { return printW; }
    int headerHeight() const { return headerH; } // the 10 mm band of the heading
    int gridWidth() const { return gridW; }      // on screen, with the grid lines
    double ratio() const { return stretch; }     // printer dots per screen pixel
    int tableWidth() const { return tableW; }
    int columnWidth(int col) const { return colW.at(col); }
    int rowHeight() const { return rowH; }
    int lineWidth() const { return lineW; } // the room a grid line takes
    int tableTop() const { return y0; }
    int fixedWidth() const { return fixW; } // the shaded columns: number, or number and name
    int columnCount() const { return int(colW.size()); }
    int rowCount() const { return rows; }

    // The shaded bands: the header row, and the fixed columns below it down to the last rule.
    // Their right and bottom edges lie just outside, as a rule's line does.
    QRect headerBand() const;
    QRect fixedColumnsBand() const;

    // Rule i runs along y = horizontalRule(i) for i = 0 .. rowCount() and along
    // x = verticalRule(i) for i = 0 .. columnCount(); their pen widths are in dots and do not
    // grow with the resolution.
    int horizontalRule(int i) const;
    int verticalRule(int i) const;
    int horizontalRuleWidth(int i) const;
    int verticalRuleWidth(int i) const;
    int tableLeft() const { return left; }
    int tableRight() const { return left + tableW; }
    int tableBottom() const { return horizontalRule(rows); }

    // The cell's text box. textLength is the text's length in Shift-JIS bytes, mWidth the width
    // in screen pixels of "M" in the screen grid's font: together they estimate whether the text
    // fits its column, and a text that would not gets smaller characters.
    CellTextBox cellText(int col, int row, int textLength, int mWidth) const;

private:
    void fitRowsToTheSheet(int printableHeight);

    double dotsPerMmX;
    double dotsPerMmY;
    bool rosterPage;
    int rows;
    int left;
    int printW;
    int headerH;
    int gridW;
    double stretch;
    int tableW;
    QList<int> colW;
    int rowH;
    int lineW;
    int y0;
    int fixW;
    QList<float> columnEdgesMm; // left of column c at c, its right at c + 1
};

// The character height of a text of textLength bytes in a column extentMm wide, whose estimated
// width is estimateMm: the cell's height when it fits, else two bytes to the column's width per
// character, never higher than the cell. An empty text has the cell's height.
float shrunkTextHeight(float cellHeightMm, double extentMm, double estimateMm, int textLength);
