/*
 * Checks the clipboard's text format by itself and then copy, cut, delete and paste on a real
 * grid. Parsing and formatting work on blocks of rows of strings, and the grid operations carry
 * such blocks to and from the system clipboard. The grid tests fill every cell with a marker, run
 * one operation and compare the whole grid, so a stray write anywhere is noticed. The clipboard is
 * shared by all of these tests and by other programs, so each test sets or clears it before
 * relying on it.
 */
#include "core/editing/ClipboardText.h"
#include "ui/editing/GridClipboard.h"
#include "ui/widgets/StringGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

using ClipboardText::CellBlock;

namespace {

// A cell and the text it should hold.
struct CellText
{
    // Column before row, the order in which StringGrid takes its arguments.
    int col;
    int row;
    QString text;
};
using CellTexts = QList<CellText>;

// The size of a grid and its titles.
struct GridShape
{
    // Both counts include the fixed columns and rows.
    int cols;
    int rows;
    int fixedCols;
    int fixedRows;
};

// The last column is 12 and the last row 50, which the paste cases at the edges rely on. The first
// cell that is not fixed is (2, 1).
constexpr GridShape rosterPage{13, 51, 2, 1};
constexpr GridShape textPage{2, 51, 1, 1};
// Without fixed cells a block can be selected or pasted anywhere, down to (0, 0).
constexpr GridShape plainGrid{13, 51, 0, 0};

const QString untouched = QStringLiteral("old");

// Every cell, fixed ones too, starts as "old" so that a cell written with the empty string shows.
void shapeGrid(StringGrid& grid, const GridShape& shape)
{
    grid.setColCount(shape.cols);
    grid.setRowCount(shape.rows);
    grid.setFixedCols(shape.fixedCols);
    grid.setFixedRows(shape.fixedRows);
    for (int col = 0; col < shape.cols; ++col) {
        for (int row = 0; row < shape.rows; ++row)
            grid.setCell(col, row, untouched);
    }
}

// Compares every cell of the grid: the ones listed hold their text, the others of the first
// `oldRows` rows are untouched, and rows added beyond them are empty.
void verifyCells(const StringGrid& grid, int oldRows, const CellTexts& expected)
{
    for (int col = 0; col < grid.colCount(); ++col) {
        for (int row = 0; row < grid.rowCount(); ++row) {
            QString wanted = row < oldRows ? untouched : QString();
            // The search goes on after a match, so if a cell is listed twice the later text
            // counts.
            for (const CellText& cell : expected) {
                if (cell.col == col && cell.row == row)
                    wanted = cell.text;
            }
            // QCOMPARE is reached for a wrong cell and is given the position on both sides, so the
            // failure names the cell. It returns from this helper alone, and the calling test
            // carries on after it.
            if (grid.cell(col, row) != wanted) {
                const QString where = QStringLiteral("cell (%1, %2)").arg(col).arg(row);
                QCOMPARE(where + ": " + grid.cell(col, row), where + ": " + wanted);
            }
        }
    }
}

void putOnClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

QPoint centreOf(const StringGrid& grid, QPoint cell)
{
    // The model takes row before column, while the point holds the column in x: cell {5, 7}
    // becomes index(7, 5).
    return grid.visualRect(grid.model()->index(cell.y(), cell.x())).center();
}

// A mouse drag from one cell to another, as the user selects a block.
void dragCells(StringGrid& grid, QPoint from, QPoint to)
{
    // Both points are worked out before the press, so that scrolling caused by the press cannot
    // shift the target.
    const QPoint start = centreOf(grid, from);
    const QPoint end = centreOf(grid, to);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, start);
    // A move has no button that caused it, hence NoButton, but the left one is listed as held.
    // Without that the grid would see a plain hover and not a drag.
    QMouseEvent move(QEvent::MouseMove, end, grid.viewport()->mapToGlobal(end), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &move);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, end);
}

QRect block(int left, int top, int right, int bottom)
{
    // A QRect made from two corners includes both: block(2, 1, 4, 2) is three columns by two rows.
    return {QPoint(left, top), QPoint(right, bottom)};
}

} // namespace

// The macro has to stand outside any namespace and after the types it names, so it cannot go next
// to them above.
Q_DECLARE_METATYPE(CellBlock)
Q_DECLARE_METATYPE(CellTexts)
Q_DECLARE_METATYPE(GridShape)

