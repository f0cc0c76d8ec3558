#include "testsupport.h"

#include "core/settings/SettingsFile.h"
#include "core/system/Memory.h"
#include "ui/editing/EditingCommands.h"
#include "ui/history/ClassHourCommands.h"
#include "ui/history/ClassRecord.h"
#include "ui/shell/DocumentCommands.h"
#include "ui/widgets/StringGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A main window over scripted dialogs with the given roster pages, showing `page`.
struct Window : ScriptedMain
{
    explicit Window(const QStringList& pages, int page = 0,
                    MainWindow::Places places = MainWindow::Places::standard())
        : ScriptedMain(std::move(places))
    {
        book().tabNames = pages;
        book().resetTables();
        main.pageView().rebuildTabs();
        main.pageView().showPage(page);
    }

    StringGrid& plain() { return *main.pageView().plainGrid(); }
    QAction& action(const char* name) { return *main.command(QString::fromLatin1(name)); }
    bool released() const { return main.pageView().titleReleased(); }
};

void setClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString clipboard()
{
    return QGuiApplication::clipboard()->text();
}

// What the teacher could see and save: the workbook with the page shown stored, the page shown
// and every cell on screen.
struct Seen
{
    Workbook workbook;
    int page = -1;
    QList<QStringList> cells;
    QList<int> absentRows;
    friend bool operator==(const Seen&, const Seen&) = default;
};

Seen seen(ScriptedMain& window)
{
    PageView& view = window.main.pageView();
    if (!view.storePage())
        return {};
    return {window.book(), view.currentPage(), view.shownCells(),
            window.main.classHour().record().absentRows()};
}

// The tickets of a draw, without entry 0, which is never read.
QList<qint32> ticketsDrawn(const Nomination::TicketList& tickets)
{
    return QList<qint32>(std::next(tickets.begin()), tickets.end());
}

} // namespace

// The editing commands in the main window: the clipboard on the grid on screen, the released
// title and its copy-backs, and automatic numbering.
class TestEditing : public QObject
{
    Q_OBJECT

private slots:
    void clipboardCommandsWorkWhileEditing();
    void releaseEditFixCycle();
    void tabChangeWhileReleased();
    void textPageWhileReleasedIsLeftAlone();
    void readersCopyThePlainGridBack();
    void pasteStopsAtTheLastRow_data();
    void pasteStopsAtTheLastRow();
    void plainGridEditingOptions();
    void numberingWritesTheGridOnScreen();
    void numberingModeIsRemembered();
    void numberingOnTheTextPage();
    void teacherFillsARosterFromASpreadsheet();
    void pasteOfAMillionLines();
    void pasteNeedsNoMemoryBeyondThePage();
    void editingCommandsCloseTheEditorFirst_data();
    void editingCommandsCloseTheEditorFirst();
    void totalsFollowEveryChange();
    void drawWhileReleasedTakesThePlainGrid();
    void plainGridStartsEachPageAtItsFirstCell();
    void refusedSaveShowsTheBadCell();
    void undoAndRedoEveryKindOfStep_data();
    void undoAndRedoEveryKindOfStep();
    void undoBringsTheStepsPageBack();
    void undoWhileTypingTakesBackTheTyping();
    void anotherDocumentCannotBeUndone();
    void manyOneCellStepsEachComeBack();
};

