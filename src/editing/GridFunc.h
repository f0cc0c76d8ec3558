#pragma once

class StringGrid;

// The Edit menu's work on whole cells of a grid, through the clipboard's plain text. Each acts
// on the grid it is given and knows nothing of rosters.

// Puts the selected cells on the clipboard as text, replacing what it held.
void GridCopy(const StringGrid& grid);
// Empties every selected cell; the grid keeps its shape.
void GridDelete(StringGrid& grid);
// GridCopy, then GridDelete, on the same selection.
void GridCut(StringGrid& grid);
// Writes the clipboard's text into the grid as a block whose top-left corner is the current
// cell (the selection plays no part). Cells right of the last column are dropped; rows are added
// at the bottom so that one row always follows the last pasted line. No text, no line end:
// nothing changes.
void GridPaste(StringGrid& grid);
