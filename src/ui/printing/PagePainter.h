#pragma once

struct PrintCanvas;
class StringGrid;

// Draws a grid as the printed page's ruled table, below the heading: the shaded header row and
// fixed columns, the rules, and every cell's text, placed by TableGeometry. The grid is read as
// the screen shows it: its column widths, its rows, its font and its fixed cells' shade.
void paintTable(PrintCanvas& canvas, const StringGrid& grid, bool rosterPage);
