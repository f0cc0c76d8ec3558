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

// Keys and the mouse in the grid: what they start, what they leave to the window, and what
// they report.
class TestStringGridInput : public QObject
{
    Q_OBJECT

private slots:
    void failureInTheHandlerIsShownAsError();
    void tabInTheEditorWithoutTabNavigationLeavesTheGrid();
    void typingDoesNothingWithEditingOff();
    void compositionOpensTheEditor();
    void shortcutsReachTheWindow_data();
    void shortcutsReachTheWindow();
    void keyAndMouseHandlersSwitchEditing();
    void enteringTheGridIsReported();
};

void TestStringGridInput::failureInTheHandlerIsShownAsError()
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

void TestStringGridInput::tabInTheEditorWithoutTabNavigationLeavesTheGrid()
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

void TestStringGridInput::typingDoesNothingWithEditingOff()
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

void TestStringGridInput::compositionOpensTheEditor()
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

void TestStringGridInput::shortcutsReachTheWindow_data()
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

void TestStringGridInput::shortcutsReachTheWindow()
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

void TestStringGridInput::keyAndMouseHandlersSwitchEditing()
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

void TestStringGridInput::enteringTheGridIsReported()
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

QTEST_MAIN(TestStringGridInput)
#include "tst_stringgridinput.moc"
