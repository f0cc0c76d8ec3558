#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringTokenizer>
#include <QStringView>

// The plain text that the grid exchanges with other programs through the clipboard: one line
// per row, the cells of a line separated by TAB, no quoting or escaping.
//
// Reading: CR LF, a CR alone and an LF alone each end a line (other programs here end their
// lines with LF alone). Text after the last line end is not a line and is dropped, so a text
// without any line end has no lines. Within a line every TAB separates two cells, so an empty
// line is a line of one empty cell.
namespace ClipboardText {

// Rows of cells, top row first; each row holds its cells from left to right.
using CellBlock = QList<QStringList>;

// One line per row, its cells joined by TAB, each line (the last one too) ended by CR LF. An
// empty block gives an empty text.
QString format(const CellBlock& rows);

// The lines of a text, without their line ends, as views into the text.
QList<QStringView> splitLines(QStringView text);

// The cells of one line, left to right, as views into it; read lazily, without a list:
// for (QStringView cell : cellsOf(line)).
inline auto cellsOf(QStringView line)
{
    return qTokenize(line, u'\t', Qt::KeepEmptyParts);
}

// The lines of a text, each split into its cells, as texts of their own.
CellBlock parse(QStringView text);

} // namespace ClipboardText
