/*
 * Checks the grid's pixel layout and painting against numbers worked out by hand. Each test builds
 * its own grid, sets sizes, and reads back contentWidth(), visualRect(), the scroll bars or a
 * grabbed image. The sums rest on lines one pixel thick, one before the first column or row and
 * one after each, so the first cell starts at 1. Tests that send keys or look at painted cells
 * show the grid inside a Host first. setCell() takes the column first, model()->index() the row
 * first.
 */
#include "core/system/AppError.h"
#include "core/workbook/RosterTableModel.h"
#include "stringgridsupport.h"
#include "testsupport.h"
#include "ui/widgets/StringGrid.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

// Where the cells stand and how they are drawn: widths, heights, scrolling, lines, shade.
class TestStringGridGeometry : public QObject
{
    Q_OBJECT

private slots:
    void contentWidthIsCellsLinesAndFrame_data();
    void contentWidthIsCellsLinesAndFrame();
    void contentWidthFitsAllColumns();
    void rowHeightsPlaceTheRowsBelow();
    void fixedCellsStayWhileTheRestScrolls();
    void currentCellIsScrolledIntoView();
    void drawsLinesShadeAndFocus();
    void greyedRowsAreLighterAndStruck();
};

void TestStringGridGeometry::contentWidthIsCellsLinesAndFrame_data()
{
    QTest::addColumn<QList<int>>("widths");
    // The expected width leaves out the frame, which the test reads from the grid and adds for
    // both sides.
    QTest::addColumn<int>("cellArea");

    // The roster's default widths and the text page built from them are equally wide.
    QList<int> roster = {35, 100};
    for (int i = 0; i < 11; ++i)
        roster.append(50);
    // The last term counts the lines: 13 columns need 14, so the sum is 35 + 100 + 550 + 14 = 699.
    QTest::newRow("roster page") << roster << 35 + 100 + 11 * 50 + 14;
    // The second column takes in twelve roster columns and the 11 lines between them, 100 + 550 +
    // 11 = 661. Two columns have 3 lines, and 35 + 661 + 3 is 699 again.
    QTest::newRow("text page") << QList<int>{35, 100 + 11 * 50 + 11} << 35 + 661 + 3;
    // A column of no width still has its line: 35 + 0 + 3 = 38.
    QTest::newRow("zero widths") << QList<int>{35, 0} << 38;
    QTest::newRow("one column") << QList<int>{64} << 66;
}

void TestStringGridGeometry::contentWidthIsCellsLinesAndFrame()
{
    QFETCH(QList<int>, widths);
    QFETCH(int, cellArea);

    StringGrid grid;
    grid.setColCount(static_cast<int>(widths.size()));
    for (int c = 0; c < widths.size(); ++c)
        grid.setColWidth(c, widths[c]);

    // The expected sums count one pixel for a line, so the thickness is checked before the total.
    QCOMPARE(grid.gridLineWidth(), 1);
    QCOMPARE(grid.contentWidth(), cellArea + 2 * grid.frameWidth());
}

void TestStringGridGeometry::contentWidthFitsAllColumns()
{
    // The main window sizes the grid from contentWidth(): exactly that (with the vertical
    // scroll bar) shows every column; a pixel less needs horizontal scrolling.
    StringGrid grid;
    grid.setColCount(13);
    // 51 rows of 20 pixels and their lines take 1 + 51 * 21 = 1072 pixels, far more than the 300
    // given below, so the vertical bar must appear and take its share of the width.
    grid.setRowCount(51);
    grid.setFixedCols(2);
    grid.setColWidth(0, 35);
    grid.setColWidth(1, 100);
    for (int c = 2; c < 13; ++c)
        grid.setColWidth(c, 50);
    grid.show();
    const int scrollBar = grid.verticalScrollBar()->sizeHint().width();

    grid.resize(grid.contentWidth() + scrollBar, 300);
    // The resize has to be worked through before the scroll ranges are read.
    QCoreApplication::processEvents();
    QVERIFY(grid.verticalScrollBar()->isVisible());
    QCOMPARE(grid.horizontalScrollBar()->maximum(), 0);

    grid.resize(grid.contentWidth() + scrollBar - 1, 300);
    QCoreApplication::processEvents();
    // Horizontal scrolling counts in pixels: one pixel too few gives a range of exactly 1, not a
    // whole column.
    QCOMPARE(grid.horizontalScrollBar()->maximum(), 1);
}

