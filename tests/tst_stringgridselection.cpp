/*
 * Checks how the current cell moves, which question the select-cell handler gets first, and what
 * block is selected afterwards. Most tests are tables: a _data slot stores a GridAction together
 * with the expected cells, and its partner builds a grid, puts the current cell in place and runs
 * the action. Where questions are counted, a SelectCellLog is attached after that setup, so that
 * moves made while preparing are not recorded. Cells are points with the column as x and the row
 * as y.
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

// The current cell, the question asked before every move, and blocks of cells.
class TestStringGridSelection : public QObject
{
    Q_OBJECT

private slots:
    void selectCellIsAskedBeforeEveryMove_data();
    void selectCellIsAskedBeforeEveryMove();
    void settingColThenRowAsksForEachMove();
    void pageKeysMoveByAVisiblePage();
    void refusedTotalColumnKeepsTheCurrentCell();
    void fixedCellsNeverBecomeCurrent_data();
    void fixedCellsNeverBecomeCurrent();
    void selectionAndAnchor_data();
    void selectionAndAnchor();
};

void TestStringGridSelection::selectCellIsAskedBeforeEveryMove_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<GridAction>("action");
    QTest::addColumn<QPoint>("target");
    QTest::addColumn<bool>("allowed");

    // Wraps one key press as an action. The key and modifiers are captured by value, because the
    // action runs in the test itself, long after this call has returned.
    const auto key = [](int k, Qt::KeyboardModifiers modifiers = {}) {
        return GridAction([k, modifiers](StringGrid&) { press(k, modifiers); });
    };
    // Typing a letter first opens the editor, so the key has to leave it and move in one go. The
    // typing itself must ask nothing, since the test expects the target as the one question.
    const auto inEditor = [](int k, Qt::KeyboardModifiers modifiers = {}) {
        return GridAction([k, modifiers](StringGrid&) {
            type(QStringLiteral("x"));
            press(k, modifiers);
        });
    };
    struct Move
    {
        const char* name;
        QPoint start;
        GridAction action;
        QPoint target;
    };
    // The targets follow from movable cells that run from (1, 1) to (5, 7). Tab goes on in the
    // next row, from (5, 2) to (1, 3), and from the last cell back to the first; Shift+Tab from
    // (1, 2) goes to (5, 1). setSelection names a block, and its bottom right corner (4, 6) is the
    // cell asked about.
    const QList<Move> moves = {
        {"click", {2, 2}, [](StringGrid& g) { clickCell(g, 4, 5); }, {4, 5}},
        {"right", {2, 2}, key(Qt::Key_Right), {3, 2}},
        {"left", {2, 2}, key(Qt::Key_Left), {1, 2}},
        {"up", {2, 2}, key(Qt::Key_Up), {2, 1}},
        {"down", {2, 2}, key(Qt::Key_Down), {2, 3}},
        {"tab", {2, 2}, key(Qt::Key_Tab), {3, 2}},
        {"shift tab", {2, 2}, key(Qt::Key_Backtab, Qt::ShiftModifier), {1, 2}},
        {"tab at the row's end", {5, 2}, key(Qt::Key_Tab), {1, 3}},
        {"shift tab at the row's start", {1, 2}, key(Qt::Key_Backtab, Qt::ShiftModifier), {5, 1}},
        {"tab at the last cell", {5, 7}, key(Qt::Key_Tab), {1, 1}},
        {"enter", {2, 2}, key(Qt::Key_Return), {2, 3}},
        {"home", {3, 2}, key(Qt::Key_Home), {1, 2}},
        {"end", {2, 2}, key(Qt::Key_End), {5, 2}},
        {"ctrl home", {3, 4}, key(Qt::Key_Home, Qt::ControlModifier), {1, 1}},
        {"ctrl end", {2, 2}, key(Qt::Key_End, Qt::ControlModifier), {5, 7}},
        {"down in the editor", {2, 2}, inEditor(Qt::Key_Down), {2, 3}},
        {"tab in the editor", {2, 2}, inEditor(Qt::Key_Tab), {3, 2}},
        {"enter in the editor", {2, 2}, inEditor(Qt::Key_Return), {2, 3}},
        {"setCol", {2, 2}, [](StringGrid& g) { g.setCol(4); }, {4, 2}},
        {"setRow", {2, 2}, [](StringGrid& g) { g.setRow(6); }, {2, 6}},
        {"setSelection",
         {2, 2},
         [](StringGrid& g) { g.setSelection(QRect(QPoint(3, 3), QPoint(4, 6))); },
         {4, 6}},
    };
    for (const Move& move : moves) {
        // Each move runs twice, since the same question must be asked whether the answer is yes or
        // no.
        for (const bool allowed : {true, false}) {
            QTest::addRow("%s, %s", move.name, allowed ? "allowed" : "refused")
                << move.start << move.action << move.target << allowed;
        }
    }
}

void TestStringGridSelection::selectCellIsAskedBeforeEveryMove()
{
    QFETCH(QPoint, start);
    QFETCH(GridAction, action);
    QFETCH(QPoint, target);
    QFETCH(bool, allowed);

    Host host;
    makeSmallRoster(*host.grid);
    host.grid->setCol(start.x());
    host.grid->setRow(start.y());
    QVERIFY(host.show());
    SelectCellLog log(*host.grid);
    // The one answer holds for the whole run, so a refused move cannot get through by asking again
    // for another cell.
    log.refuse = [allowed](QPoint) {
        return !allowed;
    };

    action(*host.grid);

    // Exactly one question, for the final cell: neither a second one for the same move nor one for
    // a cell on the way.
    QCOMPARE(log.asked, QList<QPoint>{target});
    QCOMPARE(currentCell(*host.grid), allowed ? target : start);
    // The selection is the current cell alone, also after setSelection: in this grid the block
    // from (3, 3) to (4, 6) shrinks to (4, 6), and a refusal leaves the start cell selected.
    QCOMPARE(host.grid->selection(), QRect(currentCell(*host.grid), currentCell(*host.grid)));
}

void TestStringGridSelection::settingColThenRowAsksForEachMove()
{
    StringGrid grid;
    makeSmallRoster(grid);
    grid.setCol(2);
    grid.setRow(2);
    SelectCellLog log(grid);

    // Setting column and row are two moves. The first goes from (2, 2) to (3, 2), so the handler
    // is asked about that cell in between before it hears of (3, 1).
    grid.setCol(3);
    grid.setRow(1);
    grid.setRow(1); // already there: no move, no question

    // The list stands in parentheses because the preprocessor would take the commas inside its
    // braces for further macro arguments.
    QCOMPARE(log.asked, (QList<QPoint>{{3, 2}, {3, 1}}));
    QCOMPARE(currentCell(grid), QPoint(3, 1));
}

void TestStringGridSelection::pageKeysMoveByAVisiblePage()
{
    Host host;
    makeSmallRoster(*host.grid);
    // Sixty rows are meant to exceed the visible height, so that Page Down stops at a page and not
    // at the last row.
    host.grid->setRowCount(60);
    QVERIFY(host.show());
    SelectCellLog log(*host.grid);

    press(Qt::Key_PageDown);
    const int pageEnd = host.grid->row();
    // How far a page reaches depends on the viewport, so the test takes the row reached and just
    // demands more than a few single steps.
    QVERIFY2(pageEnd > 5, "more than a few rows down");
    // The jump asks once, for the row it lands on, and stays in column 1; the rows passed over are
    // not asked about.
    QCOMPARE(log.asked, QList<QPoint>{QPoint(1, pageEnd)});
    const QRect shown = host.grid->visualRect(host.grid->model()->index(pageEnd, 1));
    QVERIFY(host.grid->viewport()->rect().contains(shown));

    press(Qt::Key_PageUp);
    // From the end of the first page one Page Up is enough to come back to the first movable row.
    QCOMPARE(currentCell(*host.grid), QPoint(1, 1));
}

void TestStringGridSelection::refusedTotalColumnKeepsTheCurrentCell()
{
    // Like the roster: number and name fixed, the total in column 2 never current.
    Host host;
    StringGrid& grid = *host.grid;
    grid.setColCount(6);
    grid.setRowCount(6);
    grid.setFixedCols(2);
    grid.setEditingEnabled(true);
    grid.setTabKeyNavigation(true);
    // Without this the current cell would stand in column 2 itself, the first one after the two
    // fixed columns; the handler below refuses moves into it but does not push the cell out.
    grid.setCol(3);
    grid.setRow(4);
    QVERIFY(host.show());
    SelectCellLog log(grid);
    log.refuse = [](QPoint cell) {
        return cell.x() == 2;
    };

    clickCell(grid, 2, 1);
    // Column 2 is not fixed, so the grid does ask about it, and it is the handler's answer that
    // keeps the cell at (3, 4).
    QCOMPARE(log.asked, QList<QPoint>{QPoint(2, 1)});
    QCOMPARE(currentCell(grid), QPoint(3, 4));

    // Left asks about the neighbour (2, 4) and stops at the refusal; it does not look for another
    // cell further left.
    press(Qt::Key_Left);
    QCOMPARE(log.asked.last(), QPoint(2, 4));
    QCOMPARE(currentCell(grid), QPoint(3, 4));

    // A refusal has no lasting effect: the next permitted click moves as usual.
    clickCell(grid, 4, 2);
    QCOMPARE(currentCell(grid), QPoint(4, 2));
}

void TestStringGridSelection::fixedCellsNeverBecomeCurrent_data()
{
    QTest::addColumn<GridAction>("action");

    const auto key = [](int k, Qt::KeyboardModifiers modifiers = {}) {
        return GridAction([k, modifiers](StringGrid&) { press(k, modifiers); });
    };
    QTest::newRow("click on the corner") << GridAction([](StringGrid& g) { clickCell(g, 0, 0); });
    QTest::newRow("click on a fixed column")
        << GridAction([](StringGrid& g) { clickCell(g, 1, 3); });
    QTest::newRow("click on the title row")
        << GridAction([](StringGrid& g) { clickCell(g, 4, 0); });
    QTest::newRow("double-click on a title") << GridAction([](StringGrid& g) {
        QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, centreOf(g, 3, 0));
    });
    // These keys start at (2, 1), the first movable cell, where there is nothing further left or
    // up. A key whose goal is the cell already current is no move and asks nothing.
    QTest::newRow("left") << key(Qt::Key_Left);
    QTest::newRow("up") << key(Qt::Key_Up);
    QTest::newRow("home") << key(Qt::Key_Home);
    QTest::newRow("ctrl home") << key(Qt::Key_Home, Qt::ControlModifier);
    QTest::newRow("shift up") << key(Qt::Key_Up, Qt::ShiftModifier);
}

void TestStringGridSelection::fixedCellsNeverBecomeCurrent()
{
    QFETCH(GridAction, action);

    Host host;
    StringGrid& grid = *host.grid;
    grid.setColCount(6);
    grid.setRowCount(8);
    grid.setFixedCols(2);
    // Editing and range selection are both on, so that a double-click on a title could open an
    // editor and Shift+Up could stretch a block if fixed cells were let through.
    grid.setEditingEnabled(true);
    grid.setRangeSelect(true);
    QVERIFY(host.show());
    SelectCellLog log(grid);

    action(grid);

    // Fixed cells are turned down by the grid itself, before the handler is asked.
    QCOMPARE(log.asked, QList<QPoint>());
    // No call sets this cell: with two fixed columns and the title row, (2, 1) is where the
    // current cell stands from the start.
    QCOMPARE(currentCell(grid), QPoint(2, 1));
    QCOMPARE(grid.selection(), QRect(QPoint(2, 1), QPoint(2, 1)));
    QVERIFY(!grid.isEditing());
}

void TestStringGridSelection::selectionAndAnchor_data()
{
    QTest::addColumn<GridAction>("action");
    QTest::addColumn<QRect>("selection");
    QTest::addColumn<QPoint>("current");

    // Both corners belong to the block, so equal corners mean a single cell.
    const auto block = [](int left, int top, int right, int bottom) {
        return QRect(QPoint(left, top), QPoint(right, bottom));
    };
    // In a drag the current cell stays where the button went down and the opposite corner follows
    // the mouse, whatever the direction.
    QTest::newRow("drag up and left keeps the current cell at the press")
        << GridAction([](StringGrid& g) {
               dragCells(g, {5, 7}, {3, 5});
           })
        << block(3, 5, 5, 7) << QPoint(5, 7);
    QTest::newRow("drag down and right") << GridAction([](StringGrid& g) {
        dragCells(g, {1, 1}, {2, 4});
    }) << block(1, 1, 2, 4) << QPoint(1, 1);
    // With the keys it is the other way round: the starting cell (2, 2) stays as one corner and
    // the current cell travels, here by one column and two rows to (3, 4).
    QTest::newRow("shift and arrows move the current cell") << GridAction([](StringGrid&) {
        press(Qt::Key_Right, Qt::ShiftModifier);
        press(Qt::Key_Down, Qt::ShiftModifier);
        press(Qt::Key_Down, Qt::ShiftModifier);
    }) << block(2, 2, 3, 4) << QPoint(3, 4);
    // Going past the starting cell turns the block over: it now lies between (1, 1) and (2, 2),
    // with the current cell at its top left.
    QTest::newRow("shift and arrows back past the anchor") << GridAction([](StringGrid&) {
        press(Qt::Key_Left, Qt::ShiftModifier);
        press(Qt::Key_Up, Qt::ShiftModifier);
    }) << block(1, 1, 2, 2) << QPoint(1, 1);
    // A Shift click behaves like a drag and not like Shift with arrows: the current cell remains
    // at (2, 2) and the clicked cell becomes the far corner.
    QTest::newRow("shift click moves the anchor")
        << GridAction([](StringGrid& g) { clickCell(g, 4, 6, Qt::ShiftModifier); })
        << block(2, 2, 4, 6) << QPoint(2, 2);
    // The step starts from the current cell (2, 2), where the drag began, and not from the block's
    // far corner (4, 4).
    QTest::newRow("an arrow alone ends the block") << GridAction([](StringGrid& g) {
        dragCells(g, {2, 2}, {4, 4});
        press(Qt::Key_Right);
    }) << block(3, 2, 3, 2) << QPoint(3, 2);
    // Editing takes block selection from the mouse but not from the keyboard, as the next entry
    // shows.
    QTest::newRow("drag while editing only moves the current cell")
        << GridAction([](StringGrid& g) {
               g.setEditingEnabled(true);
               dragCells(g, {4, 4}, {6, 6});
           })
        << block(4, 4, 4, 4) << QPoint(4, 4);
    QTest::newRow("shift and arrows while editing") << GridAction([](StringGrid& g) {
        g.setEditingEnabled(true);
        press(Qt::Key_Down, Qt::ShiftModifier);
    }) << block(2, 2, 2, 3) << QPoint(2, 3);
    // Shift+Down goes to (2, 3) and the click on to (5, 5), each time leaving one cell selected.
    QTest::newRow("without range selection shift only moves") << GridAction([](StringGrid& g) {
        g.setRangeSelect(false);
        press(Qt::Key_Down, Qt::ShiftModifier);
        clickCell(g, 5, 5, Qt::ShiftModifier);
    }) << block(5, 5, 5, 5) << QPoint(5, 5);
    // The corners are given in reverse, (5, 6) before (3, 1). The grid puts them in order, and the
    // bottom right corner becomes current. The helper is captured by value because the action
    // outlives this function.
    QTest::newRow("set by the program")
        << GridAction([block](StringGrid& g) { g.setSelection(block(5, 6, 3, 1)); })
        << block(3, 1, 5, 6) << QPoint(5, 6);
}

void TestStringGridSelection::selectionAndAnchor()
{
    QFETCH(GridAction, action);
    QFETCH(QRect, selection);
    QFETCH(QPoint, current);

    Host host;
    makePlainGrid(*host.grid);
    // Every action starts from (2, 2), which leaves room for a block to grow in all four
    // directions.
    host.grid->setCol(2);
    host.grid->setRow(2);
    QVERIFY(host.show());

    action(*host.grid);

    QCOMPARE(host.grid->selection(), selection);
    QCOMPARE(currentCell(*host.grid), current);
}

QTEST_MAIN(TestStringGridSelection)
#include "tst_stringgridselection.moc"
