/*
 * Drives the grid's in-place editor with keys, clicks and calls, then checks the stored text, the
 * focus and whether the editor is open. Most tests fill a small roster, show the host, type into
 * cell (1, 1) and then leave or change that cell. Typing is stored at once, so the tests look at
 * what later steps do to a text already in the cell. press() and type() name no widget, so showing
 * the host has to come before them.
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

// The in-place editor: what opens it, what it writes, and what closes it.
class TestStringGridEditing : public QObject
{
    Q_OBJECT

private slots:
    void typingOpensTheEditorAndWritesThrough();
    void escapeRestoresTheText();
    void f2AndDoubleClickKeepTheText_data();
    void f2AndDoubleClickKeepTheText();
    void editorClosesOnMoveKeepingTheText_data();
    void editorClosesOnMoveKeepingTheText();
    void cellChangedUnderTheEditorIsNotWrittenBack();
    void handlerRewritingTheLeftCellWins();
    void alwaysShownEditorFollowsTheCurrentCell();
};

void TestStringGridEditing::typingOpensTheEditorAndWritesThrough()
{
    Host host;
    makeSmallRoster(*host.grid);
    host.grid->setCell(1, 1, QStringLiteral("old"));
    QVERIFY(host.show());
    // A grid that is only shown makes no line edit: that cost start-up time.
    QVERIFY(!editorOf(*host.grid));

    // The first key opens the editor and replaces the text: "old" becomes "x", not "oldx".
    press(Qt::Key_X);
    QVERIFY(host.grid->isEditing());
    QLineEdit* editor = editorOf(*host.grid);
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(editor->text(), QStringLiteral("x"));
    QCOMPARE(host.grid->cell(1, 1), QStringLiteral("x"));

    // Every keystroke, deletions included, is in the cell at once; no key is needed to confirm it.
    type(QStringLiteral("yz"));
    QCOMPARE(host.grid->cell(1, 1), QStringLiteral("xyz"));
    press(Qt::Key_Backspace);
    QCOMPARE(host.grid->cell(1, 1), QStringLiteral("xy"));
}

void TestStringGridEditing::escapeRestoresTheText()
{
    Host host;
    makeSmallRoster(*host.grid);
    host.grid->setCell(1, 1, QStringLiteral("old"));
    QVERIFY(host.show());

    // By now "new" has overwritten "old" in the cell, so Escape must put the earlier text back and
    // not merely close the editor.
    type(QStringLiteral("new"));
    press(Qt::Key_Escape);

    QVERIFY(!host.grid->isEditing());
    QCOMPARE(host.grid->cell(1, 1), QStringLiteral("old"));
    // The focus has to return to the grid, or the next key would not reach it.
    QCOMPARE(QApplication::focusWidget(), host.grid);
}

void TestStringGridEditing::f2AndDoubleClickKeepTheText_data()
{
    QTest::addColumn<GridAction>("open");

    QTest::newRow("F2") << GridAction([](StringGrid&) { press(Qt::Key_F2); });
    QTest::newRow("double-click") << GridAction([](StringGrid& g) {
        // Aims at column 2, row 3, the cell the test makes current, so both ways open the same
        // text.
        QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, centreOf(g, 2, 3));
    });
}

void TestStringGridEditing::f2AndDoubleClickKeepTheText()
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
    // With nothing selected and the cursor at 3, the length of "old", the next key is appended. A
    // selected text would be replaced instead.
    QVERIFY(!editor->hasSelectedText());
    QCOMPARE(editor->cursorPosition(), 3);

    type(QStringLiteral("!"));
    QCOMPARE(host.grid->cell(2, 3), QStringLiteral("old!"));
}

void TestStringGridEditing::editorClosesOnMoveKeepingTheText_data()
{
    QTest::addColumn<GridAction>("move");
    QTest::addColumn<QPoint>("target");

    // Targets are column, then row, counted from the starting cell (1, 1): Down changes the row to
    // 2, Tab the column to 2.
    QTest::newRow("down") << GridAction([](StringGrid&) { press(Qt::Key_Down); }) << QPoint(1, 2);
    QTest::newRow("tab") << GridAction([](StringGrid&) { press(Qt::Key_Tab); }) << QPoint(2, 1);
    QTest::newRow("click") << GridAction([](StringGrid& g) { clickCell(g, 4, 4); }) << QPoint(4, 4);
    QTest::newRow("program") << GridAction([](StringGrid& g) { g.setRow(5); }) << QPoint(1, 5);
}

void TestStringGridEditing::editorClosesOnMoveKeepingTheText()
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
    // The move must neither undo the typed text nor carry it to the new cell.
    QCOMPARE(host.grid->cell(1, 1), QStringLiteral("abc"));
    QCOMPARE(QApplication::focusWidget(), host.grid);

    // The next typing edits the new cell, not the old one.
    type(QStringLiteral("d"));
    QCOMPARE(host.grid->cell(target.x(), target.y()), QStringLiteral("d"));
    QCOMPARE(host.grid->cell(1, 1), QStringLiteral("abc"));
}

void TestStringGridEditing::cellChangedUnderTheEditorIsNotWrittenBack()
{
    // A delete or paste from the window's commands while the editor is open.
    Host host;
    makeSmallRoster(*host.grid);
    QVERIFY(host.show());

    type(QStringLiteral("abc"));
    // The editor still holds "abc" here. If it did not take over the empty text, the next key
    // would write "abcq" back into the cell.
    host.grid->setCell(1, 1, QString());
    QCOMPARE(editorOf(*host.grid)->text(), QString());

    type(QStringLiteral("q"));
    QCOMPARE(host.grid->cell(1, 1), QStringLiteral("q"));
}

void TestStringGridEditing::handlerRewritingTheLeftCellWins()
{
    // The roster recalculates the row it leaves, rewriting the cell just edited (3.9 -> 3).
    Host host;
    makeSmallRoster(*host.grid);
    QVERIFY(host.show());
    // The handler runs on the move and turns the text into a number, which the cast cuts off
    // towards zero.
    host.grid->setSelectCellHandler([&host](int, int, bool&) {
        host.grid->setCell(1, 1,
                           QString::number(static_cast<int>(host.grid->cell(1, 1).toDouble())));
    });

    type(QStringLiteral("3.9"));
    press(Qt::Key_Down);

    // If closing the editor stored its text again after the handler, the cell would be back at
    // "3.9".
    QCOMPARE(host.grid->cell(1, 1), QStringLiteral("3"));
}

void TestStringGridEditing::alwaysShownEditorFollowsTheCurrentCell()
{
    Host host;
    makeSmallRoster(*host.grid);
    host.grid->setCell(1, 1, QStringLiteral("one"));
    host.grid->setCell(1, 2, QStringLiteral("two"));
    QVERIFY(host.show());

    // The editor opens without any key. Unlike with F2 the whole text is selected, so typing
    // replaces it.
    host.grid->setAlwaysShowEditor(true);
    QVERIFY(host.grid->isEditing());
    QLineEdit* editor = editorOf(*host.grid);
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(editor->selectedText(), QStringLiteral("one"));

    press(Qt::Key_Down);
    QVERIFY(host.grid->isEditing());
    // The pointer fetched before the move is used again, so the same line edit must serve the new
    // cell.
    QCOMPARE(editor->selectedText(), QStringLiteral("two"));
    // The selected "two" gives way to "2", and the cell left behind keeps "one".
    type(QStringLiteral("2"));
    QCOMPARE(host.grid->cell(1, 2), QStringLiteral("2"));
    QCOMPARE(host.grid->cell(1, 1), QStringLiteral("one"));
}

// This defines a main() of its own, so these tests build as a program separate from the other grid
// tests.
QTEST_MAIN(TestStringGridEditing)
#include "tst_stringgridediting.moc"
