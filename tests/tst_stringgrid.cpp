#include "core/system/AppError.h"
#include "core/workbook/RosterTableModel.h"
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

using GridAction = std::function<void(StringGrid&)>;
Q_DECLARE_METATYPE(GridAction)

namespace {

// The grid in a window beside another control that can take the focus, shown and active so
// that keys go where the focus is.
class Host
{
public:
    Host()
    {
        auto* layout = new QVBoxLayout(&window);
        other = new QLineEdit(&window);
        grid = new StringGrid(&window);
        layout->addWidget(other);
        layout->addWidget(grid);
        window.resize(520, 420);
    }

    [[nodiscard]] bool show()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        grid->setFocus();
        return grid->hasFocus();
    }

    QWidget window;
    QLineEdit* other;
    StringGrid* grid;
};

// Records every select-cell query; refuses those the test names.
class SelectCellLog
{
public:
    explicit SelectCellLog(StringGrid& grid)
    {
        grid.setSelectCellHandler([this](int col, int row, bool& canSelect) {
            asked.append(QPoint(col, row));
            if (refuse && refuse(QPoint(col, row)))
                canSelect = false;
        });
    }

    QList<QPoint> asked;
    std::function<bool(QPoint)> refuse;
};

QPoint currentCell(const StringGrid& grid)
{
    return {grid.col(), grid.row()};
}

QPoint centreOf(const StringGrid& grid, int col, int row)
{
    return grid.visualRect(grid.model()->index(row, col)).center();
}

void clickCell(StringGrid& grid, int col, int row, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, centreOf(grid, col, row));
}

void dragCells(StringGrid& grid, QPoint from, QPoint to)
{
    const QPoint start = centreOf(grid, from.x(), from.y());
    const QPoint end = centreOf(grid, to.x(), to.y());
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, end, grid.viewport()->mapToGlobal(end), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &move);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, end);
}

// Keys go to whatever has the focus, as from the keyboard.
void press(int key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
}

void type(const QString& text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

QLineEdit* editorOf(const StringGrid& grid)
{
    return grid.findChild<QLineEdit*>();
}

QString displayed(const StringGrid& grid, int col, int row)
{
    return grid.model()->index(row, col).data(Qt::DisplayRole).toString();
}

QString errorOf(const GridAction& action, StringGrid& grid)
{
    try {
        action(grid);
    } catch (const AppError& error) {
        return error.message();
    }
    return QStringLiteral("no error");
}

// 6 columns and 8 rows, the first of each fixed, editing and Tab on: a small roster grid.
void makeSmallRoster(StringGrid& grid)
{
    grid.setColCount(6);
    grid.setRowCount(8);
    grid.setFixedCols(1);
    grid.setFixedRows(1);
    grid.setEditingEnabled(true);
    grid.setTabKeyNavigation(true);
}

// A plain grid for blocks: no fixed cells, range selection on.
void makePlainGrid(StringGrid& grid)
{
    grid.setColCount(7);
    grid.setRowCount(9);
    grid.setFixedCols(0);
    grid.setFixedRows(0);
    grid.setRangeSelect(true);
    grid.setDrawFocusSelected(true);
    grid.setTabKeyNavigation(true);
}

// A model of another's as the grid may be given one: 4 columns and 6 rows of "c/r" texts.
void fillModel(QStandardItemModel& model)
{
    model.setColumnCount(4);
    model.setRowCount(6);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 6; ++r)
            model.setItem(r, c, new QStandardItem(QStringLiteral("%1/%2").arg(c).arg(r)));
}

void showModel(StringGrid& grid, QStandardItemModel& model)
{
    grid.setModel(&model);
    grid.setFixedCols(1);
    grid.setFixedRows(1);
    grid.setEditingEnabled(true);
}

} // namespace

// The grid that stands for the roster and the plain grid: cells, the current cell and its
// query, the in-place editor, selection blocks and the geometry the main window relies on.
class TestStringGrid : public QObject
{
    Q_OBJECT

private slots:
    void resizingKeepsTexts_data();
    void resizingKeepsTexts();
    void accessOutsideTheGridIsARangeError_data();
    void accessOutsideTheGridIsARangeError();

    void selectCellIsAskedBeforeEveryMove_data();
    void selectCellIsAskedBeforeEveryMove();
    void settingColThenRowAsksForEachMove();
    void pageKeysMoveByAVisiblePage();
    void refusedTotalColumnKeepsTheCurrentCell();
    void fixedCellsNeverBecomeCurrent_data();
    void fixedCellsNeverBecomeCurrent();
    void failureInTheHandlerIsShownAsError();

    void typingOpensTheEditorAndWritesThrough();
    void escapeRestoresTheText();
    void f2AndDoubleClickKeepTheText_data();
    void f2AndDoubleClickKeepTheText();
    void editorClosesOnMoveKeepingTheText_data();
    void editorClosesOnMoveKeepingTheText();
    void tabInTheEditorWithoutTabNavigationLeavesTheGrid();
    void cellChangedUnderTheEditorIsNotWrittenBack();
    void handlerRewritingTheLeftCellWins();
    void typingDoesNothingWithEditingOff();
    void alwaysShownEditorFollowsTheCurrentCell();
    void compositionOpensTheEditor();
    void shortcutsReachTheWindow_data();
    void shortcutsReachTheWindow();

    void columnSettings_data();
    void columnSettings();
    void fixAutoNumShowsNumbersWithoutStoringThem();

    void selectionAndAnchor_data();
    void selectionAndAnchor();
    void keyAndMouseHandlersSwitchEditing();
    void enteringTheGridIsReported();

    void contentWidthIsCellsLinesAndFrame_data();
    void contentWidthIsCellsLinesAndFrame();
    void contentWidthFitsAllColumns();
    void rowHeightsPlaceTheRowsBelow();
    void fixedCellsStayWhileTheRestScrolls();
    void currentCellIsScrolledIntoView();
    void drawsLinesShadeAndFocus();
    void greyedRowsAreLighterAndStruck();

