/*
 * Turns rows of cells into clipboard text and back. Reading goes in two steps, text to lines and
 * lines to cells, and both hand out views, so the source text has to outlive them. parse() copies
 * the cells out, which makes its block independent of the text.
 */
#include "editing/ClipboardText.h"

#include <algorithm>

namespace ClipboardText {

namespace {

constexpr QChar tab = u'\t';
constexpr QChar carriageReturn = u'\r';
constexpr QChar lineFeed = u'\n';

bool isLineEnd(QChar c)
{
    return c == carriageReturn || c == lineFeed;
}

} // namespace

QString format(const CellBlock& rows)
{
    qsizetype length = 0;
    for (const QStringList& row : rows) {
        for (const QString& cell : row)
            length += cell.size();
        // A row of three cells adds 2 + 2; qMax keeps a row without cells from counting -1 TABs.
        length += qMax(row.size() - 1, qsizetype(0)) + 2; // the TABs and the CR LF
    }

    QString text;
    text.reserve(length);
    for (const QStringList& row : rows) {
        for (qsizetype col = 0; col < row.size(); ++col) {
            if (col > 0)
                text += tab;
            text += row[col];
        }
        text += u"\r\n";
    }
    return text;
}

QList<QStringView> splitLines(QStringView text)
{
    QList<QStringView> lines;
    // A CR LF counts twice here, so this is an upper bound.
    lines.reserve(std::count_if(text.begin(), text.end(), isLineEnd));
    const QChar* const end = text.end();
    const QChar* lineStart = text.begin();
    for (const QChar* at = std::find_if(lineStart, end, isLineEnd); at != end;
         at = std::find_if(lineStart, end, isLineEnd)) {
        // "a\r\n\nb" gives "a" and an empty line; the b has no line end.
        lines.append(QStringView(lineStart, at));
        // The LF of a CR LF pair belongs to the same line end.
        if (*at == carriageReturn && at + 1 != end && at[1] == lineFeed)
            ++at;
        lineStart = at + 1;
    }
    return lines;
}

CellBlock parse(QStringView text)
{
    CellBlock block;
    for (const QStringView line : splitLines(text)) {
        QStringList cells;
        for (const QStringView cell : cellsOf(line))
            cells.append(cell.toString());
        block.append(cells);
    }
    return block;
}

} // namespace ClipboardText
