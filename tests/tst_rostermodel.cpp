/*
 * Checks the grid model over one roster page from both sides: the texts its cells give, and the
 * Workbook it was built on, which it changes in place. A test fills in students, builds a model on
 * page 0, types through setData or setCellText, and compares cells, totals and signals. Row 0 of
 * the model is the heading row, so student i of the page stands in row i + 1. Students have to be
 * set up before the model is built, because building it already rounds weights and settles totals
 * in the page.
 */
#include "core/system/AppError.h"
#include "core/workbook/RosterTableModel.h"

#include <QSignalSpy>
#include <QTest>

// One roster page as the grid shows it: what each cell shows, what typing into it does to the
// page and the row's total, texts that do not convert, and what the views are told.
class TestRosterModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each row of its data, so no
    // row sees what an earlier one typed.
    void init();

    // A slot ending in _data fills the table that the slot of the same name without the ending
    // runs through, one call per row.
    void totalRules_data();
    void totalRules();
    void cellsShowThePage_data();
    void cellsShowThePage();
    void pageShownIsThePageHeld();
    void typingUpdatesPageAndTotal_data();
    void typingUpdatesPageAndTotal();
    void unconvertedTextIsKeptAndNamed_data();
    void unconvertedTextIsKeptAndNamed();
    void tidyingWritesThePlainForm_data();
    void tidyingWritesThePlainForm();
    void typedTotalGivesWayToTheRowsOwn();
    void viewsAreToldWhatChanged();
    void headingsNameTheColumns();

private:
    // Shared by the tests and written to by their models, so a check on first() sees what typing
    // has stored.
    Workbook workbook;
    // Page 0 of the workbook; its row 1 holds student 1 "青木", value 1 of 10.
    Student& first() { return workbook.students[0][0]; }
};

// Assigning a new Workbook drops what the last test left. The tab is named before resetTables, and
// students[0] is touched only after it. The weights stay as resetTables gives them; totals
// expected below, such as 10 + 5 = 15, count on the first two being 1.
void TestRosterModel::init()
{
    workbook = Workbook();
    workbook.tabNames = QStringList{QStringLiteral("1組")};
    workbook.resetTables();
    first().number = 1;
    first().name = QStringLiteral("青木");
    first().values[1] = 10;
    first().total = 10.0f;
}

// The rule behind the rows: add value x weight for the values above zero, and let a sum of 0 count
// as 1. For "weighted" that is 10 x 1 + 4 x 2.5 = 20.
void TestRosterModel::totalRules_data()
{
    QTest::addColumn<QList<int>>("values"); // k = 1, 2, ...; -1 is an empty cell
    QTest::addColumn<QList<float>>("weights");
    QTest::addColumn<float>("total");

    QTest::newRow("weighted") << QList<int>{10, 4} << QList<float>{1.0f, 2.5f} << 20.0f;
    // Were the -1 of an empty cell multiplied too, this would give -9 + 3 = -6 instead of 3.
    QTest::newRow("empty values add nothing")
        << QList<int>{-1, 3} << QList<float>{9.0f, 1.0f} << 3.0f;
    QTest::newRow("negative values add nothing")
        << QList<int>{-5, 2} << QList<float>{1.0f, 1.0f} << 2.0f;
    QTest::newRow("nothing counts as 1") << QList<int>{} << QList<float>{} << 1.0f;
    // 0 x 1 + 4 x 0 is 0, which becomes 1 although both cells are filled.
    QTest::newRow("zero counts as 1") << QList<int>{0, 4} << QList<float>{1.0f, 0.0f} << 1.0f;
    // 2 x 1 + 3 x -1 = -1: a sum below zero is kept, unlike a sum of 0. It happens to equal the -1
    // that marks a row without a total.
    QTest::newRow("negative weight") << QList<int>{2, 3} << QList<float>{1.0f, -1.0f} << -1.0f;
}

void TestRosterModel::totalRules()
{
    QFETCH(QList<int>, values);
    QFETCH(QList<float>, weights);
    QFETCH(float, total);

    Student student;
    // A student's values and weights are counted from 1, the lists from 0. The bound is the length
    // of values, so a data row needs at least as many weights.
    for (int k = 1; k <= values.size(); ++k) {
        student.values[k] = values[k - 1];
        student.weights[k] = weights[k - 1];
    }
    // computedTotal gives the sum even for a student with neither number nor name; leaving such a
    // row without a total is the work of recalculateTotal.
    QCOMPARE(student.computedTotal(), total);
    student.recalculateTotal();
    QCOMPARE(student.total, -1.0f); // no number, no name: no total
    student.number = 7;
    student.name = QStringLiteral("佐藤");
    student.recalculateTotal();
    QCOMPARE(student.total, total);
}