class TestClipboard : public QObject
{
    Q_OBJECT

private slots:
    void parseLines_data();
    void parseLines();
    void formatBlock_data();
    void formatBlock();
    void paste_data();
    void paste();
    void copy_data();
    void copy();
    void cutAndDelete_data();
    void cutAndDelete();
    void copyThenPasteMovesABlock();
    void draggedBlockCopiesWholeButPastesAtPress();
    void pasteWithoutTextChangesNothing();
};

// ---- the text format ----

void TestClipboard::parseLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<CellBlock>("lines");

    // A line end closes its line and does not open another, so two line ends give two lines and no
    // empty third.
    QTest::newRow("CR LF ends each line") << "a\tb\r\nc\td\r\n"
                                          << CellBlock{{"a", "b"}, {"c", "d"}};
    QTest::newRow("CR alone ends a line") << "a\rb\tc\r" << CellBlock{{"a"}, {"b", "c"}};
    QTest::newRow("LF alone ends a line") << "a\tb\nc\n" << CellBlock{{"a", "b"}, {"c"}};
    QTest::newRow("mixed line ends") << "a\rb\nc\r\nd\r" << CellBlock{{"a"}, {"b"}, {"c"}, {"d"}};
    // CR LF counts as one line end in that order alone. Reversed, the LF closes "a" and the CR
    // closes an empty line.
    QTest::newRow("LF then CR are two line ends") << "a\n\rb\r" << CellBlock{{"a"}, {""}, {"b"}};
    QTest::newRow("LF before the first line") << "\na\r\n" << CellBlock{{""}, {"a"}};
    QTest::newRow("TAB TAB gives an empty cell between") << "a\t\tb\r\n"
                                                         << CellBlock{{"a", "", "b"}};
    // TABs separate cells, so a line with two of them has three cells, the outer ones empty here.
    QTest::newRow("TABs at both ends") << "\ta\t\r\n" << CellBlock{{"", "a", ""}};
    QTest::newRow("blank line is one empty cell") << "a\r\n\r\nb\r\n"
                                                  << CellBlock{{"a"}, {""}, {"b"}};
    // One empty cell, in contrast to empty text, which gives no lines at all. A copied empty cell
    // depends on this difference to be pasted as one.
    QTest::newRow("lone line end") << "\r\n" << CellBlock{{""}};
    QTest::newRow("text after the last line end is the last line")
        << "a\tb\r\nc\td" << CellBlock{{"a", "b"}, {"c", "d"}};
    QTest::newRow("no line end gives one line") << "word\tother" << CellBlock{{"word", "other"}};
    QTest::newRow("empty text gives nothing") << "" << CellBlock{};
    // Nothing is trimmed, neither plain blanks nor the full-width one within the name.
    QTest::newRow("blanks and Japanese stay as they are") << " 山田　太郎 \t 1.5\r\n"
                                                          << CellBlock{{" 山田　太郎 ", " 1.5"}};
}

void TestClipboard::parseLines()
{
    QFETCH(QString, text);
    QFETCH(CellBlock, lines);
    QCOMPARE(ClipboardText::parse(text), lines);
}

void TestClipboard::formatBlock_data()
{
    QTest::addColumn<CellBlock>("rows");
    QTest::addColumn<QString>("text");

    // Every row is closed by CR LF, even a single empty one, so copying an empty cell still leaves
    // text to paste.
    QTest::newRow("single empty cell") << CellBlock{{""}} << "\r\n";
    QTest::newRow("2 rows of 3 cells")
        << CellBlock{{"a", "b", "c"}, {"d", "e", "f"}} << "a\tb\tc\r\nd\te\tf\r\n";
    // A row of three cells has two TABs whatever the cells hold, which keeps the columns in line.
    QTest::newRow("empty cells keep their TABs")
        << CellBlock{{"", "", ""}, {"x", "", ""}} << "\t\t\r\nx\t\t\r\n";
    QTest::newRow("no rows") << CellBlock{} << "";
}

void TestClipboard::formatBlock()
{
    QFETCH(CellBlock, rows);
    QFETCH(QString, text);
    QCOMPARE(ClipboardText::format(rows), text);
    // What was written reads back as the same block.
    QCOMPARE(ClipboardText::parse(text), rows);
}

