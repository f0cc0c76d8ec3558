#pragma once

#include <QtGlobal>

class StringGrid;

// The Edit menu's work on whole cells of a grid, through the clipboard's plain text. Each acts
// on the grid it is given and knows nothing of rosters. The commands that change cells first
// close an open cell editor, keeping what was typed, so that Esc afterwards cannot put one cell
// of their work back.
namespace GridClipboard {

// Puts the selected cells on the clipboard as text, replacing what it held.
void copy(const StringGrid& grid);
// Empties every selected cell; the grid keeps its shape.
void clear(StringGrid& grid);
// copy(), then clear(), on the same selection.
void cut(StringGrid& grid);
// Writes the clipboard's text into the grid as a block whose top-left corner is the current
// cell (the selection plays no part). The grid never grows: cells right of the last column are
// dropped, and lines below the last row are left out, unread. Returns how many lines were left
// out. No text: nothing changes.
qsizetype paste(StringGrid& grid);

} // namespace GridClipboard