    void editsReachTheModel();
    void modelChangesShowOnTheGrid();
    void modelShapeIsFollowed();
    void cellTheModelDoesNotLetEditRefusesTheEditor_data();
    void cellTheModelDoesNotLetEditRefusesTheEditor();
    void fixedCellsStayTheGridsOverAModel();
    void rosterPageTotalsFollowWhatIsTyped();
    void destroyedModelGivesWayToTheGridsOwn();
};

// ---- cells and shape ----

void TestStringGrid::resizingKeepsTexts_data()
{
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("fixedCols");
    QTest::addColumn<int>("fixedRows");

    QTest::newRow("grow both") << 7 << 9 << 1 << 1;
    QTest::newRow("shrink both") << 2 << 3 << 1 << 1;
    QTest::newRow("more columns, fewer rows") << 6 << 2 << 1 << 1;
    QTest::newRow("one cell left, titles given up") << 1 << 1 << 0 << 0;
    QTest::newRow("nothing is not a size") << 0 << -3 << 0 << 0;
}

void TestStringGrid::resizingKeepsTexts()
{
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(int, fixedCols);
    QFETCH(int, fixedRows);

    StringGrid grid;
    grid.setColCount(4);
    grid.setRowCount(4);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            grid.setCell(c, r, QStringLiteral("%1/%2").arg(c).arg(r));
    grid.setCol(3);
    grid.setRow(3);

    grid.setColCount(cols);
    grid.setRowCount(rows);

    QCOMPARE(grid.colCount(), qMax(cols, 1));
    QCOMPARE(grid.rowCount(), qMax(rows, 1));
    QCOMPARE(grid.fixedCols(), fixedCols);
    QCOMPARE(grid.fixedRows(), fixedRows);
    for (int c = 0; c < grid.colCount(); ++c) {
        for (int r = 0; r < grid.rowCount(); ++r) {
            const QString kept = c < 4 && r < 4 ? QStringLiteral("%1/%2").arg(c).arg(r) : QString();
            QCOMPARE(grid.cell(c, r), kept);
        }
    }
    QVERIFY(grid.col() < grid.colCount() && grid.col() >= grid.fixedCols());
    QVERIFY(grid.row() < grid.rowCount() && grid.row() >= grid.fixedRows());
}

void TestStringGrid::accessOutsideTheGridIsARangeError_data()
{
    QTest::addColumn<GridAction>("action");

    QTest::newRow("read left of the first column")
        << GridAction([](StringGrid& g) { g.cell(-1, 1); });
    QTest::newRow("read right of the last column")
        << GridAction([](StringGrid& g) { g.cell(5, 1); });
    QTest::newRow("read below the last row") << GridAction([](StringGrid& g) { g.cell(1, 5); });
    QTest::newRow("write above the first row")
        << GridAction([](StringGrid& g) { g.setCell(1, -1, QStringLiteral("x")); });
    QTest::newRow("write right of the last column")
        << GridAction([](StringGrid& g) { g.setCell(5, 0, QStringLiteral("x")); });
    QTest::newRow("width of a missing column") << GridAction([](StringGrid& g) { g.colWidth(5); });
    QTest::newRow("height of a missing row")
        << GridAction([](StringGrid& g) { g.setRowHeight(5, 10); });
    QTest::newRow("alignment of a missing column")
        << GridAction([](StringGrid& g) { g.setColumnAlignment(5, Qt::AlignRight); });
    QTest::newRow("current column beyond the last")
        << GridAction([](StringGrid& g) { g.setCol(5); });
    QTest::newRow("current column on a title") << GridAction([](StringGrid& g) { g.setCol(0); });
    QTest::newRow("current row on a title") << GridAction([](StringGrid& g) { g.setRow(0); });
    QTest::newRow("selection reaching a title")
        << GridAction([](StringGrid& g) { g.setSelection(QRect(QPoint(0, 1), QPoint(2, 2))); });
    QTest::newRow("as many fixed columns as columns")
        << GridAction([](StringGrid& g) { g.setFixedCols(5); });
    QTest::newRow("negative fixed rows") << GridAction([](StringGrid& g) { g.setFixedRows(-1); });
}

void TestStringGrid::accessOutsideTheGridIsARangeError()
{
    QFETCH(GridAction, action);

    StringGrid grid; // 5 x 5, one fixed row and column
    grid.setCell(1, 1, QStringLiteral("kept"));

    QCOMPARE(errorOf(action, grid), QStringLiteral("範囲チェックエラー"));
    QCOMPARE(grid.cell(1, 1), QStringLiteral("kept"));
    QCOMPARE(currentCell(grid), QPoint(1, 1));
    QCOMPARE(grid.fixedCols(), 1);
}

// ---- the current cell and its query ----

void TestStringGrid::selectCellIsAskedBeforeEveryMove_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<GridAction>("action");
    QTest::addColumn<QPoint>("target");
    QTest::addColumn<bool>("allowed");

    const auto key = [](int k, Qt::KeyboardModifiers modifiers = {}) {
        return GridAction([k, modifiers](StringGrid&) { press(k, modifiers); });
    };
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
        for (const bool allowed : {true, false}) {
            QTest::addRow("%s, %s", move.name, allowed ? "allowed" : "refused")
                << move.start << move.action << move.target << allowed;
        }
    }
}

void TestStringGrid::selectCellIsAskedBeforeEveryMove()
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
    log.refuse = [allowed](QPoint) {
        return !allowed;
    };

    action(*host.grid);

    QCOMPARE(log.asked, QList<QPoint>{target});
    QCOMPARE(currentCell(*host.grid), allowed ? target : start);
    QCOMPARE(host.grid->selection(), QRect(currentCell(*host.grid), currentCell(*host.grid)));
}

void TestStringGrid::settingColThenRowAsksForEachMove()
{
    StringGrid grid;
    makeSmallRoster(grid);
    grid.setCol(2);
    grid.setRow(2);
    SelectCellLog log(grid);

    grid.setCol(3);
    grid.setRow(1);
    grid.setRow(1); // already there: no move, no question

    QCOMPARE(log.asked, (QList<QPoint>{{3, 2}, {3, 1}}));
    QCOMPARE(currentCell(grid), QPoint(3, 1));
}