void TestRosterModel::cellsShowThePage_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    QTest::addColumn<float>("weight");
    QTest::addColumn<QStringList>("shown"); // number, name, total, value 1, weight 1

    QTest::newRow("student") << 3 << "上田" << 12 << 1.0f
                             << QStringList{"3", "上田", "12", "12", "1"};
    // 49 x 0.25 = 12.25, exactly halfway between 12.2 and 12.3. Rounding halves to even would show
    // 12.2.
    QTest::newRow("three digits, halves up")
        << 3 << "上田" << 49 << 0.25f << QStringList{"3", "上田", "12.3", "49", "0.25"};
    QTest::newRow("no number, no total")
        << -1 << "上田" << 12 << 1.0f << QStringList{"", "上田", "", "12", "1"};
    QTest::newRow("no name, no total")
        << 3 << "" << 12 << 1.0f << QStringList{"3", "", "", "12", "1"};
    // The empty value adds nothing whatever its weight, so the sum is 0 and the total shows 1.
    QTest::newRow("empty value") << 3 << "上田" << -1 << 2.0f
                                 << QStringList{"3", "上田", "1", "", "2"};
    // 3 x 0.333333 = 0.999999 shows as 1. A total taken from the rounded weight would be 0.999, so
    // the sum has to be made before the weight is cut to its digits.
    QTest::newRow("weight to three digits")
        << 3 << "上田" << 3 << 0.333333f << QStringList{"3", "上田", "1", "3", "0.333"};
}

void TestRosterModel::cellsShowThePage()
{
    QFETCH(int, number);
    QFETCH(QString, name);
    QFETCH(int, value);
    QFETCH(float, weight);
    QFETCH(QStringList, shown);

    // The total is not set here: the one expected in the cells comes from building the model.
    // Index 4 of the page is row 5 of the grid.
    Student& student = workbook.students[0][4];
    student.number = number;
    student.name = name;
    student.values[1] = value;
    student.weights[1] = weight;
    const RosterTableModel model(workbook, 0);
    const int row = 5;
    // In the same order as the texts in "shown", which the loop matches by position.
    const int columns[] = {NumberColumn, NameColumn, TotalColumn, valueColumn(1), weightColumn(1)};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(model.cellText(columns[i], row), shown[i]);
        QCOMPARE(model.data(model.index(row, columns[i])).toString(), shown[i]);
        // An editor opens on the text of the edit role, so it has to equal the displayed one.
        QCOMPARE(model.data(model.index(row, columns[i]), Qt::EditRole).toString(), shown[i]);
    }
    QCOMPARE(model.cellText(TotalColumn, 0), QStringLiteral("合計"));
    QCOMPARE(model.rowCount(), RosterRows + 1);
    QCOMPARE(model.columnCount(), RosterColumns);
}

// What a page shows is what it holds once shown: totals and weights to the digits shown, and a
// row read with an empty total showing 1 until it changes.
void TestRosterModel::pageShownIsThePageHeld()
{
    first().weights[1] = 1.23456f;
    // Its value would give a total of 50, yet the empty total is to become 1: building the model
    // does not add up a row that comes without a total, whereas it does add up the first row
    // again.
    Student& emptyTotal = workbook.students[0][1];
    emptyTotal.number = 2;
    emptyTotal.name = QStringLiteral("井上");
    emptyTotal.values[1] = 50;
    emptyTotal.total = -1.0f;
    Student& nameless = workbook.students[0][2];
    nameless.number = 3;
    nameless.total = 8.0f;

    // Building the model is the step under test. It writes into the workbook, so the students are
    // compared directly afterwards, without any typing.
    const RosterTableModel model(workbook, 0);
    QCOMPARE(first().weights[1], 1.23f);
    QCOMPARE(first().total, 12.3f); // 10 x 1.23456, to three digits
    QCOMPARE(model.cellText(TotalColumn, 1), QStringLiteral("12.3"));
    QCOMPARE(emptyTotal.total, 1.0f);
    QCOMPARE(model.cellText(TotalColumn, 2), QStringLiteral("1"));
    QCOMPARE(nameless.total, -1.0f);
    QCOMPARE(model.cellText(TotalColumn, 3), QString());
}