// ---- paste ----

void TestClipboard::paste_data()
{
    QTest::addColumn<GridShape>("shape");
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<QString>("text");
    QTest::addColumn<CellTexts>("written");
    QTest::addColumn<qsizetype>("leftOut"); // lines below the last row

    QTest::newRow("CR LF lines from the current cell")
        << rosterPage << QPoint(2, 3) << "a\tb\r\nc\td\r\n"
        << CellTexts{{2, 3, "a"}, {3, 3, "b"}, {2, 4, "c"}, {3, 4, "d"}} << qsizetype(0);
    QTest::newRow("CR alone ends a line") << rosterPage << QPoint(2, 3) << "a\rb\r"
                                          << CellTexts{{2, 3, "a"}, {2, 4, "b"}} << qsizetype(0);
    QTest::newRow("LF alone ends a line")
        << rosterPage << QPoint(2, 3) << "a\tb\nc\n"
        << CellTexts{{2, 3, "a"}, {3, 3, "b"}, {2, 4, "c"}} << qsizetype(0);
    QTest::newRow("TAB TAB writes the empty string between")
        << rosterPage << QPoint(4, 1) << "a\t\tb\r\n"
        << CellTexts{{4, 1, "a"}, {5, 1, ""}, {6, 1, "b"}} << qsizetype(0);
    // The blank line is one empty cell wide, so it empties (2, 2) while (3, 2) next to it keeps
    // its old text.
    QTest::newRow("blank line empties the start column only")
        << rosterPage << QPoint(2, 1) << "a\tb\r\n\r\nc\r\n"
        << CellTexts{{2, 1, "a"}, {3, 1, "b"}, {2, 2, ""}, {2, 3, "c"}} << qsizetype(0);
    QTest::newRow("copied empty cell pasted back") << rosterPage << QPoint(7, 9) << "\r\n"
                                                   << CellTexts{{7, 9, ""}} << qsizetype(0);
    QTest::newRow("a word without a line end")
        << rosterPage << QPoint(2, 3) << "77" << CellTexts{{2, 3, "77"}} << qsizetype(0);
    QTest::newRow("last line without a line end")
        << rosterPage << QPoint(2, 3) << "1\t2\r\n3\t4"
        << CellTexts{{2, 3, "1"}, {3, 3, "2"}, {2, 4, "3"}, {3, 4, "4"}} << qsizetype(0);
    QTest::newRow("last column keeps the first cell") << rosterPage << QPoint(12, 5) << "a\tb\r\n"
                                                      << CellTexts{{12, 5, "a"}} << qsizetype(0);
    QTest::newRow("cells past the last column are dropped on every line")
        << rosterPage << QPoint(11, 5) << "a\tb\tc\r\nd\te\tf\r\n"
        << CellTexts{{11, 5, "a"}, {12, 5, "b"}, {11, 6, "d"}, {12, 6, "e"}} << qsizetype(0);
    // The text page has one column that is not fixed, so a block from another grid shrinks to its
    // first column.
    QTest::newRow("text page keeps each line's first cell")
        << textPage << QPoint(1, 1) << "a\tb\tc\r\nd\te\r\n"
        << CellTexts{{1, 1, "a"}, {1, 2, "d"}} << qsizetype(0);
    QTest::newRow("one line at row 50") << rosterPage << QPoint(2, 50) << "a\r\n"
                                        << CellTexts{{2, 50, "a"}} << qsizetype(0);
    QTest::newRow("three lines at row 50 leave two out")
        << rosterPage << QPoint(2, 50) << "a\r\nb\r\nc\r\n"
        << CellTexts{{2, 50, "a"}} << qsizetype(2);
    // The text has six lines: a, b, c, d, an empty one and e. Rows 49 and 50 take two of them,
    // which leaves four.
    QTest::newRow("lines left out counted with every kind of line end")
        << rosterPage << QPoint(2, 49) << "a\nb\r\nc\rd\r\n\ne"
        << CellTexts{{2, 49, "a"}, {2, 50, "b"}} << qsizetype(4);
    // The first CR after c ends that line and CR LF ends an empty one, so there are five lines.
    // One fits in row 50 and four are left out.
    QTest::newRow("a CR before CR LF ends a line of its own")
        << rosterPage << QPoint(2, 50) << "a\r\nb\r\nc\r\r\nd" << CellTexts{{2, 50, "a"}}
        << qsizetype(4);
    // The last line end must not write an empty cell into row 50.
    QTest::newRow("three lines ending at row 49")
        << rosterPage << QPoint(3, 47) << "a\nb\nc\n"
        << CellTexts{{3, 47, "a"}, {3, 48, "b"}, {3, 49, "c"}} << qsizetype(0);
    QTest::newRow("plain grid takes the fixed places too")
        << plainGrid << QPoint(0, 0) << "n\tm\r\n"
        << CellTexts{{0, 0, "n"}, {1, 0, "m"}} << qsizetype(0);
}