void TestStringGrid::pageKeysMoveByAVisiblePage()
{
    Host host;
    makeSmallRoster(*host.grid);
    host.grid->setRowCount(60);
    QVERIFY(host.show());
    SelectCellLog log(*host.grid);

    press(Qt::Key_PageDown);
    const int pageEnd = host.grid->row();
    QVERIFY2(pageEnd > 5, "more than a few rows down");
    QCOMPARE(log.asked, QList<QPoint>{QPoint(1, pageEnd)});
    const QRect shown = host.grid->visualRect(host.grid->model()->index(pageEnd, 1));
    QVERIFY(host.grid->viewport()->rect().contains(shown));

    press(Qt::Key_PageUp);
    QCOMPARE(currentCell(*host.grid), QPoint(1, 1));
}

void TestStringGrid::refusedTotalColumnKeepsTheCurrentCell()
{
    // Like the roster: number and name fixed, the total in column 2 never current.
    Host host;
    StringGrid& grid = *host.grid;
    grid.setColCount(6);
    grid.setRowCount(6);
    grid.setFixedCols(2);
    grid.setEditingEnabled(true);
    grid.setTabKeyNavigation(true);
    grid.setCol(3);
    grid.setRow(4);
    QVERIFY(host.show());
    SelectCellLog log(grid);
    log.refuse = [](QPoint cell) {
        return cell.x() == 2;
    };

    clickCell(grid, 2, 1);
    QCOMPARE(log.asked, QList<QPoint>{QPoint(2, 1)});
    QCOMPARE(currentCell(grid), QPoint(3, 4));

    press(Qt::Key_Left);
    QCOMPARE(log.asked.last(), QPoint(2, 4));
    QCOMPARE(currentCell(grid), QPoint(3, 4));

    clickCell(grid, 4, 2);
    QCOMPARE(currentCell(grid), QPoint(4, 2));
}

void TestStringGrid::fixedCellsNeverBecomeCurrent_data()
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
    QTest::newRow("left") << key(Qt::Key_Left);
    QTest::newRow("up") << key(Qt::Key_Up);
    QTest::newRow("home") << key(Qt::Key_Home);
    QTest::newRow("ctrl home") << key(Qt::Key_Home, Qt::ControlModifier);
    QTest::newRow("shift up") << key(Qt::Key_Up, Qt::ShiftModifier);
}

void TestStringGrid::fixedCellsNeverBecomeCurrent()
{
    QFETCH(GridAction, action);

    Host host;
    StringGrid& grid = *host.grid;
    grid.setColCount(6);
    grid.setRowCount(8);
    grid.setFixedCols(2);
    grid.setEditingEnabled(true);
    grid.setRangeSelect(true);
    QVERIFY(host.show());
    SelectCellLog log(grid);

    action(grid);

    QCOMPARE(log.asked, QList<QPoint>());
    QCOMPARE(currentCell(grid), QPoint(2, 1));
    QCOMPARE(grid.selection(), QRect(QPoint(2, 1), QPoint(2, 1)));
    QVERIFY(!grid.isEditing());
}

void TestStringGrid::failureInTheHandlerIsShownAsError()
{
    UserFeedback feedback;
    Host host;
    makeSmallRoster(*host.grid);
    QVERIFY(host.show());
    host.grid->setSelectCellHandler(
        [](int, int, bool&) { throw AppError::notAnInteger(QStringLiteral("abc")); });

    clickCell(*host.grid, 3, 3);
    press(Qt::Key_Down);

    QCOMPARE(UserFeedback::events(),
             QStringList(2, QStringLiteral("error: 'abc' は整数ではありません.")));
    QCOMPARE(currentCell(*host.grid), QPoint(1, 1));
}

// ---- the in-place editor ----

void TestStringGrid::typingOpensTheEditorAndWritesThrough()
{
    Host host;
    makeSmallRoster(*host.grid);
    host.grid->setCell(1, 1, QStringLiteral("old"));
    QVERIFY(host.show());
    // A grid that is only shown makes no line edit: that cost start-up time.
    QVERIFY(!editorOf(*host.grid));

    press(Qt::Key_X);
    QVERIFY(host.grid->isEditing());
    QLineEdit* editor = editorOf(*host.grid);
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(editor->text(), QStringLiteral("x"));
    QCOMPARE(host.grid->cell(1, 1), QStringLiteral("x"));

    type(QStringLiteral("yz"));
    QCOMPARE(host.grid->cell(1, 1), QStringLiteral("xyz"));
    press(Qt::Key_Backspace);
    QCOMPARE(host.grid->cell(1, 1), QStringLiteral("xy"));
}

void TestStringGrid::escapeRestoresTheText()
{
    Host host;
    makeSmallRoster(*host.grid);
    host.grid->setCell(1, 1, QStringLiteral("old"));
    QVERIFY(host.show());

    type(QStringLiteral("new"));
    press(Qt::Key_Escape);

    QVERIFY(!host.grid->isEditing());
    QCOMPARE(host.grid->cell(1, 1), QStringLiteral("old"));
    QCOMPARE(QApplication::focusWidget(), host.grid);
}

void TestStringGrid::f2AndDoubleClickKeepTheText_data()
{
    QTest::addColumn<GridAction>("open");

    QTest::newRow("F2") << GridAction([](StringGrid&) { press(Qt::Key_F2); });
    QTest::newRow("double-click") << GridAction([](StringGrid& g) {
        QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, centreOf(g, 2, 3));
    });
}

void TestStringGrid::f2AndDoubleClickKeepTheText()
{
    QFETCH(GridAction, open);

    Host host;
    makeSmallRoster(*host.grid);
    host.grid->setCell(2, 3, QStringLiteral("old"));
    host.grid->setCol(2);
    host.grid->setRow(3);
    QVERIFY(host.show());

    open(*host.grid);
    QVERIFY(host.grid->isEditing());
    QLineEdit* editor = editorOf(*host.grid);
    QCOMPARE(editor->text(), QStringLiteral("old"));
    QVERIFY(!editor->hasSelectedText());
    QCOMPARE(editor->cursorPosition(), 3);

    type(QStringLiteral("!"));
    QCOMPARE(host.grid->cell(2, 3), QStringLiteral("old!"));
}

