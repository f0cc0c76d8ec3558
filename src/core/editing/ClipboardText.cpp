#include "core/editing/ClipboardText.h"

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

bool LineReader::next(QStringView& line)
{
    if (rest.isEmpty())
        return false;
    const auto end = std::find_if(rest.begin(), rest.end(), isLineEnd);
    line = QStringView(rest.begin(), end);
    if (end == rest.end()) {
        rest = {}; // the last line, without a line end of its own
        return true;
    }
    // The LF of a CR LF pair belongs to the same line end.
    auto next = end + 1;
    if (*end == carriageReturn && next != rest.end() && *next == lineFeed)
        ++next;
    rest = QStringView(next, rest.end());
    return true;
}

// Without a branch, so that the compiler counts many characters at once (a paste of 100,000
// lines spent most of its time here): every LF ends a line, and every CR that no LF follows.
qsizetype LineReader::remaining() const
{
    const char16_t* const text = rest.utf16();
    const qsizetype size = rest.size();
    qsizetype lines = 0;
    for (qsizetype at = 0; at + 1 < size; ++at) {
        const int feed = text[at] == lineFeed.unicode();
        const int lone =
            int(text[at] == carriageReturn.unicode()) & int(text[at + 1] != lineFeed.unicode());
        lines += feed + lone;
    }
    // The last character ends a line, or the last line has no line end: a line either way.
    return size > 0 ? lines + 1 : 0;
}

CellBlock parse(QStringView text)
{
    CellBlock block;
    LineReader lines(text);
    for (QStringView line; lines.next(line);) {
        QStringList cells;
        for (const QStringView cell : cellsOf(line))
            cells.append(cell.toString());
        block.append(cells);
    }
    return block;
}

} // namespace ClipboardText