void TestStringGridGeometry::rowHeightsPlaceTheRowsBelow()
{
    StringGrid grid;
    // Set before the row count on purpose of the check below: changing the count must keep this
    // height, while row 6 has the default one.
    grid.setRowHeight(2, 40);
    grid.setRowCount(7);
    const auto top = [&grid](int row) {
        return grid.visualRect(grid.model()->index(row, 1)).top();
    };

    QCOMPARE(grid.rowHeight(2), 40);
    QCOMPARE(grid.rowHeight(6), grid.defaultRowHeight());
    QCOMPARE(grid.defaultRowHeight(), 20);
    QCOMPARE(top(0), 1);
    // A row's height moves everything below it: row 3 starts 40 + 1 = 41 pixels under row 2, and
    // row 6 starts 20 + 1 = 21 under row 5.
    QCOMPARE(top(3) - top(2), 40 + grid.gridLineWidth());
    QCOMPARE(top(6) - top(5), 20 + grid.gridLineWidth());
}

void TestStringGridGeometry::fixedCellsStayWhileTheRestScrolls()
{
    Host host;
    StringGrid& grid = *host.grid;
    grid.setColCount(13);
    grid.setRowCount(51);
    grid.setFixedCols(2);
    grid.setColWidth(0, 35);
    grid.setColWidth(1, 100);
    QVERIFY(host.show());
    const QModelIndex title = grid.model()->index(0, 7);
    const QModelIndex name = grid.model()->index(30, 1);
    const QModelIndex corner = grid.model()->index(0, 0);
    const QRect titleBefore = grid.visualRect(title);
    const QRect nameBefore = grid.visualRect(name);

    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    // Both bars must really have moved, or the unchanged positions below would prove nothing.
    QVERIFY(grid.horizontalScrollBar()->value() > 0);
    QVERIFY(grid.verticalScrollBar()->value() > 0);

    QCOMPARE(grid.visualRect(corner), QRect(1, 1, 35, 20));
    // The title row follows sideways scrolling but keeps its height on the screen; the name column
    // does the reverse.
    QCOMPARE(grid.visualRect(title).top(), titleBefore.top());
    QVERIFY(grid.visualRect(title).left() < titleBefore.left());
    QCOMPARE(grid.visualRect(name).left(), nameBefore.left());
    QVERIFY(grid.visualRect(name).top() < nameBefore.top());
    // What lies under the fixed cells is the fixed cell, whatever has scrolled beneath.
    QCOMPARE(grid.indexAt(QPoint(50, 5)), grid.model()->index(0, 1));
    QCOMPARE(grid.indexAt(QPoint(5, 300)).column(), 0);
}

void TestStringGridGeometry::currentCellIsScrolledIntoView()
{
    Host host;
    StringGrid& grid = *host.grid;
    grid.setColCount(13);
    grid.setRowCount(51);
    grid.setFixedCols(2);
    QVERIFY(host.show());
    // The area left free by the fixed cells, from the first scrolling cell to the viewport's
    // corner. It is taken before any key press, while that cell is still at its unscrolled place.
    const QRect scrolling(grid.visualRect(grid.model()->index(1, 2)).topLeft(),
                          grid.viewport()->rect().bottomRight());

    // The order matters: Ctrl+End scrolls away from the start, so that Ctrl+Home has to scroll
    // back, and the last two keys then move along one axis each.
    for (const auto& [key, modifiers] :
         QList<QPair<int, Qt::KeyboardModifiers>>{{Qt::Key_End, Qt::ControlModifier},
                                                  {Qt::Key_Home, Qt::ControlModifier},
                                                  {Qt::Key_End, Qt::NoModifier},
                                                  {Qt::Key_PageDown, Qt::NoModifier}}) {
        press(key, modifiers);
        const QRect shown = grid.visualRect(grid.model()->index(grid.row(), grid.col()));
        // The whole cell must lie in the free area; one partly under a fixed column or cut off at
        // the edge fails.
        QVERIFY2(scrolling.contains(shown),
                 qPrintable(QStringLiteral("cell %1,%2 hidden").arg(grid.col()).arg(grid.row())));
    }
}