void TestStringGrid::editorClosesOnMoveKeepingTheText_data()
{
    QTest::addColumn<GridAction>("move");
    QTest::addColumn<QPoint>("target");

    QTest::newRow("down") << GridAction([](StringGrid&) { press(Qt::Key_Down); }) << QPoint(1, 2);
    QTest::newRow("tab") << GridAction([](StringGrid&) { press(Qt::Key_Tab); }) << QPoint(2, 1);
    QTest::newRow("click") << GridAction([](StringGrid& g) { clickCell(g, 4, 4); }) << QPoint(4, 4);
    QTest::newRow("program") << GridAction([](StringGrid& g) { g.setRow(5); }) << QPoint(1, 5);
}

void TestStringGrid::editorClosesOnMoveKeepingTheText()
{
    QFETCH(GridAction, move);
    QFETCH(QPoint, target);

    Host host;
    makeSmallRoster(*host.grid);
    QVERIFY(host.show());

    type(QStringLiteral("abc"));
    move(*host.grid);

    QVERIFY(!host.grid->isEditing());
    QCOMPARE(currentCell(*host.grid), target);
    QCOMPARE(host.grid->cell(1, 1), QStringLiteral("abc"));
    QCOMPARE(QApplication::focusWidget(), host.grid);

    // The next typing edits the new cell, not the old one.
    type(QStringLiteral("d"));
    QCOMPARE(host.grid->cell(target.x(), target.y()), QStringLiteral("d"));
    QCOMPARE(host.grid->cell(1, 1), QStringLiteral("abc"));
}

void TestStringGrid::tabInTheEditorWithoutTabNavigationLeavesTheGrid()
{
    Host host;
    makeSmallRoster(*host.grid);
    host.grid->setTabKeyNavigation(false);
    QVERIFY(host.show());

    type(QStringLiteral("abc"));
    QSignalSpy keys(host.grid, &StringGrid::keyDown);
    press(Qt::Key_Tab);

    // Tab is the window's again, as when the grid itself has the focus: the focus moves on
    // without a key press of the grid, the current cell stays, the text is kept.
    QCOMPARE(QApplication::focusWidget(), host.other);
    QCOMPARE(keys.count(), 0);
    QVERIFY(!host.grid->isEditing());
    QCOMPARE(currentCell(*host.grid), QPoint(1, 1));
    QCOMPARE(host.grid->cell(1, 1), QStringLiteral("abc"));
}

void TestStringGrid::cellChangedUnderTheEditorIsNotWrittenBack()
{
    // A delete or paste from the window's commands while the editor is open.
    Host host;
    makeSmallRoster(*host.grid);
    QVERIFY(host.show());

    type(QStringLiteral("abc"));
    host.grid->setCell(1, 1, QString());
    QCOMPARE(editorOf(*host.grid)->text(), QString());

    type(QStringLiteral("q"));
    QCOMPARE(host.grid->cell(1, 1), QStringLiteral("q"));
}

void TestStringGrid::handlerRewritingTheLeftCellWins()
{
    // The roster recalculates the row it leaves, rewriting the cell just edited (3.9 -> 3).
    Host host;
    makeSmallRoster(*host.grid);
    QVERIFY(host.show());
    host.grid->setSelectCellHandler([&host](int, int, bool&) {
        host.grid->setCell(1, 1,
                           QString::number(static_cast<int>(host.grid->cell(1, 1).toDouble())));
    });

    type(QStringLiteral("3.9"));
    press(Qt::Key_Down);

    QCOMPARE(host.grid->cell(1, 1), QStringLiteral("3"));
}

void TestStringGrid::typingDoesNothingWithEditingOff()
{
    Host host;
    makeSmallRoster(*host.grid);
    host.grid->setEditingEnabled(false);
    host.grid->setCell(1, 1, QStringLiteral("old"));
    QVERIFY(host.show());

    press(Qt::Key_X);
    press(Qt::Key_F2);
    QTest::mouseDClick(host.grid->viewport(), Qt::LeftButton, {}, centreOf(*host.grid, 1, 1));

    QVERIFY(!host.grid->isEditing());
    QCOMPARE(host.grid->cell(1, 1), QStringLiteral("old"));
}

void TestStringGrid::alwaysShownEditorFollowsTheCurrentCell()
{
    Host host;
    makeSmallRoster(*host.grid);
    host.grid->setCell(1, 1, QStringLiteral("one"));
    host.grid->setCell(1, 2, QStringLiteral("two"));
    QVERIFY(host.show());

    host.grid->setAlwaysShowEditor(true);
    QVERIFY(host.grid->isEditing());
    QLineEdit* editor = editorOf(*host.grid);
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(editor->selectedText(), QStringLiteral("one"));

    press(Qt::Key_Down);
    QVERIFY(host.grid->isEditing());
    QCOMPARE(editor->selectedText(), QStringLiteral("two"));
    type(QStringLiteral("2"));
    QCOMPARE(host.grid->cell(1, 2), QStringLiteral("2"));
    QCOMPARE(host.grid->cell(1, 1), QStringLiteral("one"));
}

void TestStringGrid::compositionOpensTheEditor()
{
    Host host;
    makeSmallRoster(*host.grid);
    host.grid->setCell(1, 1, QStringLiteral("old"));
    QVERIFY(host.show());

    QInputMethodEvent composing(QStringLiteral("か"), {});
    QApplication::sendEvent(host.grid, &composing);
    QVERIFY(host.grid->isEditing());
    QCOMPARE(QApplication::focusWidget(), host.grid); // the composition is not interrupted

    QInputMethodEvent committing;
    committing.setCommitString(QStringLiteral("火"));
    QApplication::sendEvent(host.grid, &committing);
    QCOMPARE(host.grid->cell(1, 1), QStringLiteral("火"));
    QCOMPARE(QApplication::focusWidget(), editorOf(*host.grid));
}