// The window's shortcuts reach the commands also from a cell editor, and act on whole cells.
void TestEditing::clipboardCommandsWorkWhileEditing()
{
    Window window({QStringLiteral("1組")});
    window.main.show();
    QVERIFY(QTest::qWaitForWindowActive(&window.main));
    StringGrid& grid = window.grid();
    grid.setFocus();
    grid.setCell(3, 1, QStringLiteral("7"));
    QTest::keyClick(&grid, Qt::Key_F2);
    QVERIFY(grid.isEditing());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard(), QStringLiteral("7\r\n"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QCOMPARE(grid.cell(3, 1), QString());

    setClipboard(QStringLiteral("10\t1.5\r\n20\t2\r\n"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(grid.cell(3, 1), QStringLiteral("10"));
    QCOMPARE(grid.cell(4, 1), QStringLiteral("1.5"));
    QCOMPARE(grid.cell(3, 2), QStringLiteral("20"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(clipboard(), QStringLiteral("10\r\n"));
    QCOMPARE(grid.cell(3, 1), QString());
}

void TestEditing::releaseEditFixCycle()
{
    Window window({QStringLiteral("1組")});
    window.grid().setCell(1, 3, QStringLiteral("元の名前"));
    window.grid().setCell(5, 2, QStringLiteral("4"));
    const QStringList before = [&] {
        QStringList cells;
        for (int row = 0; row < window.grid().rowCount(); ++row)
            for (int col = 0; col < window.grid().colCount(); ++col)
                cells << window.grid().cell(col, row);
        return cells;
    }();

    window.action("toggleTitleFixing").trigger();
    QVERIFY(window.released());
    QVERIFY(window.action("toggleTitleFixing").isChecked());
    QVERIFY(window.plain().isVisibleTo(&window.main));
    QVERIFY(!window.grid().isVisibleTo(&window.main));
    QCOMPARE(window.plain().fixedCols(), 0);
    QCOMPARE(window.plain().fixedRows(), 0);
    QCOMPARE(window.plain().colCount(), window.grid().colCount());
    QCOMPARE(window.plain().colWidth(1), window.grid().colWidth(1));
    QCOMPARE(window.plain().cell(1, 3), QStringLiteral("元の名前"));

    // Toggling twice without editing leaves the roster grid as it was.
    window.action("toggleTitleFixing").trigger();
    QVERIFY(!window.released());
    QVERIFY(!window.action("toggleTitleFixing").isChecked());
    QStringList after;
    for (int row = 0; row < window.grid().rowCount(); ++row)
        for (int col = 0; col < window.grid().colCount(); ++col)
            after << window.grid().cell(col, row);
    QCOMPARE(after, before);

    // A name typed into the released title shows in the fixed name column.
    window.action("toggleTitleFixing").trigger();
    window.plain().setCell(1, 3, QStringLiteral("新しい名前"));
    window.plain().setCell(0, 3, QStringLiteral("3"));
    window.action("toggleTitleFixing").trigger();
    QVERIFY(window.grid().isVisibleTo(&window.main));
    QVERIFY(!window.plain().isVisibleTo(&window.main));
    QCOMPARE(window.grid().cell(1, 3), QStringLiteral("新しい名前"));
    QCOMPARE(window.grid().cell(0, 3), QStringLiteral("3"));
}

// The title edited while released is the page's header when the tab changes, and the next
// roster page comes up released.
void TestEditing::tabChangeWhileReleased()
{
    UserFeedback feedback;
    Window window({QStringLiteral("1組"), QStringLiteral("2組")});
    window.action("toggleTitleFixing").trigger();
    window.plain().setCell(3, 0, QStringLiteral("発表"));
    window.plain().setCell(1, 1, QStringLiteral("生徒A"));
    window.clickTab(2);
    QCOMPARE(window.currentPage(), 1);
    QCOMPARE(window.book().headers[0][3], QStringLiteral("発表"));
    QCOMPARE(window.book().students[0][0].name, QStringLiteral("生徒A"));
    QVERIFY(window.released());
    QVERIFY(window.plain().isVisibleTo(&window.main));
    QCOMPARE(window.plain().cell(1, 1), QString());
    QCOMPARE(window.plain().cell(3, 0), window.book().headers[1][3]);
    window.clickTab(1);
    QCOMPARE(window.plain().cell(3, 0), QStringLiteral("発表"));
    QVERIFY(feedback.events().isEmpty());
}

// On the text page the plain grid is hidden with the last roster page's cells; nothing of them
// reaches the text page.
void TestEditing::textPageWhileReleasedIsLeftAlone()
{
    Window window({QStringLiteral("1組")}, -1);
    window.grid().setCell(1, 1, QStringLiteral("きょうのめあて"));
    window.clickTab(1);
    QVERIFY(window.action("toggleTitleFixing").isEnabled());
    window.action("toggleTitleFixing").trigger();
    window.plain().setCell(1, 1, QStringLiteral("生徒A"));
    window.clickTab(0);
    QVERIFY(!window.action("toggleTitleFixing").isEnabled());
    QVERIFY(window.action("toggleTitleFixing").isChecked());
    QVERIFY(window.grid().isVisibleTo(&window.main));
    QVERIFY(!window.plain().isVisibleTo(&window.main));
    QCOMPARE(window.grid().cell(1, 1), QStringLiteral("きょうのめあて"));
    QVERIFY(window.main.pageView().storePage());
    QCOMPARE(window.book().texts[0], QStringLiteral("きょうのめあて"));
    QCOMPARE(&window.main.pageView().visibleGrid(), &window.grid());

    // Numbering and the clipboard act on the roster grid there.
    setClipboard(QStringLiteral("貼った文\r\n"));
    window.grid().setRow(2);
    window.action("paste").trigger();
    QCOMPARE(window.grid().cell(1, 2), QStringLiteral("貼った文"));
}

// Saving, and every command that asks before leaving the document, take the plain grid's text.
void TestEditing::readersCopyThePlainGridBack()
{
    QTemporaryDir dir;
    Window window({QStringLiteral("1組")}, 0, {dir.filePath("tobirako.ini"), dir.path() + u'/'});
    const QString path = dir.filePath(QStringLiteral("クラス.dat"));
    window.dialogs.runSaveDialog = [&](const QString&, const QString&) {
        return path;
    };
    window.action("toggleTitleFixing").trigger();
    window.plain().setCell(0, 1, QStringLiteral("1"));
    window.plain().setCell(1, 1, QStringLiteral("貼った生徒"));
    window.main.documents().saveAs();
    Workbook saved;
    QCOMPARE(DataFile::read(path, saved).outcome, DataFile::ReadResult::Outcome::Ok);
    QCOMPARE(saved.students[0][0].name, QStringLiteral("貼った生徒"));
    QVERIFY(window.released());
    QVERIFY(window.plain().isVisibleTo(&window.main));

    window.plain().setCell(1, 1, QStringLiteral("書き換えた生徒"));
    window.dialogs.askOverwriteAnswer = [](const QString&) {
        return Dialogs::Answer::Yes;
    };
    window.main.documents().save();
    QCOMPARE(DataFile::read(path, saved).outcome, DataFile::ReadResult::Outcome::Ok);
    QCOMPARE(saved.students[0][0].name, QStringLiteral("書き換えた生徒"));
}

// A paste fills the page's rows and no more, on every kind of page: the lines below row 50 are
// left out, and the teacher is told how many.
void TestEditing::pasteStopsAtTheLastRow_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("release");
    QTest::addColumn<QPoint>("from");
    QTest::newRow("roster page") << 0 << false << QPoint(3, 1);
    QTest::newRow("released title") << 0 << true << QPoint(0, 1);
    QTest::newRow("text page") << -1 << false << QPoint(1, 1);
}

void TestEditing::pasteStopsAtTheLastRow()
{
    QFETCH(int, page);
    QFETCH(bool, release);
    QFETCH(QPoint, from);
    UserFeedback feedback;
    Window window({QStringLiteral("1組"), QStringLiteral("2組")}, page);
    if (release)
        window.action("toggleTitleFixing").trigger();
    StringGrid& shown = window.main.pageView().visibleGrid();
    shown.setSelection(QRect(from, from));
    QString text;
    for (int line = 1; line <= 60; ++line)
        text += QStringLiteral("%1\r\n").arg(line);
    setClipboard(text);
    window.action("paste").trigger();

    QCOMPARE(feedback.events(),
             QStringList{"message: 10 行は 50 行目より後なので貼り付けませんでした。"});
    QCOMPARE(shown.rowCount(), 51);
    QCOMPARE(shown.cell(from.x(), 50), QStringLiteral("50"));
    QVERIFY(window.main.pageView().storePage());
    window.clickTab(page == 0 ? 2 : 1);
    QCOMPARE(window.main.pageView().visibleGrid().rowCount(), 51);
    window.clickTab(page + 1);
    QCOMPARE(window.main.pageView().visibleGrid().cell(from.x(), 50), QStringLiteral("50"));
}

// Typing switches editing on (and in the name column the editor opens at once); a mouse press
// switches it off, so the next drag selects a block; the arrow keys leave it as it is.
void TestEditing::plainGridEditingOptions()
{
    Window window({QStringLiteral("1組")});
    window.main.show();
    QVERIFY(QTest::qWaitForWindowActive(&window.main));
    window.action("toggleTitleFixing").trigger();
    StringGrid& plain = window.plain();
    plain.setFocus();
    plain.setCol(2);
    plain.setRow(2);
    QVERIFY(!plain.editingEnabled());

    QTest::keyClick(&plain, Qt::Key_Right);
    QVERIFY(!plain.editingEnabled());
    QTest::keyClick(&plain, Qt::Key_Shift);
    QVERIFY(plain.editingEnabled());
    QVERIFY(!plain.alwaysShowEditor());

    const QPoint nameCell = plain.visualRect(plain.model()->index(4, 1)).center();
    QTest::mouseClick(plain.viewport(), Qt::LeftButton, {}, nameCell);
    QVERIFY(!plain.editingEnabled());
    QCOMPARE(plain.col(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    QVERIFY(plain.editingEnabled());
    QVERIFY(plain.alwaysShowEditor());
    QCOMPARE(plain.cell(1, 4), QStringLiteral("a"));

    // The first press after typing only moves; a drag from the next press selects a block.
    const QPoint from = plain.visualRect(plain.model()->index(5, 3)).center();
    const QPoint to = plain.visualRect(plain.model()->index(7, 5)).center();
    QTest::mouseClick(plain.viewport(), Qt::LeftButton, {}, from);
    QVERIFY(!plain.editingEnabled());
    QTest::mousePress(plain.viewport(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, plain.viewport()->mapToGlobal(to), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(plain.viewport(), &move);
    QTest::mouseRelease(plain.viewport(), Qt::LeftButton, {}, to);
    QCOMPARE(plain.selection(), QRect(QPoint(3, 5), QPoint(5, 7)));
}

void TestEditing::numberingWritesTheGridOnScreen()
{
    Window window({QStringLiteral("1組")});
    for (int row = 1; row <= 50; ++row)
        window.grid().setCell(0, row, QStringLiteral("x"));
    window.dialogs.numbering = [](bool& continuous, NumberingRules::NumberRuns& runs) {
        continuous = false;
        runs = {1, 20, 31, 48};
        return true;
    };
    window.action("fillNumbers").trigger();
    QCOMPARE(window.grid().cell(0, 1), QStringLiteral("1"));
    QCOMPARE(window.grid().cell(0, 20), QStringLiteral("20"));
    QCOMPARE(window.grid().cell(0, 21), QStringLiteral("31"));
    QCOMPARE(window.grid().cell(0, 38), QStringLiteral("48"));
    QCOMPARE(window.grid().cell(0, 39), QStringLiteral("x"));
    QCOMPARE(window.grid().cell(0, 0), QStringLiteral("番号"));

    // Released, the numbers go into the plain grid only.
    window.action("toggleTitleFixing").trigger();
    window.dialogs.numbering = [](bool& continuous, NumberingRules::NumberRuns& runs) {
        continuous = true;
        runs = {5, 44, 0, -1};
        return true;
    };
    window.action("fillNumbers").trigger();
    QCOMPARE(window.plain().cell(0, 1), QStringLiteral("5"));
    QCOMPARE(window.plain().cell(0, 41), QString());
    QCOMPARE(window.grid().cell(0, 1), QStringLiteral("1"));

    // The dialog stands next to the roster grid's first ordinary cell.
    const StringGrid& grid = window.grid();
    const QPoint cell =
        grid.viewport()->mapToGlobal(grid.visualRect(grid.model()->index(1, 2)).topLeft());
    QCOMPARE(window.dialogs.numberingAt, cell);
}

// The mode confirmed last is what the dialog opens in next, and what the settings keep; a
// cancelled dialog changes nothing.
void TestEditing::numberingModeIsRemembered()
{
    QTemporaryDir dir;
    Window window({QStringLiteral("1組")}, 0, {dir.filePath("tobirako.ini"), dir.path() + u'/'});
    QList<bool> openedIn;
    bool confirm = true;
    window.dialogs.numbering = [&](bool& continuous, NumberingRules::NumberRuns& runs) {
        openedIn << continuous;
        runs = NumberingRules::defaultRuns(true);
        continuous = true;
        return confirm;
    };
    window.action("fillNumbers").trigger();
    QVERIFY(window.main.editing().continuousNumbering());
    confirm = false;
    window.dialogs.numbering = [&](bool& continuous, NumberingRules::NumberRuns&) {
        openedIn << continuous;
        continuous = false;
        return false;
    };
    window.action("fillNumbers").trigger();
    QCOMPARE(openedIn, (QList<bool>{false, true}));
    QVERIFY(window.main.editing().continuousNumbering());
    window.main.finishClosing();
    QVERIFY(readSettings(dir.filePath("tobirako.ini"), dir.path() + u'/').continuousNumbering);
}

// On the text page the numbers replace the running numbers on display, and are not kept.
void TestEditing::numberingOnTheTextPage()
{
    Window window({QStringLiteral("1組")}, -1);
    window.dialogs.numbering = [](bool& continuous, NumberingRules::NumberRuns& runs) {
        continuous = true;
        runs = {1, 50, 0, -1};
        return true;
    };
    window.action("fillNumbers").trigger();
    QCOMPARE(window.grid().cell(0, 7), QStringLiteral("7"));
    window.grid().setCell(1, 7, QStringLiteral("文"));
    window.clickTab(1);
    window.clickTab(0);
    QCOMPARE(window.grid().cell(0, 7), QString());
    QCOMPARE(window.grid().cell(1, 7), QStringLiteral("文"));
}

// A class list pasted from a spreadsheet (LF line ends) into the released title, numbered,
// fixed: the totals and the draw use it.
void TestEditing::teacherFillsARosterFromASpreadsheet()
{
    UserFeedback feedback;
    Window window({QStringLiteral("1組")});
    window.action("toggleTitleFixing").trigger();
    window.plain().setCol(1);
    window.plain().setRow(1);
    setClipboard(QStringLiteral("青木\t\t2\t1\n伊藤\t\t3\t2\n"));
    window.action("paste").trigger();
    window.dialogs.numbering = [](bool& continuous, NumberingRules::NumberRuns& runs) {
        continuous = true;
        runs = {1, 2, 0, -1};
        return true;
    };
    window.action("fillNumbers").trigger();
    window.action("toggleTitleFixing").trigger();
    QCOMPARE(window.grid().cell(1, 2), QStringLiteral("伊藤"));
    QCOMPARE(window.grid().cell(0, 2), QStringLiteral("2"));

    // Leaving a row recalculates its total.
    window.grid().setRow(2);
    window.grid().setRow(3);
    QCOMPARE(window.grid().cell(2, 2), QStringLiteral("6"));
    window.grid().setRow(1);
    window.grid().setRow(3);
    QCOMPARE(window.grid().cell(2, 1), QStringLiteral("2"));

    int boards = 0;
    window.dialogs.boardRun = [&](BoardWindow&) {
        ++boards;
    };
    window.action("startDraw").trigger();
    QCOMPARE(boards, 1);
    QCOMPARE(window.main.nomination().tickets().size(), 20 + 60 + 1);
    QVERIFY(feedback.events().isEmpty());
}

// A million lines pasted: the page's rows are filled, the rest is counted, not read into the
// grid.
void TestEditing::pasteOfAMillionLines()
{
    UserFeedback feedback;
    Window window({QStringLiteral("1組")});
    window.action("toggleTitleFixing").trigger();
    window.plain().setCol(0);
    window.plain().setRow(1);
    QString text;
    text.reserve(12 * 1000000);
    for (int line = 1; line <= 1000000; ++line)
        text += QStringLiteral("%1\t名前\r\n").arg(line);
    setClipboard(text);
    window.action("paste").trigger();
    QCOMPARE(window.plain().rowCount(), 51);
    QCOMPARE(window.plain().cell(0, 50), QStringLiteral("50"));
    QCOMPARE(feedback.events(),
             QStringList{"message: 999950 行は 50 行目より後なので貼り付けませんでした。"});
    window.action("toggleTitleFixing").trigger();
    QCOMPARE(window.grid().cell(0, 50), QStringLiteral("50"));
}

// A paste needs no memory beyond the page's cells: however little the machine has left, the
// lines that fit land.
void TestEditing::pasteNeedsNoMemoryBeyondThePage()
{
    UserFeedback feedback;
    Window window({QStringLiteral("1組")});
    window.grid().setRow(50);
    QString text;
    for (int line = 0; line < 1000; ++line)
        text += QStringLiteral("1\r\n");
    setClipboard(text);
    Memory::setProbe([] { return std::optional<qint64>(4096); });
    window.main.editing().pasteCells();
    Memory::setProbe(nullptr);
    QCOMPARE(window.grid().rowCount(), 51);
    QCOMPARE(window.grid().cell(3, 50), QStringLiteral("1"));
    QCOMPARE(feedback.events(),
             QStringList{"message: 999 行は 50 行目より後なので貼り付けませんでした。"});
}

// Paste, cut and delete with a cell editor open close it first, keeping what was typed: Esc
// afterwards takes nothing of their work back.
void TestEditing::editingCommandsCloseTheEditorFirst_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("cells"); // (3, 1), (4, 1), (3, 2), (4, 2) afterwards
    QTest::newRow("paste") << "paste" << QStringList{"10", "1.5", "20", "2"};
    QTest::newRow("cut") << "cut" << QStringList{"", "1.5", "8", "1"};
    QTest::newRow("delete") << "delete" << QStringList{"", "1.5", "8", "1"};
}

void TestEditing::editingCommandsCloseTheEditorFirst()
{
    QFETCH(QString, command);
    QFETCH(QStringList, cells);
    UserFeedback feedback;
    Window window({QStringLiteral("1組")});
    window.main.show();
    QVERIFY(QTest::qWaitForWindowActive(&window.main));
    StringGrid& grid = window.grid();
    grid.setCell(4, 1, QStringLiteral("1.5"));
    grid.setCell(3, 2, QStringLiteral("8"));
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_7); // the editor opens on (3, 1) with "7"
    QVERIFY(grid.isEditing());
    setClipboard(QStringLiteral("10\t1.5\r\n20\t2\r\n"));

    window.action(command.toLatin1().constData()).trigger();
    QVERIFY(!grid.isEditing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE((QStringList{grid.cell(3, 1), grid.cell(4, 1), grid.cell(3, 2), grid.cell(4, 2)}),
             cells);
    if (command == QLatin1String("cut"))
        QCOMPARE(clipboard(), QStringLiteral("7\r\n"));
    QVERIFY(feedback.events().isEmpty());
}

// A row's total follows its cells at once, however they changed; the draw, the saved file and
// the screen agree without the current cell having moved.
void TestEditing::totalsFollowEveryChange()
{
    QTemporaryDir dir;
    UserFeedback feedback;
    Window window({QStringLiteral("1組")}, 0, {dir.filePath("tobirako.ini"), dir.path() + u'/'});
    window.main.show();
    QVERIFY(QTest::qWaitForWindowActive(&window.main));
    StringGrid& grid = window.grid();
    QList<qint32> drawn;
    window.dialogs.boardRun = [&](BoardWindow&) {
        drawn = ticketsDrawn(window.main.nomination().tickets());
    };

    // Numbered, then named in the released title, then values typed: F10 at once draws them.
    window.dialogs.numbering = [](bool& continuous, NumberingRules::NumberRuns& runs) {
        continuous = true;
        runs = {1, 2, 0, -1};
        return true;
    };
    window.action("fillNumbers").trigger();
    window.action("toggleTitleFixing").trigger();
    window.plain().setCell(1, 1, QStringLiteral("青木"));
    window.plain().setCell(1, 2, QStringLiteral("伊藤"));
    window.action("toggleTitleFixing").trigger();
    QCOMPARE(grid.cell(2, 1), QStringLiteral("1"));
    grid.setFocus();
    grid.setSelection(QRect(3, 1, 1, 1));
    QTest::keyClicks(&grid, QStringLiteral("3"));
    QVERIFY(grid.isEditing());
    QCOMPARE(grid.cell(2, 1), QStringLiteral("3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QCOMPARE(drawn.count(1), 30);
    QCOMPARE(drawn.count(2), 10);

    // A paste of values and weights.
    grid.setSelection(QRect(3, 2, 1, 1));
    setClipboard(QStringLiteral("4\t2.5\n"));
    window.action("paste").trigger();
    QCOMPARE(grid.cell(2, 2), QStringLiteral("10"));

    // Deleting a value, and cutting one.
    grid.setSelection(QRect(3, 1, 1, 1));
    window.action("delete").trigger();
    QCOMPARE(grid.cell(2, 1), QStringLiteral("1"));
    grid.setSelection(QRect(3, 2, 1, 1));
    window.action("cut").trigger();
    QCOMPARE(grid.cell(2, 2), QStringLiteral("1"));

    // A number taken away takes the total with it: no tickets for a row without a number.
    window.dialogs.numbering = [](bool& continuous, NumberingRules::NumberRuns& runs) {
        continuous = true;
        runs = {1, 1, 0, -1};
        return true;
    };
    window.action("fillNumbers").trigger();
    QCOMPARE(grid.cell(2, 2), QString());
    window.action("startDraw").trigger();
    QCOMPARE(drawn, QList<qint32>(10, 1));

    // The saved file holds the totals shown.
    const QString path = dir.filePath(QStringLiteral("a.dat"));
    window.dialogs.runSaveDialog = [&](const QString&, const QString&) {
        return path;
    };
    window.main.documents().saveAs();
    Workbook saved;
    QCOMPARE(DataFile::read(path, saved).outcome, DataFile::ReadResult::Outcome::Ok);
    QCOMPARE(saved.students[0][0].total, 1.0f);
    QCOMPARE(saved.students[0][1].total, -1.0f);
    QVERIFY(feedback.events().isEmpty());
}

// The draw while the title is released takes what the plain grid shows.
void TestEditing::drawWhileReleasedTakesThePlainGrid()
{
    Window window({QStringLiteral("1組")});
    window.grid().setCell(0, 1, QStringLiteral("1"));
    window.grid().setCell(1, 1, QStringLiteral("青木"));
    window.grid().setCell(0, 2, QStringLiteral("2"));
    window.grid().setCell(1, 2, QStringLiteral("伊藤"));
    window.action("toggleTitleFixing").trigger();
    window.plain().setCell(0, 1, QString());           // a number deleted there
    window.plain().setCell(3, 2, QStringLiteral("5")); // a value typed there
    QList<qint32> drawn;
    window.dialogs.boardRun = [&](BoardWindow&) {
        drawn = ticketsDrawn(window.main.nomination().tickets());
    };
    window.action("startDraw").trigger();
    QCOMPARE(drawn, QList<qint32>(50, 2));
    QVERIFY(window.released()); // the plain grid stays on screen
}

// Changing pages while released, the plain grid starts at its first cell without a block.
void TestEditing::plainGridStartsEachPageAtItsFirstCell()
{
    Window window({QStringLiteral("1組"), QStringLiteral("2組")});
    window.action("toggleTitleFixing").trigger();
    window.plain().setSelection(QRect(QPoint(2, 3), QPoint(12, 50)));
    window.clickTab(2);
    QCOMPARE(window.plain().selection(), QRect(0, 0, 1, 1));
    QCOMPARE(window.plain().verticalScrollBar()->value(), 0);
    setClipboard(QStringLiteral("見出し\r\n"));
    window.action("paste").trigger();
    QCOMPARE(window.plain().cell(0, 0), QStringLiteral("見出し"));
}

// A cell that is no number stops the save with where it is, and becomes the current cell; in
// the number column the title is released to reach it.
void TestEditing::refusedSaveShowsTheBadCell()
{
    QTemporaryDir dir;
    UserFeedback feedback;
    Window window({QStringLiteral("1組")}, 0, {dir.filePath("tobirako.ini"), dir.path() + u'/'});
    window.action("toggleTitleFixing").trigger();
    window.plain().setCell(0, 7, QStringLiteral("七"));
    window.plain().setCell(1, 7, QStringLiteral("生徒G"));
    window.action("toggleTitleFixing").trigger();
    QVERIFY(!window.released());
    window.main.documents().save();
    QCOMPARE(feedback.events(),
             QStringList{"error: '七' は整数ではありません.\n「1組」の 7 行目、「番号」(1 列目)"});
    QVERIFY(window.released());
    QVERIFY(window.action("toggleTitleFixing").isChecked());
    QCOMPARE(window.plain().selection(), QRect(0, 7, 1, 1));
}

// Every kind of change the teacher makes is one step: undone, the page and its totals are as
// they were; redone, as after; and again.
void TestEditing::undoAndRedoEveryKindOfStep_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("caption");
    QTest::newRow("typed") << "typed"
                           << "入力";
    QTest::newRow("typed while released") << "released"
                                          << "入力";
    QTest::newRow("paste") << "paste"
                           << "貼り付け";
    QTest::newRow("cut") << "cut"
                         << "切り取り";
    QTest::newRow("delete") << "delete"
                            << "削除";
    QTest::newRow("numbering") << "numbering"
                               << "自動番号入力";
    QTest::newRow("class list") << "class list"
                                << "CSV から読み込み";
    QTest::newRow("tab names") << "tab names"
                               << "初期設定";
    QTest::newRow("text page") << "text"
                               << "入力";
    QTest::newRow("absent") << "absent"
                            << "欠席";
}

void TestEditing::undoAndRedoEveryKindOfStep()
{
    QFETCH(QString, step);
    QFETCH(QString, caption);
    QTemporaryDir dir;
    UserFeedback feedback;
    Window window({QStringLiteral("1組"), QStringLiteral("2組")});
    window.main.show();
    QVERIFY(QTest::qWaitForWindowActive(&window.main));
    StringGrid& grid = window.grid();
    for (int row = 1; row <= 45; ++row) {
        grid.setCell(0, row, QString::number(row));
        grid.setCell(1, row, QStringLiteral("生徒%1").arg(row));
        grid.setCell(3, row, QString::number(row % 7));
    }
    window.clickTab(2);
    grid.setCell(0, 1, QStringLiteral("1"));
    grid.setCell(1, 1, QStringLiteral("二組の生徒"));
    window.clickTab(step == "text" ? 0 : 1);
    QVERIFY(!window.action("undo").isEnabled());
    grid.setFocus();
    const Seen before = seen(window);

    if (step == "typed" || step == "text") {
        grid.setSelection(QRect(step == "text" ? 1 : 3, 2, 1, 1));
        QTest::keyClicks(&grid, QStringLiteral("12"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else if (step == "released") {
        window.action("toggleTitleFixing").trigger();
        window.plain().setFocus();
        window.plain().setSelection(QRect(3, 0, 1, 1));
        QTest::keyClicks(&window.plain(), QStringLiteral("Q1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    } else if (step == "paste") {
        QString lines;
        for (int row = 1; row <= 45; ++row)
            lines += QStringLiteral("%1\t2\r\n").arg(row * 10);
        setClipboard(lines);
        grid.setSelection(QRect(3, 1, 1, 1));
        window.action("paste").trigger();
    } else if (step == "cut" || step == "delete") {
        window.action("toggleTitleFixing").trigger();
        window.plain().setSelection(QRect(0, 3, 4, 10));
        window.action(step.toLatin1().constData()).trigger();
    } else if (step == "numbering") {
        window.dialogs.numbering = [](bool& continuous, NumberingRules::NumberRuns& runs) {
            continuous = true;
            runs = {21, 40, 0, -1};
            return true;
        };
        window.action("fillNumbers").trigger();
    } else if (step == "class list") {
        const QString list = dir.filePath(QStringLiteral("名簿.csv"));
        QVERIFY(writeFile(list, QByteArrayLiteral("番号,氏名\r\n1,青木\r\n2,伊藤\r\n")));
        window.dialogs.runClassListOpen = [&](const QString&) {
            return list;
        };
        window.action("importClassList").trigger();
    } else if (step == "absent") {
        grid.setRow(2);
        window.action("toggleAbsent").trigger();
        QCOMPARE(window.main.classHour().record().absentRows(), QList<int>{2});
    } else if (step == "tab names") {
        window.dialogs.confirmTabNames(QStringList{QStringLiteral("2組"), QStringLiteral("3組")});
        window.action("editTabNames").trigger();
    }
    QVERIFY(window.action("undo").isEnabled());
    QVERIFY(window.action("undo").toolTip().contains(caption));
    const Seen after = seen(window);
    QVERIFY(after != before);

    for (int round = 0; round < 2; ++round) {
        window.action("undo").trigger();
        QCOMPARE(seen(window), before);
        QVERIFY(!window.action("undo").isEnabled());
        QVERIFY(window.action("redo").isEnabled());
        window.action("redo").trigger();
        QCOMPARE(seen(window), after);
        QVERIFY(!window.action("redo").isEnabled());
    }
    QVERIFY(feedback.events().isEmpty());
}

// A step belongs to its page: undone from another page, that page comes back to the screen.
// A page that cannot be left (a cell that does not convert) keeps the step where it is.
void TestEditing::undoBringsTheStepsPageBack()
{
    UserFeedback feedback;
    Window window({QStringLiteral("1組"), QStringLiteral("2組")});
    StringGrid& grid = window.grid();
    grid.setCell(0, 1, QStringLiteral("1"));
    grid.setCell(1, 1, QStringLiteral("青木"));
    grid.setSelection(QRect(3, 1, 1, 1));
    setClipboard(QStringLiteral("7\t2\r\n"));
    window.action("paste").trigger();
    QCOMPARE(grid.cell(2, 1), QStringLiteral("14"));
    window.clickTab(2);
    grid.setCell(3, 1, QStringLiteral("abc"));

    window.action("undo").trigger();
    QCOMPARE(window.currentPage(), 1);
    QCOMPARE(feedback.events().size(), 1);
    QVERIFY(feedback.events().first().startsWith(QStringLiteral("error: ")));
    QVERIFY(window.action("undo").isEnabled());

    grid.setCell(3, 1, QStringLiteral("3"));
    window.action("undo").trigger();
    QCOMPARE(window.currentPage(), 0);
    QCOMPARE(grid.cell(3, 1), QString());
    QCOMPARE(grid.cell(2, 1), QStringLiteral("1"));
    window.action("redo").trigger();
    QCOMPARE(grid.cell(3, 1), QStringLiteral("7"));
    QCOMPARE(grid.cell(2, 1), QStringLiteral("14"));
    QCOMPARE(window.book().students[1][0].values[1], 3); // the other page was stored on leaving
}

// Ctrl+Z in the cell editor takes back what is being typed, as a step of its own.
void TestEditing::undoWhileTypingTakesBackTheTyping()
{
    Window window({QStringLiteral("1組")});
    window.main.show();
    QVERIFY(QTest::qWaitForWindowActive(&window.main));
    StringGrid& grid = window.grid();
    grid.setCell(3, 1, QStringLiteral("4"));
    grid.setFocus();
    grid.setSelection(QRect(3, 1, 1, 1));
    QTest::keyClicks(&grid, QStringLiteral("9"));
    QVERIFY(grid.isEditing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!grid.isEditing());
    QCOMPARE(grid.cell(3, 1), QStringLiteral("4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(grid.cell(3, 1), QStringLiteral("9"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(grid.cell(3, 1), QStringLiteral("9")); // nothing more to do again
    // F2 and Enter changed nothing: no step.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(grid.cell(3, 1), QStringLiteral("4"));
}

// A new document or another opened: what was done to the last one cannot be taken back.
void TestEditing::anotherDocumentCannotBeUndone()
{
    QTemporaryDir dir;
    Window window({QStringLiteral("1組")}, 0, {dir.filePath("tobirako.ini"), dir.path() + u'/'});
    window.grid().setCell(1, 1, QStringLiteral("青木"));
    const QString path = dir.filePath(QStringLiteral("a.dat"));
    window.dialogs.runSaveDialog = [&](const QString&, const QString&) {
        return path;
    };
    window.main.documents().saveAs();
    setClipboard(QStringLiteral("5\r\n"));
    window.action("paste").trigger();
    QVERIFY(window.action("undo").isEnabled());

    window.dialogs.askOverwriteAnswer = [](const QString&) {
        return Dialogs::Answer::No;
    };
    window.dialogs.runOpenDialog = [&](const QString&) {
        return path;
    };
    window.action("openDocument").trigger();
    QVERIFY(!window.action("undo").isEnabled());
    QCOMPARE(window.grid().cell(1, 1), QStringLiteral("青木"));

    window.action("paste").trigger();
    window.action("undo").trigger();
    QVERIFY(window.action("redo").isEnabled());
    window.action("newDocument").trigger();
    QVERIFY(!window.action("undo").isEnabled());
    QVERIFY(!window.action("redo").isEnabled());
}

// A thousand one-cell steps each keep their own cell: taken back one by one, every cell gets
// its text back, in the reverse order of the edits. (What they take in memory is measured by the
// undo benchmark.)
void TestEditing::manyOneCellStepsEachComeBack()
{
    constexpr int edits = 1000;
    Window window({QStringLiteral("1組")});
    StringGrid& grid = window.grid();
    const auto cellOfEdit = [](int edit) {
        return QPoint(3 + edit % 10, 1 + edit / 10 % 50);
    };
    for (int edit = 0; edit < edits; ++edit) {
        const QPoint cell = cellOfEdit(edit);
        grid.setCell(cell.x(), cell.y(), QString::number(edit));
        grid.setSelection(QRect(cell, cell));
        window.main.editing().deleteCells();
    }
    for (int edit = edits - 1; edit >= 0; --edit) {
        QVERIFY(window.action("undo").isEnabled());
        window.action("undo").trigger();
        const QPoint cell = cellOfEdit(edit);
        QCOMPARE(grid.cell(cell.x(), cell.y()), QString::number(edit));
    }
    QVERIFY(!window.action("undo").isEnabled());
}

QTEST_MAIN(TestEditing)
#include "tst_editing.moc"