void TestStringGridGeometry::drawsLinesShadeAndFocus()
{
    Host host;
    StringGrid& grid = *host.grid;
    grid.setColCount(3);
    grid.setRowCount(3);
    grid.setColWidth(0, 30);
    grid.setColWidth(1, 40);
    QVERIFY(host.show());
    const QImage image = grid.viewport()->grab().toImage();
    const QPalette& colors = grid.palette();
    // Image pixels are read as viewport coordinates, which fits a device pixel ratio of 1.
    const auto colorAt = [&image](int x, int y) {
        return image.pixelColor(x, y);
    };

    // The line's colour is not prescribed, it must just differ from both backgrounds; this sample
    // then serves as the reference for the other lines.
    const QColor line = colorAt(0, 10);
    QVERIFY(line != colors.color(QPalette::Base) && line != colors.color(QPalette::Button));
    QCOMPARE(colorAt(31, 10), line);                           // after the fixed column
    QCOMPARE(colorAt(72, 10), line);                           // after column 1
    QCOMPARE(colorAt(50, 0), line);                            // above the title row
    QCOMPARE(colorAt(50, 21), line);                           // below it
    // Across, column 0 covers 1 to 30 and column 1 covers 32 to 71. Down, the rows cover 1 to 20,
    // 22 to 41 and 43 to 62, so y 40 is still row 1 and y 50 is row 2.
    QCOMPARE(colorAt(15, 40), colors.color(QPalette::Button)); // fixed column, row 1
    QCOMPARE(colorAt(50, 10), colors.color(QPalette::Button)); // title of column 1
    QCOMPARE(colorAt(50, 50), colors.color(QPalette::Base));   // cell (1, 2)
    // The focus rectangle runs along the edge of the current cell (1, 1), not of the others.
    const auto marksAlong = [&](int y, int left, int right) {
        for (int x = left; x <= right; ++x) {
            if (colorAt(x, y) != colors.color(QPalette::Base))
                return true;
        }
        return false;
    };
    // Row 22 of the image is the top edge of cell (1, 1), and row 43 that of cell (1, 2) below it.
    // One pixel off the base colour is enough, so a dotted rectangle counts too.
    QVERIFY(marksAlong(22, 32, 71));
    QVERIFY(!marksAlong(43, 32, 71));
}

// A greyed row's texts are drawn lighter, and in the strike column with a line through them;
// the cells keep their texts.
void TestStringGridGeometry::greyedRowsAreLighterAndStruck()
{
    Host host;
    StringGrid& grid = *host.grid;
    grid.setColCount(3);
    grid.setRowCount(4);
    grid.setColWidth(1, 80);
    grid.setColWidth(2, 80);
    // The rows carry equal texts, so that differences between their pictures come from greying and
    // striking.
    for (int row = 1; row <= 3; ++row) {
        grid.setCell(1, row, QStringLiteral("山田太郎"));
        grid.setCell(2, row, QStringLiteral("12345"));
    }
    grid.setStrikeColumn(1);
    grid.setGreyedRows({2});
    QVERIFY(host.show());
    grid.setFocus();
    grid.setRow(3); // the focus rectangle away from the rows compared
    const QImage image = grid.viewport()->grab().toImage();
    const auto cellImage = [&](int col, int row) {
        // One pixel is cut off on each side, which keeps the cell's outer edge out of the ink
        // measurements.
        return image.copy(grid.visualRect(grid.model()->index(row, col)).adjusted(1, 1, -1, -1));
    };
    // The darkest ink of a cell, and the longest horizontal run of ink in it.
    const auto darkest = [](const QImage& cell) {
        int value = 255;
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x)
                value = qMin(value, qGray(cell.pixel(x, y)));
        return value;
    };
    const auto longestRun = [](const QImage& cell) {
        int longest = 0;
        for (int y = 0; y < cell.height(); ++y) {
            int run = 0;
            for (int x = 0; x < cell.width(); ++x) {
                // A grey value under 200 counts as ink, and a lighter pixel starts the run again.
                // The run also starts afresh on each line of pixels, so strokes on different lines
                // never add up.
                run = qGray(cell.pixel(x, y)) < 200 ? run + 1 : 0;
                longest = qMax(longest, run);
            }
        }
        return longest;
    };
    // A larger grey value is lighter; the margin of 40 rules out mere differences in smoothing.
    QVERIFY(darkest(cellImage(2, 2)) > darkest(cellImage(2, 1)) + 40);
    QVERIFY(darkest(cellImage(1, 2)) > darkest(cellImage(1, 1)) + 40);
    const int textWidth = QFontMetrics(grid.font()).horizontalAdvance(QStringLiteral("山田太郎"));
    // A line through the text gives a run as long as the text, with 2 pixels allowed for its ends.
    // Without it, the longest stroke stays under half the width of the four characters.
    QVERIFY(longestRun(cellImage(1, 2)) >= textWidth - 2);
    QVERIFY(longestRun(cellImage(1, 1)) < textWidth / 2);
    QVERIFY(longestRun(cellImage(2, 2)) < textWidth / 2); // only the strike column
    QCOMPARE(grid.cell(1, 2), QStringLiteral("山田太郎"));

    grid.setGreyedRows({});
    const QImage plain = grid.viewport()->grab().toImage();
    // With no row greyed, row 2 must match row 1 pixel for pixel, strike column included; the
    // focus rectangle is in row 3 and disturbs neither.
    QCOMPARE(plain.copy(grid.visualRect(grid.model()->index(2, 1))),
             plain.copy(grid.visualRect(grid.model()->index(1, 1))));
}

QTEST_MAIN(TestStringGridGeometry)
#include "tst_stringgridgeometry.moc"