void TestStringGrid::shortcutsReachTheWindow_data()
{
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("editing");

    const QList<QPair<const char*, QKeySequence>> shortcuts = {
        {"ctrl+x", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"ctrl+c", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"ctrl+v", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"delete", QKeySequence(Qt::Key_Delete)},
        {"f10", QKeySequence(Qt::Key_F10)},
        {"f3", QKeySequence(Qt::Key_F3)},
        {"ctrl+s", QKeySequence(Qt::CTRL | Qt::Key_S)},
    };
    for (const auto& [name, sequence] : shortcuts) {
        QTest::addRow("%s in the editor", name) << sequence << true;
        QTest::addRow("%s in the grid", name) << sequence << false;
    }
}

void TestStringGrid::shortcutsReachTheWindow()
{
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, editing);

    Host host;
    makeSmallRoster(*host.grid);
    auto* action = new QAction(&host.window);
    action->setShortcut(shortcut);
    host.window.addAction(action);
    QSignalSpy triggered(action, &QAction::triggered);
    QVERIFY(host.show());
    if (editing) {
        type(QStringLiteral("ab"));
        press(Qt::Key_Home); // so that Delete would take the first letter
    }

    const QKeyCombination combination = shortcut[0];
    press(combination.key(), combination.keyboardModifiers());

    QCOMPARE(triggered.count(), 1);
    QCOMPARE(host.grid->isEditing(), editing);
    QCOMPARE(host.grid->cell(1, 1), editing ? QStringLiteral("ab") : QString());
}

// ---- per-column settings and automatic numbers ----

void TestStringGrid::columnSettings_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("japanese");

    QTest::newRow("name column") << 1 << int(Qt::AlignLeft) << true;
    QTest::newRow("number column") << 2 << int(Qt::AlignRight) << false;
    QTest::newRow("centred column") << 3 << int(Qt::AlignHCenter) << false;
}

void TestStringGrid::columnSettings()
{
    QFETCH(int, col);
    QFETCH(int, alignment);
    QFETCH(bool, japanese);

    Host host;
    makeSmallRoster(*host.grid);
    StringGrid& grid = *host.grid;
    grid.setColumnAlignment(col, Qt::Alignment(alignment));
    grid.setColumnInputMethod(col, japanese);
    grid.setCol(col);
    QVERIFY(host.show());

    const Qt::Alignment drawn =
        grid.model()->index(2, col).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    QCOMPARE(drawn & Qt::AlignHorizontal_Mask, Qt::Alignment(alignment));
    const Qt::Alignment title =
        grid.model()->index(0, col).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    QCOMPARE(title & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    const Qt::InputMethodHints latinDigits = Qt::ImhPreferNumbers | Qt::ImhLatinOnly;
    QCOMPARE(grid.testAttribute(Qt::WA_InputMethodEnabled), japanese);
    QCOMPARE(grid.inputMethodHints(), japanese ? Qt::ImhNone : latinDigits);

    press(Qt::Key_F2);
    QLineEdit* editor = editorOf(grid);
    QCOMPARE(editor->alignment() & Qt::AlignHorizontal_Mask, Qt::Alignment(alignment));
    QCOMPARE(editor->testAttribute(Qt::WA_InputMethodEnabled), japanese);
    QCOMPARE(editor->inputMethodHints(), japanese ? Qt::ImhNone : latinDigits);
}

void TestStringGrid::fixAutoNumShowsNumbersWithoutStoringThem()
{
    // The text page: a number column and a text column under one title row.
    StringGrid grid;
    grid.setColCount(2);
    grid.setRowCount(51);
    grid.setCell(0, 0, QStringLiteral("番号"));
    grid.setCell(0, 7, QStringLiteral("七"));

    grid.setAutoNumbering(true);
    QCOMPARE(displayed(grid, 0, 0), QStringLiteral("番号"));
    QCOMPARE(displayed(grid, 0, 1), QStringLiteral("1"));
    QCOMPARE(displayed(grid, 0, 50), QStringLiteral("50"));
    QCOMPARE(displayed(grid, 0, 7), QStringLiteral("七"));
    QCOMPARE(displayed(grid, 1, 3), QString()); // not a fixed column
    for (int row = 1; row <= 50; ++row) {
        if (row != 7)
            QCOMPARE(grid.cell(0, row), QString());
    }

    grid.setAutoNumbering(false);
    QCOMPARE(displayed(grid, 0, 1), QString());
}

// ---- selection ----

void TestStringGrid::selectionAndAnchor_data()
{
    QTest::addColumn<GridAction>("action");
    QTest::addColumn<QRect>("selection");
    QTest::addColumn<QPoint>("current");

    const auto block = [](int left, int top, int right, int bottom) {
        return QRect(QPoint(left, top), QPoint(right, bottom));
    };
    QTest::newRow("drag up and left keeps the current cell at the press")
        << GridAction([](StringGrid& g) {
               dragCells(g, {5, 7}, {3, 5});
           })
        << block(3, 5, 5, 7) << QPoint(5, 7);
    QTest::newRow("drag down and right") << GridAction([](StringGrid& g) {
        dragCells(g, {1, 1}, {2, 4});
    }) << block(1, 1, 2, 4) << QPoint(1, 1);
    QTest::newRow("shift and arrows move the current cell") << GridAction([](StringGrid&) {
        press(Qt::Key_Right, Qt::ShiftModifier);
        press(Qt::Key_Down, Qt::ShiftModifier);
        press(Qt::Key_Down, Qt::ShiftModifier);
    }) << block(2, 2, 3, 4) << QPoint(3, 4);
    QTest::newRow("shift and arrows back past the anchor") << GridAction([](StringGrid&) {
        press(Qt::Key_Left, Qt::ShiftModifier);
        press(Qt::Key_Up, Qt::ShiftModifier);
    }) << block(1, 1, 2, 2) << QPoint(1, 1);
    QTest::newRow("shift click moves the anchor")
        << GridAction([](StringGrid& g) { clickCell(g, 4, 6, Qt::ShiftModifier); })
        << block(2, 2, 4, 6) << QPoint(2, 2);
    QTest::newRow("an arrow alone ends the block") << GridAction([](StringGrid& g) {
        dragCells(g, {2, 2}, {4, 4});
        press(Qt::Key_Right);
    }) << block(3, 2, 3, 2) << QPoint(3, 2);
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
    QTest::newRow("without range selection shift only moves") << GridAction([](StringGrid& g) {
        g.setRangeSelect(false);
        press(Qt::Key_Down, Qt::ShiftModifier);
        clickCell(g, 5, 5, Qt::ShiftModifier);
    }) << block(5, 5, 5, 5) << QPoint(5, 5);
    QTest::newRow("set by the program")
        << GridAction([block](StringGrid& g) { g.setSelection(block(5, 6, 3, 1)); })
        << block(3, 1, 5, 6) << QPoint(5, 6);
}

void TestStringGrid::selectionAndAnchor()
{
    QFETCH(GridAction, action);
    QFETCH(QRect, selection);
    QFETCH(QPoint, current);

    Host host;
    makePlainGrid(*host.grid);
    host.grid->setCol(2);
    host.grid->setRow(2);
    QVERIFY(host.show());

    action(*host.grid);

    QCOMPARE(host.grid->selection(), selection);
    QCOMPARE(currentCell(*host.grid), current);
}

void TestStringGrid::keyAndMouseHandlersSwitchEditing()
{
    // The plain grid's way: a key other than an arrow switches editing on before the grid
    // handles it (in column 1 with the editor at once); a mouse press switches both off after
    // the grid has handled it.
    Host host;
    StringGrid& grid = *host.grid;
    makePlainGrid(grid);
    connect(&grid, &StringGrid::keyDown, &grid, [&grid](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down)
            return;
        grid.setEditingEnabled(true);
        if (grid.col() == 1)
            grid.setAlwaysShowEditor(true);
    });
    connect(&grid, &StringGrid::mouseDown, &grid, [&grid] {
        grid.setEditingEnabled(false);
        grid.setAlwaysShowEditor(false);
    });
    QVERIFY(host.show());

    type(QStringLiteral("a"));
    QCOMPARE(grid.cell(0, 0), QStringLiteral("a"));

    dragCells(grid, {2, 2}, {4, 4}); // editing was on: the press only moves
    QCOMPARE(grid.selection(), QRect(QPoint(2, 2), QPoint(2, 2)));
    QVERIFY(!grid.editingEnabled());
    dragCells(grid, {2, 2}, {4, 4});
    QCOMPARE(grid.selection(), QRect(QPoint(2, 2), QPoint(4, 4)));

    press(Qt::Key_Down); // arrows leave editing off
    QVERIFY(!grid.editingEnabled());
    clickCell(grid, 1, 3);
    grid.setCell(1, 3, QStringLiteral("name"));
    press(Qt::Key_Shift); // a modifier alone opens the editor in column 1
    QVERIFY(grid.isEditing());
    QCOMPARE(editorOf(grid)->selectedText(), QStringLiteral("name"));
}