// Each row types one text into the student from init, value 10 at weight 1, and gives the total as
// shown and as held. A cleared total shows as an empty text and is held as -1.
void TestRosterModel::typingUpdatesPageAndTotal_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shownTotal");
    QTest::addColumn<float>("heldTotal");

    QTest::newRow("value") << valueColumn(2) << "5"
                           << "15" << 15.0f;
    QTest::newRow("value cleared") << valueColumn(1) << ""
                                   << "1" << 1.0f;
    QTest::newRow("weight") << weightColumn(1) << "0.5"
                            << "5" << 5.0f;
    // The value counts as 3, so the total is 10 + 3 = 13.
    QTest::newRow("decimal value is cut") << valueColumn(2) << "3.7"
                                          << "13" << 13.0f;
    // 10 x 0 = 0, which counts as 1.
    QTest::newRow("letters weigh 0") << weightColumn(1) << "abc"
                                     << "1" << 1.0f;
    // The total reads decimals alone: a hexadecimal value adds nothing until it is retyped.
    QTest::newRow("hexadecimal value") << valueColumn(2) << "$10"
                                       << "10" << 10.0f;
    QTest::newRow("total to three digits") << weightColumn(1) << "1.2345"
                                           << "12.3" << 12.3f;
    QTest::newRow("number cleared") << NumberColumn << ""
                                    << "" << -1.0f;
    QTest::newRow("name cleared") << NameColumn << ""
                                  << "" << -1.0f;
    // Letters are no number, but the cell is not empty, so the row keeps its total; compare
    // "number cleared" above.
    QTest::newRow("number typed as letters") << NumberColumn << "x"
                                             << "10" << 10.0f;
}

void TestRosterModel::typingUpdatesPageAndTotal()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, shownTotal);
    QFETCH(float, heldTotal);

    RosterTableModel model(workbook, 0);
    QVERIFY(model.setData(model.index(1, column), typed));
    // What was typed stays in the cell as typed: the editor is not disturbed.
    QCOMPARE(model.cellText(column, 1), typed);
    QCOMPARE(model.cellText(TotalColumn, 1), shownTotal);
    QCOMPARE(first().total, heldTotal);
}

// The place counts columns from 1, so value 1 is column 4 and weight 2 is column 7. The expected
// messages come from AppError itself, which leaves their wording free to change.
void TestRosterModel::unconvertedTextIsKeptAndNamed_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("place");

    QTest::newRow("number") << NumberColumn << "1a" << AppError::notAnInteger("1a").message()
                            << "\n「1組」の 4 行目、「番号」(1 列目)";
    // Refused here, although the total reads the same text as 3. The place names no heading for
    // this column, just its position.
    QTest::newRow("decimal value")
        << valueColumn(1) << "3.7" << AppError::notAnInteger("3.7").message()
        << "\n「1組」の 4 行目、(4 列目)";
    QTest::newRow("weight") << weightColumn(2) << "重い" << AppError::notADecimal("重い").message()
                            << "\n「1組」の 4 行目、「重み」(7 列目)";
}

void TestRosterModel::unconvertedTextIsKeptAndNamed()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, place);

    RosterTableModel model(workbook, 0);
    // Typed first but lying below row 4, so the cell named must be chosen by its place on the page
    // and not by the order of typing.
    model.setCellText(valueColumn(1), 6, QStringLiteral("2.5")); // a later row: not the first
    model.setCellText(column, 4, typed);
    QCOMPARE(model.cellText(column, 4), typed);
    const auto refused = model.unconvertedCell();
    // QVERIFY leaves the test when nothing was refused, before the lines below look into the
    // result.
    QVERIFY(refused);
    // Cells are given as QPoint(column, row), while QModelIndex takes the row first.
    QCOMPARE(refused->cell, QPoint(column, 4));
    QCOMPARE(refused->message, message);
    QCOMPARE(model.placeOfCell(refused->cell), place);

    // Mended, the next one is named; mended too, the page converts.
    model.setCellText(column, 4, QString());
    QCOMPARE(model.unconvertedCell()->cell, QPoint(valueColumn(1), 6));
    model.setCellText(valueColumn(1), 6, QStringLiteral("2"));
    QVERIFY(!model.unconvertedCell());
}

