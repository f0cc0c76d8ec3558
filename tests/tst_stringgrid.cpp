/*
 * Checks a StringGrid's shape, cell texts and per-column settings, first over the grid's own store
 * and then over a QStandardItemModel or a roster model. Qt Test runs the private slots as separate
 * tests, and a slot ending in _data fills the table rows that its partner reads with QFETCH. No
 * state is shared, because each test builds its grid and any model as locals. Grid calls take the
 * column before the row while QStandardItemModel takes the row first, so one cell appears with its
 * two numbers swapped.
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

// The grid and its cells: the table's shape, its texts over its own store or a model of
// another's, the titles, and the per-column settings.
class TestStringGrid : public QObject
{
    Q_OBJECT

private slots:
    void resizingKeepsTexts_data();
    void resizingKeepsTexts();
    void accessOutsideTheGridIsARangeError_data();
    void accessOutsideTheGridIsARangeError();
    void columnSettings_data();
    void columnSettings();
    void fixAutoNumShowsNumbersWithoutStoringThem();
    void editsReachTheModel();
    void modelChangesShowOnTheGrid();
    void modelShapeIsFollowed();
    void cellTheModelDoesNotLetEditRefusesTheEditor_data();
    void cellTheModelDoesNotLetEditRefusesTheEditor();
    void fixedCellsStayTheGridsOverAModel();
    void rosterPageTotalsFollowWhatIsTyped();
    void destroyedModelGivesWayToTheGridsOwn();
};

void TestStringGrid::resizingKeepsTexts_data()
{
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    // The fixed counts are expected results, not inputs: the test never sets them on the grid.
    QTest::addColumn<int>("fixedCols");
    QTest::addColumn<int>("fixedRows");

    QTest::newRow("grow both") << 7 << 9 << 1 << 1;
    QTest::newRow("shrink both") << 2 << 3 << 1 << 1;
    QTest::newRow("more columns, fewer rows") << 6 << 2 << 1 << 1;
    // One column or row has no room for a title beside an ordinary cell, so both fixed counts must
    // drop from 1 to 0.
    QTest::newRow("one cell left, titles given up") << 1 << 1 << 0 << 0;
    // Counts below 1 must act as 1, so 0 columns and -3 rows end as a grid of one cell.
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
    // Each text names its own column and row, so a text that lands in the wrong cell after
    // resizing is noticed.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            grid.setCell(c, r, QStringLiteral("%1/%2").arg(c).arg(r));
    // The current cell goes to the last corner so that shrinking takes it away: with 2 columns
    // left, column 3 has to come back to column 1.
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
            // Only cells inside both the old 4 by 4 and the new size keep a text. After growing to
            // 7 by 9, cell (3, 3) still reads "3/3" and cell (5, 2) is empty.
            const QString kept = c < 4 && r < 4 ? QStringLiteral("%1/%2").arg(c).arg(r) : QString();
            QCOMPARE(grid.cell(c, r), kept);
        }
    }
    // The current cell must lie inside the grid and off the titles, whatever the new size.
    QVERIFY(grid.col() < grid.colCount() && grid.col() >= grid.fixedCols());
    QVERIFY(grid.row() < grid.rowCount() && grid.row() >= grid.fixedRows());
}

void TestStringGrid::accessOutsideTheGridIsARangeError_data()
{
    QTest::addColumn<GridAction>("action");

    QTest::newRow("read left of the first column")
        << GridAction([](StringGrid& g) { g.cell(-1, 1); });
    // Columns run from 0 to 4 here, so 5 is the first index past the end.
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
    // Column 0 exists but is fixed, and the current cell may not stand on a title, so the lowest
    // column allowed is 1.
    QTest::newRow("current column on a title") << GridAction([](StringGrid& g) { g.setCol(0); });
    QTest::newRow("current row on a title") << GridAction([](StringGrid& g) { g.setRow(0); });
    // The rectangle lies wholly inside the grid; it is refused only because its left edge is the
    // title column.
    QTest::newRow("selection reaching a title")
        << GridAction([](StringGrid& g) { g.setSelection(QRect(QPoint(0, 1), QPoint(2, 2))); });
    // Five fixed columns out of five would leave no ordinary column for the current cell.
    QTest::newRow("as many fixed columns as columns")
        << GridAction([](StringGrid& g) { g.setFixedCols(5); });
    QTest::newRow("negative fixed rows") << GridAction([](StringGrid& g) { g.setFixedRows(-1); });
}

void TestStringGrid::accessOutsideTheGridIsARangeError()
{
    QFETCH(GridAction, action);

    StringGrid grid; // 5 x 5, one fixed row and column
    // The text, together with the starting current cell and fixed count, shows below that a
    // refused call changes nothing.
    grid.setCell(1, 1, QStringLiteral("kept"));

    // The expected message is the Japanese for "range check error", and it is the same for reads,
    // writes, sizes and selections.
    QCOMPARE(errorOf(action, grid), QStringLiteral("範囲チェックエラー"));
    QCOMPARE(grid.cell(1, 1), QStringLiteral("kept"));
    QCOMPARE(currentCell(grid), QPoint(1, 1));
    QCOMPARE(grid.fixedCols(), 1);
}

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
    // The grid's own input method attribute and hints are compared below, and they must match the
    // column that is current.
    grid.setCol(col);
    QVERIFY(host.show());

    // The alignment is read through the role that views draw with. The mask drops the vertical
    // part, as only the horizontal one is set by column.
    const Qt::Alignment drawn =
        grid.model()->index(2, col).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    QCOMPARE(drawn & Qt::AlignHorizontal_Mask, Qt::Alignment(alignment));
    // Row 0 is a title and stays centred, whatever alignment its column was given.
    const Qt::Alignment title =
        grid.model()->index(0, col).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    QCOMPARE(title & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    const Qt::InputMethodHints latinDigits = Qt::ImhPreferNumbers | Qt::ImhLatinOnly;
    QCOMPARE(grid.testAttribute(Qt::WA_InputMethodEnabled), japanese);
    QCOMPARE(grid.inputMethodHints(), japanese ? Qt::ImhNone : latinDigits);

    // The editor has the focus while a cell is edited, so it must carry the column's alignment and
    // input method settings itself.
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
    // One title row and 50 rows below it, so the numbers run from 1 to 50.
    grid.setColCount(2);
    grid.setRowCount(51);
    grid.setCell(0, 0, QStringLiteral("番号"));
    // A fixed cell with a text of its own keeps showing it: row 7 must read this text and not "7".
    grid.setCell(0, 7, QStringLiteral("七"));

    grid.setAutoNumbering(true);
    QCOMPARE(displayed(grid, 0, 0), QStringLiteral("番号"));
    QCOMPARE(displayed(grid, 0, 1), QStringLiteral("1"));
    QCOMPARE(displayed(grid, 0, 50), QStringLiteral("50"));
    QCOMPARE(displayed(grid, 0, 7), QStringLiteral("七"));
    QCOMPARE(displayed(grid, 1, 3), QString()); // not a fixed column
    // displayed() gives what is shown and cell() what is stored. The numbers may appear only in
    // the first, so these cells must still read as empty.
    for (int row = 1; row <= 50; ++row) {
        if (row != 7)
            QCOMPARE(grid.cell(0, row), QString());
    }

    // With numbering off the cell is blank again, as nothing was ever written to it.
    grid.setAutoNumbering(false);
    QCOMPARE(displayed(grid, 0, 1), QString());
}

void TestStringGrid::editsReachTheModel()
{
    // Declared before the host, the model is destroyed after it, so the grid does not outlive the
    // model it shows.
    QStandardItemModel model;
    fillModel(model);
    Host host;
    StringGrid& grid = *host.grid;
    showModel(grid, model);
    QVERIFY(host.show());
    QCOMPARE(currentCell(grid), QPoint(1, 1));

    // The typed text is in the model while the editor is still open, so Escape has to write the
    // earlier "1/1" back to the model.
    type(QStringLiteral("ab"));
    QCOMPARE(model.item(1, 1)->text(), QStringLiteral("ab"));
    press(Qt::Key_Escape);
    QCOMPARE(model.item(1, 1)->text(), QStringLiteral("1/1"));

    // Column 3, row 5 of the grid is item(5, 3) of the model.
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

    // The change bypasses the grid, so both the stored and the displayed text must follow the
    // model's own signal.
    model.item(3, 2)->setText(QStringLiteral("changed"));
    QCOMPARE(grid.cell(2, 3), QStringLiteral("changed"));
    QCOMPARE(displayed(grid, 2, 3), QStringLiteral("changed"));

    press(Qt::Key_F2);
    QVERIFY(grid.isEditing());
    // An open editor must take over a text changed beneath it. Otherwise the "!" typed next would
    // be added to the old text, and the model's change would be lost.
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
    // Sizes and alignment are set at index 2, behind the place of the insertions, so they have to
    // move to index 3.
    grid.setRowHeight(2, 33);
    grid.setColWidth(2, 90);
    grid.setColumnAlignment(2, Qt::AlignRight);

    // Inserting at 1 pushes everything from index 1 on by one. The shape becomes 7 rows by 5
    // columns, and the text "2/2" moves to cell (3, 3).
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
    // Row 0 is now an ordinary row and the only one left, while column 0 is still a title, so (1,
    // 0) is the first cell allowed.
    QCOMPARE(currentCell(grid), QPoint(1, 0));
}

void TestStringGrid::cellTheModelDoesNotLetEditRefusesTheEditor_data()
{
    QTest::addColumn<GridAction>("open");

    QTest::newRow("typing") << GridAction([](StringGrid&) { type(QStringLiteral("x")); });
    QTest::newRow("F2") << GridAction([](StringGrid&) { press(Qt::Key_F2); });
    QTest::newRow("double-click") << GridAction([](StringGrid& grid) {
        // The click aims at the current column, so the same action serves both the locked cell and
        // its neighbour.
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centreOf(grid, grid.col(), 1));
    });
}

void TestStringGrid::cellTheModelDoesNotLetEditRefusesTheEditor()
{
    QFETCH(GridAction, open);

    QStandardItemModel model;
    fillModel(model);
    // Row 1, column 2 of the model, which is the cell the grid reaches with setCol(2) from its
    // starting row 1.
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
    // Success here shows that the refusal above came from the item's flag and not from an action
    // that opens nothing.
    QVERIFY(grid.isEditing());
}

void TestStringGrid::fixedCellsStayTheGridsOverAModel()
{
    QStandardItemModel model;
    fillModel(model);
    // Emptying this title leaves room for an automatic number in row 2, while row 3 keeps its
    // model text "0/3".
    model.item(2, 0)->setText(QString());
    Host host;
    StringGrid& grid = *host.grid;
    showModel(grid, model);
    grid.setAutoNumbering(true);
    QVERIFY(host.show());

    const QModelIndex title = grid.model()->index(0, 2);
    // A QStandardItem is editable and selectable by default, so the grid has to take both flags
    // away for its fixed cells.
    QVERIFY(!(grid.model()->flags(title) & (Qt::ItemIsEditable | Qt::ItemIsSelectable)));
    QCOMPARE(title.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    // The horizontal header data repeats the title row, so section 2 gives the text of column 2,
    // row 0.
    QCOMPARE(grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("2/0"));
    // Clicks on the title row and on the title column must both leave the current cell where it
    // was.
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
    // A reference into the workbook, so the check after typing reads the stored student and not a
    // copy.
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
    // Nothing here asks for a recalculation: 10 from the first value and the typed 5 must give a
    // total of 15 through the model alone.
    type(QStringLiteral("5"));
    QCOMPARE(first.values[2], 5);
    QCOMPARE(grid.cell(TotalColumn, 1), QStringLiteral("15"));
    QCOMPARE(displayed(grid, TotalColumn, 1), QStringLiteral("15"));
}

void TestStringGrid::destroyedModelGivesWayToTheGridsOwn()
{
    StringGrid grid;
    // The model fills this same cell with "2/2", so the text read tells which store is in use.
    grid.setCell(2, 2, QStringLiteral("own"));
    // Held by pointer so that the test can destroy the model while the grid still shows it.
    auto model = std::make_unique<QStandardItemModel>();
    fillModel(*model);
    showModel(grid, *model);
    QCOMPARE(grid.cellModel(), model.get());
    QCOMPARE(grid.cell(2, 2), QStringLiteral("2/2"));

    // The grid must drop the dead model and return to its own store, with the earlier texts intact
    // and new ones accepted.
    model.reset();
    QVERIFY(grid.cellModel() != nullptr);
    QCOMPARE(grid.cell(2, 2), QStringLiteral("own"));
    QCOMPARE(currentCell(grid), QPoint(1, 1));
    grid.setCell(3, 3, QStringLiteral("typed"));
    QCOMPARE(grid.cell(3, 3), QStringLiteral("typed"));
}

// QTEST_MAIN supplies main() and the application object. The moc file is included because a
// Q_OBJECT class defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(TestStringGrid)
#include "tst_stringgrid.moc"