void TestStringGrid::enteringTheGridIsReported()
{
    Host host;
    makeSmallRoster(*host.grid);
    QVERIFY(host.show());
    QSignalSpy entered(host.grid, &StringGrid::entered);

    host.other->setFocus();
    QCOMPARE(entered.count(), 0);
    clickCell(*host.grid, 2, 2);
    QCOMPARE(entered.count(), 1);

    type(QStringLiteral("abc")); // the focus goes on to the editor: still inside
    QCOMPARE(entered.count(), 1);

    host.other->setFocus(); // leaving closes the editor and keeps the text
    QVERIFY(!host.grid->isEditing());
    QCOMPARE(host.grid->cell(2, 2), QStringLiteral("abc"));
    host.grid->setFocus();
    QCOMPARE(entered.count(), 2);
}

// ---- geometry ----

void TestStringGrid::contentWidthIsCellsLinesAndFrame_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("cellArea");

    // The roster's default widths and the text page built from them are equally wide.
    QList<int> roster = {35, 100};
    for (int i = 0; i < 11; ++i)
        roster.append(50);
    QTest::newRow("roster page") << roster << 35 + 100 + 11 * 50 + 14;
    QTest::newRow("text page") << QList<int>{35, 100 + 11 * 50 + 11} << 35 + 661 + 3;
    QTest::newRow("zero widths") << QList<int>{35, 0} << 38;
    QTest::newRow("one column") << QList<int>{64} << 66;
}

void TestStringGrid::contentWidthIsCellsLinesAndFrame()
{
    QFETCH(QList<int>, widths);
    QFETCH(int, cellArea);

    StringGrid grid;
    grid.setColCount(static_cast<int>(widths.size()));
    for (int c = 0; c < widths.size(); ++c)
        grid.setColWidth(c, widths[c]);

    QCOMPARE(grid.gridLineWidth(), 1);
    QCOMPARE(grid.contentWidth(), cellArea + 2 * grid.frameWidth());
}

void TestStringGrid::contentWidthFitsAllColumns()
{
    // The main window sizes the grid from contentWidth(): exactly that (with the vertical
    // scroll bar) shows every column; a pixel less needs horizontal scrolling.
    StringGrid grid;
    grid.setColCount(13);
    grid.setRowCount(51);
    grid.setFixedCols(2);
    grid.setColWidth(0, 35);
    grid.setColWidth(1, 100);
    for (int c = 2; c < 13; ++c)
        grid.setColWidth(c, 50);
    grid.show();
    const int scrollBar = grid.verticalScrollBar()->sizeHint().width();

    grid.resize(grid.contentWidth() + scrollBar, 300);
    QCoreApplication::processEvents();
    QVERIFY(grid.verticalScrollBar()->isVisible());
    QCOMPARE(grid.horizontalScrollBar()->maximum(), 0);

    grid.resize(grid.contentWidth() + scrollBar - 1, 300);
    QCoreApplication::processEvents();
    QCOMPARE(grid.horizontalScrollBar()->maximum(), 1);
}