void TestClipboard::paste()
{
    QFETCH(GridShape, shape);
    QFETCH(QPoint, current);
    QFETCH(QString, text);
    QFETCH(CellTexts, written);
    QFETCH(qsizetype, leftOut);

    StringGrid grid;
    shapeGrid(grid, shape);
    // The current cell is where pasting starts, so it has to be set after the grid has its size.
    grid.setCol(current.x());
    grid.setRow(current.y());
    putOnClipboard(text);

    QCOMPARE(GridClipboard::paste(grid), leftOut);

    QCOMPARE(grid.rowCount(), shape.rows); // a paste never grows the grid
    QCOMPARE(grid.colCount(), shape.cols);
    verifyCells(grid, shape.rows, written);
    // The current cell stays at the start of the pasted block instead of moving to its end.
    QCOMPARE(QPoint(grid.col(), grid.row()), current);
}

void TestClipboard::pasteWithoutTextChangesNothing()
{
    StringGrid grid;
    shapeGrid(grid, rosterPage);
    grid.setCol(2);
    // The current cell is in the last row, where an empty line wrongly pasted or a row wrongly
    // added would show at once.
    grid.setRow(50);
    QGuiApplication::clipboard()->clear();

    GridClipboard::paste(grid);

    QCOMPARE(grid.rowCount(), rosterPage.rows);
    verifyCells(grid, rosterPage.rows, {});
}

// ---- copy, cut and delete ----

void TestClipboard::copy_data()
{
    QTest::addColumn<bool>("rangeSelect");
    QTest::addColumn<QRect>("selected");
    QTest::addColumn<CellTexts>("cells");
    QTest::addColumn<QString>("text");

    QTest::newRow("single empty cell")
        << false << block(3, 4, 3, 4) << CellTexts{{3, 4, ""}} << "\r\n";
    // Cells are written row by row, left to right, although each expected cell here is given as
    // column and row.
    QTest::newRow("block of 2 rows and 3 columns")
        << true << block(2, 1, 4, 2)
        << CellTexts{{2, 1, "a"}, {3, 1, "b"}, {4, 1, "c"}, {2, 2, "d"}, {3, 2, "e"}, {4, 2, "f"}}
        << "a\tb\tc\r\nd\te\tf\r\n";
    QTest::newRow("empty cells inside a block")
        << true << block(5, 3, 6, 4) << CellTexts{{5, 3, ""}, {6, 3, ""}, {5, 4, "x"}, {6, 4, ""}}
        << "\t\r\nx\t\r\n";
    // Without range selection only the current cell (the block's bottom right) is selected.
    QTest::newRow("roster grid copies the current cell only")
        << false << block(2, 1, 3, 2) << CellTexts{{2, 1, "a"}, {3, 1, "b"}, {3, 2, "z"}}
        << "z\r\n";
}

void TestClipboard::copy()
{
    QFETCH(bool, rangeSelect);
    QFETCH(QRect, selected);
    QFETCH(CellTexts, cells);
    QFETCH(QString, text);

    StringGrid grid;
    shapeGrid(grid, rosterPage);
    for (const CellText& cell : cells)
        grid.setCell(cell.col, cell.row, cell.text);
    // Range selection is switched before the selection is set, because it decides whether the
    // whole block or one cell becomes selected.
    grid.setRangeSelect(rangeSelect);
    grid.setSelection(selected);
    // Text of another origin shows whether copying really replaced the clipboard, even for an
    // empty cell.
    putOnClipboard(QStringLiteral("what another program put there"));

    GridClipboard::copy(grid);

    QCOMPARE(clipboardText(), text);
    verifyCells(grid, rosterPage.rows, cells); // copying leaves the grid as it was
}

