// The clipboard's plain text on any text: the lines found are exactly the text between its line
// ends (and after the last one), the lines counted unread are the lines read, the cells of a
// line joined by TAB give the line back, and the block written from the cells reads back as the
// same cells.
//
// Input: UTF-8; or, after a first byte 0xFF (which UTF-8 never starts with), raw UTF-16 in the
// machine's byte order, so that lone surrogates and every code unit reach the parser too.

#include "FuzzCheck.h"

#include "core/editing/ClipboardText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

void checkText(const QString& text)
{
    ClipboardText::LineReader reader(text);
    const qsizetype counted = reader.remaining();
    QList<QStringView> lines;
    for (QStringView line; reader.next(line);) {
        lines.append(line);
        FUZZ_CHECK(reader.remaining() == counted - lines.size(), reader.remaining(), lines.size());
    }
    FUZZ_CHECK(lines.size() == counted, lines.size(), counted);

    // Walk the text: each line is a view at the current position, free of line ends, followed
    // by CR LF, CR, LF or the end of the text; nothing is left after the last line.
    qsizetype position = 0;
    for (const QStringView line : lines) {
        FUZZ_CHECK(line.data() == text.data() + position, position);
        FUZZ_CHECK(position + line.size() <= text.size());
        FUZZ_CHECK(std::none_of(line.begin(), line.end(), isLineEnd), line.toString());
        position += line.size();
        if (position == text.size())
            break;
        FUZZ_CHECK(isLineEnd(text[position]));
        if (text[position] == u'\r' && position + 1 < text.size() && text[position + 1] == u'\n')
            ++position;
        ++position;
    }
    FUZZ_CHECK(position == text.size(), position, text.size());

    const ClipboardText::CellBlock block = ClipboardText::parse(text);
    FUZZ_CHECK(block.size() == lines.size(), block.size(), lines.size());
    QString expectedFormat;
    for (qsizetype row = 0; row < block.size(); ++row) {
        const QStringList& cells = block[row];
        FUZZ_CHECK(cells.size() == lines[row].count(u'\t') + 1, row, cells.size());
        FUZZ_CHECK(cells.join(u'\t') == lines[row], row);
        for (const QString& cell : cells)
            FUZZ_CHECK(!cell.contains(u'\t') && !cell.contains(u'\r') && !cell.contains(u'\n'));
        // The lazy split gives the same cells.
        qsizetype column = 0;
        for (const QStringView cell : ClipboardText::cellsOf(lines[row])) {
            FUZZ_CHECK(column < cells.size() && cell == cells[column], row, column);
            ++column;
        }
        FUZZ_CHECK(column == cells.size(), row, column);
        expectedFormat += lines[row];
        expectedFormat += u"\r\n";
    }

    const QString formatted = ClipboardText::format(block);
    FUZZ_CHECK(formatted == expectedFormat);
    FUZZ_CHECK(ClipboardText::parse(formatted) == block);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checkText(textInput(data, size));
    return 0;
}