void TestStringGrid::rowHeightsPlaceTheRowsBelow()
{
    StringGrid grid;
    grid.setRowHeight(2, 40);
    grid.setRowCount(7);
    const auto top = [&grid](int row) {
        return grid.visualRect(grid.model()->index(row, 1)).top();
    };

    QCOMPARE(grid.rowHeight(2), 40);
    QCOMPARE(grid.rowHeight(6), grid.defaultRowHeight());
    QCOMPARE(grid.defaultRowHeight(), 20);
    QCOMPARE(top(0), 1);
    QCOMPARE(top(3) - top(2), 40 + grid.gridLineWidth());
    QCOMPARE(top(6) - top(5), 20 + grid.gridLineWidth());
}

void TestStringGrid::fixedCellsStayWhileTheRestScrolls()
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
    QVERIFY(grid.horizontalScrollBar()->value() > 0);
    QVERIFY(grid.verticalScrollBar()->value() > 0);

    QCOMPARE(grid.visualRect(corner), QRect(1, 1, 35, 20));
    QCOMPARE(grid.visualRect(title).top(), titleBefore.top());
    QVERIFY(grid.visualRect(title).left() < titleBefore.left());
    QCOMPARE(grid.visualRect(name).left(), nameBefore.left());
    QVERIFY(grid.visualRect(name).top() < nameBefore.top());
    // What lies under the fixed cells is the fixed cell, whatever has scrolled beneath.
    QCOMPARE(grid.indexAt(QPoint(50, 5)), grid.model()->index(0, 1));
    QCOMPARE(grid.indexAt(QPoint(5, 300)).column(), 0);
}

void TestStringGrid::currentCellIsScrolledIntoView()
{
    Host host;
    StringGrid& grid = *host.grid;
    grid.setColCount(13);
    grid.setRowCount(51);
    grid.setFixedCols(2);
    QVERIFY(host.show());
    const QRect scrolling(grid.visualRect(grid.model()->index(1, 2)).topLeft(),
                          grid.viewport()->rect().bottomRight());

    for (const auto& [key, modifiers] :
         QList<QPair<int, Qt::KeyboardModifiers>>{{Qt::Key_End, Qt::ControlModifier},
                                                  {Qt::Key_Home, Qt::ControlModifier},
                                                  {Qt::Key_End, Qt::NoModifier},
                                                  {Qt::Key_PageDown, Qt::NoModifier}}) {
        press(key, modifiers);
        const QRect shown = grid.visualRect(grid.model()->index(grid.row(), grid.col()));
        QVERIFY2(scrolling.contains(shown),
                 qPrintable(QStringLiteral("cell %1,%2 hidden").arg(grid.col()).arg(grid.row())));
    }
}

void TestStringGrid::drawsLinesShadeAndFocus()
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
    const auto colorAt = [&image](int x, int y) {
        return image.pixelColor(x, y);
    };

    const QColor line = colorAt(0, 10);
    QVERIFY(line != colors.color(QPalette::Base) && line != colors.color(QPalette::Button));
    QCOMPARE(colorAt(31, 10), line);                           // after the fixed column
    QCOMPARE(colorAt(72, 10), line);                           // after column 1
    QCOMPARE(colorAt(50, 0), line);                            // above the title row
    QCOMPARE(colorAt(50, 21), line);                           // below it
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
    QVERIFY(marksAlong(22, 32, 71));
    QVERIFY(!marksAlong(43, 32, 71));
}

// A greyed row's texts are drawn lighter, and in the strike column with a line through them;
// the cells keep their texts.
void TestStringGrid::greyedRowsAreLighterAndStruck()
{
    Host host;
    StringGrid& grid = *host.grid;
    grid.setColCount(3);
    grid.setRowCount(4);
    grid.setColWidth(1, 80);
    grid.setColWidth(2, 80);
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
                run = qGray(cell.pixel(x, y)) < 200 ? run + 1 : 0;
                longest = qMax(longest, run);
            }
        }
        return longest;
    };
    QVERIFY(darkest(cellImage(2, 2)) > darkest(cellImage(2, 1)) + 40);
    QVERIFY(darkest(cellImage(1, 2)) > darkest(cellImage(1, 1)) + 40);
    const int textWidth = QFontMetrics(grid.font()).horizontalAdvance(QStringLiteral("山田太郎"));
    QVERIFY(longestRun(cellImage(1, 2)) >= textWidth - 2);
    QVERIFY(longestRun(cellImage(1, 1)) < textWidth / 2);
    QVERIFY(longestRun(cellImage(2, 2)) < textWidth / 2); // only the strike column
    QCOMPARE(grid.cell(1, 2), QStringLiteral("山田太郎"));

    grid.setGreyedRows({});
    const QImage plain = grid.viewport()->grab().toImage();
    QCOMPARE(plain.copy(grid.visualRect(grid.model()->index(2, 1))),
             plain.copy(grid.visualRect(grid.model()->index(1, 1))));
}

// ---- over a model of another's ----

void TestStringGrid::editsReachTheModel()
{
    QStandardItemModel model;
    fillModel(model);
    Host host;
    StringGrid& grid = *host.grid;
    showModel(grid, model);
    QVERIFY(host.show());
    QCOMPARE(currentCell(grid), QPoint(1, 1));

    type(QStringLiteral("ab"));
    QCOMPARE(model.item(1, 1)->text(), QStringLiteral("ab"));
    press(Qt::Key_Escape);
    QCOMPARE(model.item(1, 1)->text(), QStringLiteral("1/1"));

    grid.setCell(3, 5, QStringLiteral("set"));
    QCOMPARE(model.item(5, 3)->text(), QStringLiteral("set"));
    QCOMPARE(grid.cell(2, 4), QStringLiteral("2/4"));
}

