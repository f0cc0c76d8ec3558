/*
 * Checks that the difference taken between two tables of texts lists exactly the cells that
 * differ, and that it can rebuild either table from the other. Qt Test runs each test once per row
 * of its matching _data function, and the rows start from one shared page. The second test works
 * on a single table throughout, so its write back to the old side must come before its write
 * forward.
 */
#include "core/editing/CellChanges.h"

#include <QTest>

using Table = QList<QStringList>;

// What a step keeps of a change: the cells it changed alone, and those written back exactly.
class TestCellChanges : public QObject
{
    Q_OBJECT

private slots:
    void keepsOnlyChangedCells_data();
    void keepsOnlyChangedCells();
    void writesEitherSideBack_data();
    void writesEitherSideBack();
};

namespace {

// A page of 51 rows of 13 cells, every cell its own text.
Table page()
{
    Table rows;
    for (int row = 0; row <= 50; ++row) {
        QStringList cells;
        // Column first, as in the expected cells: column 3 of row 7 reads "3,7". As no two texts
        // are alike, a write to the wrong cell shows.
        for (int col = 0; col < 13; ++col)
            cells.append(QStringLiteral("%1,%2").arg(col).arg(row));
        rows.append(cells);
    }
    return rows;
}

Table withCell(Table table, int col, int row, const QString& text)
{
    // The table came by value, so the caller's page stays as it was and can serve the next row.
    table[row][col] = text;
    return table;
}

// Writes into a table, growing it as a grid of that size would not: what was written shows.
void writeInto(Table& table, int col, int row, const QString& text)
{
    table[row][col] = text;
}

} // namespace

void TestCellChanges::keepsOnlyChangedCells_data()
{
    QTest::addColumn<Table>("before");
    QTest::addColumn<Table>("after");
    QTest::addColumn<QList<CellChanges::Cell>>("cells");

    const Table full = page();
    QTest::newRow("nothing") << full << full << QList<CellChanges::Cell>{};
    QTest::newRow("one cell") << full << withCell(full, 3, 7, "9")
                              << QList<CellChanges::Cell>{{3, 7, "3,7", "9"}};
    // Cleared is an empty text, not std::nullopt, which stands for a cell that one side lacks.
    // QString() and "" compare equal.
    QTest::newRow("cleared") << full << withCell(full, 1, 50, QString())
                             << QList<CellChanges::Cell>{{1, 50, "1,50", ""}};
    // The lists are compared in order, so row 1 must come before row 2.
    QTest::newRow("two rows") << full << withCell(withCell(full, 0, 1, "a"), 12, 2, "b")
                              << QList<CellChanges::Cell>{{0, 1, "0,1", "a"}, {12, 2, "12,2", "b"}};
    Table grown = full;
    // Becomes row 51 with two cells instead of 13, so two changes are expected.
    grown.append(QStringList{"x", "0,51"});
    QTest::newRow("a row more") << full << grown
                                << QList<CellChanges::Cell>{{0, 51, std::nullopt, "x"},
                                                            {1, 51, std::nullopt, "0,51"}};
    QTest::newRow("a row less") << grown << full
                                << QList<CellChanges::Cell>{{0, 51, "x", std::nullopt},
                                                            {1, 51, "0,51", std::nullopt}};
}

// A one-cell step holds that cell's two texts, not the page twice.
void TestCellChanges::keepsOnlyChangedCells()
{
    QFETCH(Table, before);
    QFETCH(Table, after);
    QFETCH(QList<CellChanges::Cell>, cells);

    const CellChanges changes = CellChanges::between(before, after);
    QCOMPARE(changes.changedCells(), cells);
    QCOMPARE(changes.size(), cells.size());
    QCOMPARE(changes.isEmpty(), cells.isEmpty());
}

void TestCellChanges::writesEitherSideBack_data()
{
    QTest::addColumn<Table>("before");
    QTest::addColumn<Table>("after");

    const Table full = page();
    QTest::newRow("one cell") << full << withCell(full, 3, 7, "9");
    QTest::newRow("a block") << full
                             << withCell(withCell(withCell(full, 3, 7, ""), 4, 7, ""), 3, 8, "");
    // Each cell's new text is the other's old one, so each needs its own pair.
    QTest::newRow("texts swapped") << withCell(withCell(full, 5, 5, "p"), 6, 5, "q")
                                   << withCell(withCell(full, 5, 5, "q"), 6, 5, "p");
}

void TestCellChanges::writesEitherSideBack()
{
    QFETCH(Table, before);
    QFETCH(Table, after);

    const CellChanges changes = CellChanges::between(before, after);
    Table shown = after;
    const auto write = [&shown](int col, int row, const QString& text) {
        writeInto(shown, col, row, text);
    };
    changes.writeBefore(write);
    QCOMPARE(shown, before);
    // Starts from the restored old table, as a redo follows an undo.
    changes.writeAfter(write);
    QCOMPARE(shown, after);
}

QTEST_GUILESS_MAIN(TestCellChanges)
#include "tst_cellchanges.moc"
