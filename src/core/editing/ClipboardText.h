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
// lines with LF alone). Text after the last line end is a line too: text copied from an editor
// often has no line end after its last line. An empty text has no lines. Within a line every TAB
// separates two cells, so an empty line is a line of one empty cell.
namespace ClipboardText {

// Rows of cells, top row first; each row holds its cells from left to right.
using CellBlock = QList<QStringList>;

// One line per row, its cells joined by TAB, each line (the last one too) ended by CR LF. An
// empty block gives an empty text.
QString format(const CellBlock& rows);

// Reads the lines of a text one at a time, as views into it, without a list of them: what is
// not read costs no memory, however many lines the text holds.
class LineReader
{
public:
    explicit LineReader(QStringView text) : rest(text) {}

    // The next line without its line end; false when every line has been read.
    bool next(QStringView& line);
    // How many lines are left, counted without being read.
    qsizetype remaining() const;

private:
    QStringView rest;
};

// The cells of one line, left to right, as views into it; read lazily, without a list:
// for (QStringView cell : cellsOf(line)).
inline auto cellsOf(QStringView line)
{
    return qTokenize(line, u'\t', Qt::KeepEmptyParts);
}

// The lines of a text, each split into its cells, as texts of their own.
CellBlock parse(QStringView text);

} // namespace ClipboardText