void TestStringGrid::modelChangesShowOnTheGrid()
{
    QStandardItemModel model;
    fillModel(model);
    Host host;
    StringGrid& grid = *host.grid;
    showModel(grid, model);
    QVERIFY(host.show());

    model.item(3, 2)->setText(QStringLiteral("changed"));
    QCOMPARE(grid.cell(2, 3), QStringLiteral("changed"));
    QCOMPARE(displayed(grid, 2, 3), QStringLiteral("changed"));

    press(Qt::Key_F2);
    QVERIFY(grid.isEditing());
    model.item(1, 1)->setText(QStringLiteral("under the editor"));
    QCOMPARE(editorOf(grid)->text(), QStringLiteral("under the editor"));
    type(QStringLiteral("!"));
    QCOMPARE(model.item(1, 1)->text(), QStringLiteral("under the editor!"));
}

void TestStringGrid::modelShapeIsFollowed()
{
    QStandardItemModel model;
    fillModel(model);
    StringGrid grid;
    showModel(grid, model);
    grid.setRowHeight(2, 33);
    grid.setColWidth(2, 90);
    grid.setColumnAlignment(2, Qt::AlignRight);

    model.insertRow(1);
    model.insertColumn(1);
    QCOMPARE(grid.rowCount(), 7);
    QCOMPARE(grid.colCount(), 5);
    QCOMPARE(grid.rowHeight(1), grid.defaultRowHeight());
    QCOMPARE(grid.rowHeight(3), 33); // the sizes moved along with their rows and columns
    QCOMPARE(grid.colWidth(3), 90);
    QCOMPARE(grid.columnAlignment(3), Qt::AlignRight);
    QCOMPARE(grid.columnAlignment(1), Qt::AlignLeft);
    QCOMPARE(grid.cell(3, 3), QStringLiteral("2/2"));

    grid.setRowCount(9); // through the model's own insertRows()
    QCOMPARE(model.rowCount(), 9);
    model.setRowCount(1);
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(grid.fixedRows(), 0); // a title leaves one ordinary row
    QCOMPARE(grid.fixedCols(), 1);
    QCOMPARE(currentCell(grid), QPoint(1, 0));
}

void TestStringGrid::cellTheModelDoesNotLetEditRefusesTheEditor_data()
{
    QTest::addColumn<GridAction>("open");

    QTest::newRow("typing") << GridAction([](StringGrid&) { type(QStringLiteral("x")); });
    QTest::newRow("F2") << GridAction([](StringGrid&) { press(Qt::Key_F2); });
    QTest::newRow("double-click") << GridAction([](StringGrid& grid) {
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centreOf(grid, grid.col(), 1));
    });
}

void TestStringGrid::cellTheModelDoesNotLetEditRefusesTheEditor()
{
    QFETCH(GridAction, open);

    QStandardItemModel model;
    fillModel(model);
    model.item(1, 2)->setEditable(false);
    Host host;
    StringGrid& grid = *host.grid;
    showModel(grid, model);
    QVERIFY(host.show());

    grid.setCol(2);
    open(grid);
    QVERIFY(!grid.isEditing());
    QCOMPARE(model.item(1, 2)->text(), QStringLiteral("2/1"));

    grid.setCol(3); // its neighbour lets the same way in
    open(grid);
    QVERIFY(grid.isEditing());
}

void TestStringGrid::fixedCellsStayTheGridsOverAModel()
{
    QStandardItemModel model;
    fillModel(model);
    model.item(2, 0)->setText(QString());
    Host host;
    StringGrid& grid = *host.grid;
    showModel(grid, model);
    grid.setAutoNumbering(true);
    QVERIFY(host.show());

    const QModelIndex title = grid.model()->index(0, 2);
    QVERIFY(!(grid.model()->flags(title) & (Qt::ItemIsEditable | Qt::ItemIsSelectable)));
    QCOMPARE(title.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    QCOMPARE(grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("2/0"));
    clickCell(grid, 2, 0);
    clickCell(grid, 0, 3);
    QCOMPARE(currentCell(grid), QPoint(1, 1));

    QCOMPARE(displayed(grid, 0, 2), QStringLiteral("2")); // numbered, the model's cell empty
    QCOMPARE(model.item(2, 0)->text(), QString());
    QCOMPARE(displayed(grid, 0, 3), QStringLiteral("0/3"));
}

void TestStringGrid::rosterPageTotalsFollowWhatIsTyped()
{
    Workbook workbook;
    workbook.tabNames = QStringList{QStringLiteral("1組")};
    workbook.resetTables();
    Student& first = workbook.students[0][0];
    first.number = 1;
    first.name = QStringLiteral("青木");
    first.values[1] = 10;
    first.total = 10.0f;
    RosterTableModel page(workbook, 0);
    Host host;
    StringGrid& grid = *host.grid;
    grid.setModel(&page);
    grid.setEditingEnabled(true);
    QVERIFY(host.show());
    QCOMPARE(grid.cell(TotalColumn, 1), QStringLiteral("10"));

    grid.setSelection(QRect(QPoint(valueColumn(2), 1), QPoint(valueColumn(2), 1)));
    type(QStringLiteral("5"));
    QCOMPARE(first.values[2], 5);
    QCOMPARE(grid.cell(TotalColumn, 1), QStringLiteral("15"));
    QCOMPARE(displayed(grid, TotalColumn, 1), QStringLiteral("15"));
}

void TestStringGrid::destroyedModelGivesWayToTheGridsOwn()
{
    StringGrid grid;
    grid.setCell(2, 2, QStringLiteral("own"));
    auto model = std::make_unique<QStandardItemModel>();
    fillModel(*model);
    showModel(grid, *model);
    QCOMPARE(grid.cellModel(), model.get());
    QCOMPARE(grid.cell(2, 2), QStringLiteral("2/2"));

    model.reset();
    QVERIFY(grid.cellModel() != nullptr);
    QCOMPARE(grid.cell(2, 2), QStringLiteral("own"));
    QCOMPARE(currentCell(grid), QPoint(1, 1));
    grid.setCell(3, 3, QStringLiteral("typed"));
    QCOMPARE(grid.cell(3, 3), QStringLiteral("typed"));
}

QTEST_MAIN(TestStringGrid)
#include "tst_stringgrid.moc"