void TestClipboard::cutAndDelete_data()
{
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("clipboardAfter");

    // Two rows of three marker cells, the size of the block selected in cutAndDelete.
    const QString block = QStringLiteral("old\told\told\r\nold\told\told\r\n");
    QTest::newRow("cut") << true << block;
    // Deleting must leave the clipboard as it was, while cutting replaces it.
    QTest::newRow("delete") << false << QStringLiteral("kept");
}

void TestClipboard::cutAndDelete()
{
    QFETCH(bool, cut);
    QFETCH(QString, clipboardAfter);

    StringGrid grid;
    shapeGrid(grid, plainGrid);
    grid.setRangeSelect(true);
    grid.setSelection(block(4, 6, 6, 7));
    putOnClipboard(QStringLiteral("kept"));

    // Both empty the selection, and cut() also puts the block on the clipboard. The conditional is
    // used as a statement, for its effects.
    cut ? GridClipboard::cut(grid) : GridClipboard::clear(grid);

    QCOMPARE(clipboardText(), clipboardAfter);
    CellTexts emptied;
    for (int row = 6; row <= 7; ++row) {
        for (int col = 4; col <= 6; ++col)
            emptied.append({col, row, QString()});
    }
    QCOMPARE(grid.rowCount(), plainGrid.rows);
    verifyCells(grid, plainGrid.rows, emptied);
}

void TestClipboard::copyThenPasteMovesABlock()
{
    StringGrid grid;
    shapeGrid(grid, plainGrid);
    grid.setRangeSelect(true);
    // One source cell is empty, so the move also shows that an empty cell is carried along and
    // overwrites the marker at its target.
    const CellTexts source{{1, 1, "a"}, {2, 1, ""}, {1, 2, "c"}, {2, 2, "山"}};
    for (const CellText& cell : source)
        grid.setCell(cell.col, cell.row, cell.text);
    grid.setSelection(block(1, 1, 2, 2));

    GridClipboard::cut(grid);
    // Selecting a single cell makes it the current one, which is where the paste begins.
    grid.setSelection(block(8, 20, 8, 20));
    GridClipboard::paste(grid);

    CellTexts expected;
    for (const CellText& cell : source) {
        expected.append({cell.col, cell.row, QString()});
        // The block's top left moves from (1, 1) to (8, 20), 7 columns and 19 rows on. The two
        // areas do not overlap, so the order of these entries does not matter.
        expected.append({cell.col + 7, cell.row + 19, cell.text});
    }
    verifyCells(grid, plainGrid.rows, expected);
}

void TestClipboard::draggedBlockCopiesWholeButPastesAtPress()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new StringGrid(&window);
    layout->addWidget(grid);
    // Large enough for the dragged cells to be in view, since a mouse press needs a visible cell
    // to land on.
    window.resize(700, 400);
    shapeGrid(*grid, plainGrid);
    grid->setRangeSelect(true);
    for (int row = 5; row <= 7; ++row) {
        for (int col = 3; col <= 5; ++col)
            grid->setCell(col, row, QStringLiteral("%1,%2").arg(col).arg(row));
    }
    window.show();
    // Cell positions are dependable once the window is exposed and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The drag runs from the bottom right to the top left. The selection is the same block either
    // way, but the current cell stays where the button was pressed.
    dragCells(*grid, {5, 7}, {3, 5});
    QCOMPARE(grid->selection(), block(3, 5, 5, 7));
    QCOMPARE(QPoint(grid->col(), grid->row()), QPoint(5, 7));

    GridClipboard::copy(*grid);
    QCOMPARE(clipboardText(),
             QStringLiteral("3,5\t4,5\t5,5\r\n3,6\t4,6\t5,6\r\n3,7\t4,7\t5,7\r\n"));

    putOnClipboard(QStringLiteral("p\tq\r\n"));
    GridClipboard::paste(*grid);
    // Pasting starts at the current cell (5, 7), so q lands in column 6, outside the selected
    // block.
    QCOMPARE(grid->cell(5, 7), QStringLiteral("p"));
    QCOMPARE(grid->cell(6, 7), QStringLiteral("q"));
    QCOMPARE(grid->cell(3, 5), QStringLiteral("3,5")); // the block's top left is not the start
}

// The clipboard and the grids need a full QApplication.
QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