void TestRosterModel::tidyingWritesThePlainForm_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("tidied");
    QTest::addColumn<QString>("total");

    QTest::newRow("value cut") << valueColumn(2) << "3.7"
                               << "3"
                               << "13";
    // Letters empty a value but turn a weight into 0, as the weight row below shows.
    QTest::newRow("value of letters cleared") << valueColumn(2) << "abc"
                                              << ""
                                              << "10";
    // Cleared rather than turned into 16: tidying agrees with the total, which stays at 10.
    QTest::newRow("hexadecimal value cleared") << valueColumn(2) << "0x10"
                                               << ""
                                               << "10";
    QTest::newRow("weight of letters is 0") << weightColumn(1) << "abc"
                                            << "0"
                                            << "1";
    QTest::newRow("weight to three digits") << weightColumn(1) << "1.23456"
                                            << "1.23"
                                            << "12.3";
    QTest::newRow("blanks around") << valueColumn(2) << " 4"
                                   << "4"
                                   << "14";
}

void TestRosterModel::tidyingWritesThePlainForm()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, tidied);
    QFETCH(QString, total);

    RosterTableModel model(workbook, 0);
    model.setCellText(column, 1, typed);
    model.tidyRow(1);
    QCOMPARE(model.cellText(column, 1), tidied);
    QCOMPARE(model.cellText(TotalColumn, 1), total);
    QVERIFY(!model.unconvertedCell());
    // The page holds the plain form: a new model over it shows the same.
    const RosterTableModel again(workbook, 0);
    QCOMPARE(again.cellText(column, 1), tidied);
    QCOMPARE(again.cellText(TotalColumn, 1), total);
}

// With the title released a total can be typed over; the row's own comes back when the row
// changes or is tidied.
void TestRosterModel::typedTotalGivesWayToTheRowsOwn()
{
    RosterTableModel model(workbook, 0);
    model.setCellText(TotalColumn, 1, QStringLiteral("99"));
    QCOMPARE(model.cellText(TotalColumn, 1), QStringLiteral("99"));
    // The typed total is a text of the grid alone; the page still holds the computed 10.
    QCOMPARE(first().total, 10.0f);
    model.setCellText(valueColumn(2), 1, QStringLiteral("1"));
    QCOMPARE(model.cellText(TotalColumn, 1), QStringLiteral("11"));

    model.setCellText(TotalColumn, 1, QStringLiteral("99"));
    model.tidyRow(1);
    QCOMPARE(model.cellText(TotalColumn, 1), QStringLiteral("11"));
}

void TestRosterModel::viewsAreToldWhatChanged()
{
    RosterTableModel model(workbook, 0);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy headings(&model, &QAbstractItemModel::headerDataChanged);

    // Writing the text already there must stay silent.
    model.setCellText(valueColumn(1), 1, QStringLiteral("10")); // as it was
    QCOMPARE(changed.count(), 0);

    model.setCellText(valueColumn(1), 1, QStringLiteral("20"));
    // The model may report the value and the total in one span or in separate signals. Unfolding
    // each span into cells accepts both.
    QList<QPoint> cells;
    for (const QList<QVariant>& signal : changed) {
        const auto from = signal[0].value<QModelIndex>();
        const auto to = signal[1].value<QModelIndex>();
        QCOMPARE(from.row(), to.row());
        for (int col = from.column(); col <= to.column(); ++col)
            cells.append(QPoint(col, from.row()));
        QVERIFY(signal[2].value<QList<int>>().contains(Qt::EditRole));
    }
    QVERIFY(cells.contains(QPoint(valueColumn(1), 1)));
    QVERIFY(cells.contains(QPoint(TotalColumn, 1)));
    QCOMPARE(headings.count(), 0);

    // Cleared so that the count below belongs to the heading alone.
    changed.clear();
    model.setCellText(weightColumn(1), 0, QStringLiteral("係数"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(headings.count(), 1);
    // The arguments of headerDataChanged are the orientation, then the first and last section;
    // this is the first section.
    QCOMPARE(headings[0][1].toInt(), weightColumn(1));
    QCOMPARE(workbook.headers[0][weightColumn(1)], QStringLiteral("係数"));
}

void TestRosterModel::headingsNameTheColumns()
{
    const RosterTableModel model(workbook, 0);
    QCOMPARE(model.headerData(NameColumn, Qt::Horizontal).toString(), QStringLiteral("氏　　名"));
    QCOMPARE(model.headerData(NameColumn, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
             QStringLiteral("氏　　名"));
}

// Starts the tests with a QCoreApplication, so no display is needed. The .moc file has to be
// included below because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestRosterModel)
#include "tst_rostermodel.moc"
