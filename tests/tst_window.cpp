/*
 * Drives the main window through starting, showing and closing, and compares its geometry with the
 * space the primary screen leaves free. A typical test writes a settings file into a temporary
 * folder, hands its path to a ScriptedMain, calls start() and then show(), and looks at the frame
 * once the window is exposed. Answers to dialogs must be scripted before start(), which may ask
 * for them. Where the record matters, finishClosing() writes the settings and the test reads them
 * back from the file. The table of title bar positions needs no window and calls WindowPlacement
 * directly.
 */
#include "testsupport.h"

#include "core/settings/SettingsFile.h"
#include "core/shell/WindowPlacement.h"
#include "ui/editing/EditingCommands.h"
#include "ui/shell/DesktopDialogs.h"
#include "ui/shell/FramePlacement.h"
#include "ui/shell/MainWindow.h"
#include "ui/widgets/MessageBoxes.h"
#include "ui/widgets/StringGrid.h"
#include "ui/widgets/TabStrip.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <climits>

#include <sys/stat.h>

namespace {

// Asked for anew at each use, because there is no primary screen until the application object
// exists. Expectations are built from this area, so the tests hold on a screen of another size or
// with a panel along an edge.
QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

// The main window on the screen: where it opens, how it maximises, how tall it may grow, where
// the boxes about the document appear, and what closing records of it.
class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot ending in _data with the slot of the same name without it and runs the
    // latter once per row, so the two names must change together.
    void titleBarBroughtOntoAScreen_data();
    void titleBarBroughtOntoAScreen();
    void slightlyOffTheEdgeKeepsTheOtherCoordinate();
    void recordedHeightIsPaintedOnce();
    void recordedValuesAtTheIntegerLimits_data();
    void recordedValuesAtTheIntegerLimits();
    void settingsFileThatIsNoFile_data();
    void settingsFileThatIsNoFile();
    void fileNameThatCannotBeRecordedIsToldAtClose();
    void settingsBesideAProgramInAFolderThatCannotBeWritten();
    void maximisingKeepsWidthAndLeftEdge();
    void manyTabsNeverGrowPastTheScreen();
    void documentBoxesCentredOnTheScreen();
};

// Each row gives a frame, the free areas of the screens and the top left corner expected. Sideways
// the whole frame must fit: 1920 - 700 = 1220 is the furthest left edge on the first screen.
// Downwards only the title bar of 30 must fit, so 1040 - 30 = 1010 is the lowest top.
void TestWindow::titleBarBroughtOntoAScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QPoint>("placed");

    const QList<QRect> one{QRect(0, 0, 1920, 1040)};
    const QList<QRect> two{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    QTest::newRow("on the screen") << QRect(100, 200, 700, 500) << one << QPoint(100, 200);
    QTest::newRow("off the left edge") << QRect(-20, 300, 700, 500) << one << QPoint(0, 300);
    QTest::newRow("off the right edge") << QRect(1500, 300, 700, 500) << one << QPoint(1220, 300);
    QTest::newRow("above the top") << QRect(400, -50, 700, 500) << one << QPoint(400, 0);
    QTest::newRow("title below the bottom")
        << QRect(400, 1030, 700, 500) << one << QPoint(400, 1010);
    // A top of 900 puts the bottom at 1400, well below the screen, yet nothing moves because 900
    // is not past 1010.
    QTest::newRow("bottom may hang below") << QRect(400, 900, 700, 500) << one << QPoint(400, 900);
    // The frame touches neither screen, so the first in the list takes it, and each coordinate is
    // then limited by itself: -30000 becomes 0 and 30000 becomes 1010.
    QTest::newRow("far away goes to the primary")
        << QRect(-30000, 30000, 700, 500) << two << QPoint(0, 1010);
    QTest::newRow("on the second screen") << QRect(2000, 100, 700, 500) << two << QPoint(2000, 100);
    // The second screen ends at 1920 + 1280 = 3200, so a frame 700 wide can start no further right
    // than 2500.
    QTest::newRow("mostly on the second screen")
        << QRect(3000, 100, 700, 500) << two << QPoint(2500, 100);
    // The 1000 taken off leaves room for the 700 by 500 frame, so the rectangle handed in does not
    // overflow by itself; sums made from it while placing must not overflow either.
    QTest::newRow("at the integer limits")
        << QRect(INT_MAX - 1000, INT_MAX - 1000, 700, 500) << one << QPoint(1220, 1010);
    QTest::newRow("below the integer limits")
        << QRect(INT_MIN, INT_MIN, 700, 500) << one << QPoint(0, 0);
}

void TestWindow::titleBarBroughtOntoAScreen()
{
    QFETCH(QRect, frame);
    QFETCH(QList<QRect>, screens);
    QFETCH(QPoint, placed);
    QCOMPARE(WindowPlacement::titleBarOnScreen(frame, 30, screens), placed);
}

// Only the left edge is out of range, so it alone may be corrected: the recorded top of 300 has to
// survive.
void TestWindow::slightlyOffTheEdgeKeepsTheOtherCoordinate()
{
    // Declared before the program that is given its paths, so the folder is removed only after the
    // window has been destroyed.
    QTemporaryDir dir;
    Settings settings;
    settings.windowLeft = -20;
    settings.windowTop = 300;
    settings.windowHeight = 250;
    QVERIFY(writeSettings(dir.filePath(QStringLiteral("tobirako.ini")), settings));
    ScriptedMain program({dir.filePath(QStringLiteral("tobirako.ini")), dir.path() + u'/'});
    MainWindow& main = program.main;
    main.start();
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTest::qWait(100); // the recorded place is applied again once the frame is known
    QCOMPARE(main.frameGeometry().topLeft(), QPoint(availableArea().left(), 300));
}

namespace {

// Counts the paint events of the widget it is installed on. Returning false lets each event go on
// to the widget, so counting does not change what is drawn.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

// The window takes its recorded height before it paints what it was first exposed for: painted
// at the height it had before the frame was known, every tab and cell would be painted twice.
void TestWindow::recordedHeightIsPaintedOnce()
{
    QTemporaryDir dir;
    Settings settings;
    settings.windowLeft = 40;
    settings.windowTop = 50;
    settings.windowHeight = 420;
    QVERIFY(writeSettings(dir.filePath(QStringLiteral("tobirako.ini")), settings));
    ScriptedMain program({dir.filePath(QStringLiteral("tobirako.ini")), dir.path() + u'/'});
    program.dialogs.confirmTabNames(QStringList{QStringLiteral("1組")});
    MainWindow& main = program.main;
    main.start();
    PaintCounter counter;
    // Installed after start() and before show(), so that the very first paint is counted.
    main.findChild<TabStrip*>()->installEventFilter(&counter);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // Leaves time for a late second paint to arrive; without the wait the count could be read too
    // early and pass.
    QTest::qWait(100);
    // The width is not part of the record, so it is taken from the frame itself and only the place
    // and height are really compared.
    QCOMPARE(main.frameGeometry(), QRect(40, 50, main.frameGeometry().width(), 420));
    QCOMPARE(counter.paints, 1);
}

// Whatever the settings hold, the window opens on a screen and no taller than it, and a page
// that does not exist shows the text page.
void TestWindow::recordedValuesAtTheIntegerLimits_data()
{
    QTest::addColumn<qint32>("value");
    QTest::newRow("largest") << qint32(INT_MAX);
    QTest::newRow("smallest") << qint32(INT_MIN);
}

// Goes the whole way round: the extreme values are written, the window opens from them, and
// closing must record the page really shown, -1, instead of the value it was given.
void TestWindow::recordedValuesAtTheIntegerLimits()
{
    QFETCH(qint32, value);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("tobirako.ini"));
    Settings settings;
    settings.windowLeft = value;
    settings.windowTop = value;
    settings.windowHeight = value;
    settings.shownPage = value;
    QVERIFY(writeSettings(ini, settings));
    ScriptedMain program({ini, dir.path() + u'/'});
    program.dialogs.confirmTabNames(QStringList{QStringLiteral("1組")});
    program.main.start();
    program.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.main));
    QTest::qWait(100);
    const QRect frame = program.main.frameGeometry();
    QVERIFY(availableArea().contains(frame.topLeft()));
    QVERIFY(frame.height() <= availableArea().height());
    QCOMPARE(program.currentPage(), -1);
    program.main.finishClosing();
    QCOMPARE(readSettings(ini, dir.path()).shownPage, -1);

    // The clamping is also tried alone on a fixed screen. The left edge may lie up to one screen
    // width outside, from 0 - 1920 to 1920 + 1920 = 3840, so a clamped value need not be on the
    // screen yet; the height must end between 100 and the screen's 1040.
    const WindowPlacement::RecordedFrame clamped =
        WindowPlacement::clampedToScreens({value, value, value}, {QRect(0, 0, 1920, 1040)});
    QVERIFY(clamped.left >= -1920 && clamped.left <= 3840);
    QVERIFY(clamped.height >= 100 && clamped.height <= 1040);
}

// A named pipe or an endless device where the settings file should be: the program starts with
// its defaults, shows its window and closes, and leaves the thing as it was.
void TestWindow::settingsFileThatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("link to an endless device") << "/dev/zero";
}

// Opening a pipe that has no writer blocks, and reading the endless device never reaches an end,
// so a start that simply read the file would hang here instead of failing.
void TestWindow::settingsFileThatIsNoFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("tobirako.ini"));
    // The kind is either this word or the path that the link is to point to.
    if (kind == u"fifo")
        QCOMPARE(mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(kind, ini));

    ScriptedMain program({ini, dir.path() + u'/'});
    QStringList asked;
    // Notes that the question was put and answers as if it had been cancelled. The note shows that
    // the start found no settings to use.
    program.dialogs.runTabNameDialog = [&asked](QStringList&) {
        asked << QStringLiteral("tab names");
        return false;
    };
    program.main.start();
    program.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.main));
    QCOMPARE(asked, QStringList{QStringLiteral("tab names")}); // a first start
    QVERIFY(program.main.close());
    // isFile() follows links, so a regular file written in place of the pipe or the link would be
    // caught here; the next check shows that the link itself is still there.
    QVERIFY(!QFileInfo(ini).isFile());
    QCOMPARE(QFileInfo(ini).isSymLink(), kind != u"fifo");
}

// A name kept as a file URL is remembered without a word; one too long even for that is told.
void TestWindow::fileNameThatCannotBeRecordedIsToldAtClose()
{
    UserFeedback feedback;
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("tobirako.ini"));
    ScriptedMain program({ini, dir.path() + u'/'});

    const QString emoji = QStringLiteral("/home/t/組😀.dat");
    program.main.document().rename(emoji);
    program.main.finishClosing();
    // No event at all means the name could be kept, and reading it back gives the same text, so
    // the form it has in the file does not show.
    QVERIFY(UserFeedback::events().isEmpty());
    QCOMPARE(readSettings(ini, dir.path()).rosterFile, emoji);

    // The folder name of 2100 letters is what makes the path too long. The message gives only the
    // last part, 組.dat, and comparing the whole list also proves that it is told just once.
    program.main.document().rename(QStringLiteral("/home/t/") + QString(2100, u'a') +
                                   QStringLiteral("/組.dat"));
    program.main.finishClosing();
    QCOMPARE(UserFeedback::events(),
             QStringList{QStringLiteral("message: 組.dat は、場所の名前が長すぎて記録できないため、"
                                        "次回の起動時には開かれません。")});
}

// The settings handed out with the program are read; the teacher's own go to the user's folder
// and are read from there at the next start, while the file beside the program stays as it was.
void TestWindow::settingsBesideAProgramInAFolderThatCannotBeWritten()
{
    QTemporaryDir dir;
    const QString beside = dir.filePath(QStringLiteral("tobirako.ini"));
    const QString own = dir.filePath(QStringLiteral("config/tobirako.ini"));
    Settings handedOut;
    handedOut.windowLeft = 30;
    handedOut.continuousNumbering = true;
    handedOut.boardColor = Qt::yellow;
    QVERIFY(writeSettings(beside, handedOut));
    const QByteArray besideBytes = readFile(beside);

    // Worked out again for each start, because the answer changes: the user's own file does not
    // exist at the first start and does at the second, once finishClosing() has written it.
    auto places = [&] {
        return MainWindow::Places{
            own,
            dir.path() + u'/',
            {},
            SettingsLocation::settingsFileToRead(own, QFileInfo::exists(own), beside, true)};
    };
    {
        ScriptedMain first(places());
        first.main.start();
        QCOMPARE(first.main.frameGeometry().left(), 30);
        QVERIFY(first.main.editing().continuousNumbering());
        QCOMPARE(first.main.boardLook().boardColor, QColor(Qt::yellow));
        // The one value changed. Green at the second start can only come from the user's file,
        // since the one beside the program still says yellow; the numbering shows that values left
        // alone were carried over too.
        first.main.boardLook().boardColor = Qt::green;
        first.main.finishClosing();
    }
    QCOMPARE(readFile(beside), besideBytes);
    {
        ScriptedMain second(places());
        second.main.start();
        QCOMPARE(second.main.boardLook().boardColor, QColor(Qt::green));
        QVERIFY(second.main.editing().continuousNumbering());
    }
}

void TestWindow::maximisingKeepsWidthAndLeftEdge()
{
    QTemporaryDir dir;
    ScriptedMain program({dir.filePath(QStringLiteral("tobirako.ini")), dir.path() + u'/'});
    MainWindow& main = program.main;
    main.start();
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTest::qWait(100);
    // A low window away from the top makes the change visible. This must follow the wait above, or
    // the recorded place could be applied over it.
    main.resize(main.width(), 300);
    main.move(40, 60);
    const int width = main.frameGeometry().width();

    main.setWindowState(Qt::WindowMaximized);
    // The window system may answer later, so the height is polled; the other edges are compared
    // once it has settled.
    QTRY_COMPARE(main.frameGeometry().height(), availableArea().height());
    QCOMPARE(main.frameGeometry().left(), 40);
    QCOMPARE(main.frameGeometry().top(), availableArea().top());
    QCOMPARE(main.frameGeometry().width(), width);

    main.finishClosing();
    const Settings written = readSettings(dir.filePath(QStringLiteral("tobirako.ini")), dir.path());
    // The record holds the place of the maximised frame: the top is that of the free area, not the
    // 60 it had before.
    QCOMPARE(written.windowLeft, 40);
    QCOMPARE(written.windowTop, availableArea().top());
}

// The tab rows scroll instead: the window keeps within the screen, and every tab can still be
// reached.
void TestWindow::manyTabsNeverGrowPastTheScreen()
{
    ScriptedMain program;
    MainWindow& main = program.main;
    QStringList names;
    for (int page = 1; page <= 1000; ++page)
        names << QStringLiteral("%1組").arg(page);
    // start() is not called, so the steps are done by hand and in this order: the names, the
    // tables for them, the tabs, the page, and then the width that fits.
    program.book().tabNames = names;
    program.book().resetTables();
    main.pageView().rebuildTabs();
    main.pageView().showPage(-1);
    main.placement().fitWidth(main.pageView().fittedWidth());
    main.resize(main.width(), 400);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTest::qWait(50);
    QVERIFY2(main.frameGeometry().height() <= availableArea().height(),
             qPrintable(QString::number(main.frameGeometry().height())));
    // The tabs may not take all the height either: at least three rows of the grid must remain.
    QVERIFY(main.pageView().grid().height() >= 3 * main.pageView().grid().defaultRowHeight());
    // A scroll area holds its content inside a viewport, so the area is the second parent up.
    auto* area = qobject_cast<QScrollArea*>(main.pageView().tabs().parentWidget()->parentWidget());
    QVERIFY(area);
    QVERIFY(area->verticalScrollBar()->maximum() > 0);

    const int last = main.pageView().tabs().count() - 1;
    area->ensureVisible(0, main.pageView().tabs().tabRect(last).center().y());
    QTest::mouseClick(&main.pageView().tabs(), Qt::LeftButton, {},
                      main.pageView().tabs().tabRect(last).center());
    // The first tab is the text page, numbered -1, so a tab's page is its index less one: tab 5
    // shows page 4.
    QCOMPARE(main.pageView().currentPage(), last - 1);
}

// The reader's messages and the question before leaving the document are placed in the middle
// of the screen, wherever the main window is.
void TestWindow::documentBoxesCentredOnTheScreen()
{
    QWidget parent;
    // Small and in the corner, so that a box centred on its parent would lie far from the middle
    // of the screen.
    parent.setGeometry(availableArea().left() + 10, availableArea().top() + 10, 200, 100);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    QRect seen;
    // Set before the box is opened, because showing it blocks until it is closed. The timer fires
    // inside the box's own event loop, notes the frame and closes it; if no box is found, the
    // rectangle stays invalid and the check below fails.
    QTimer::singleShot(0, [&seen] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            seen = box->frameGeometry();
            box->close();
        }
    });
    MessageBoxes::showMessage(&parent, QStringLiteral("読めません"),
                              MessageBoxes::Placement::ScreenCentre);
    QVERIFY(seen.isValid());
    // Two pixels are allowed for rounding when sizes are odd.
    QVERIFY2((seen.center() - availableArea().center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2 on %3x%4 seen %5x%6")
                            .arg(seen.center().x())
                            .arg(seen.center().y())
                            .arg(availableArea().width())
                            .arg(availableArea().height())
                            .arg(seen.width())
                            .arg(seen.height())));

    MainWindow main;
    main.move(availableArea().topLeft());
    DesktopDialogs desktop(&main);
    // Cleared so that the first box's frame cannot pass for the second's.
    seen = {};
    QTimer::singleShot(0, [&seen] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            seen = box->frameGeometry();
            box->close();
        }
    });
    // Closing the box without choosing a button has to count as Cancel.
    QCOMPARE(desktop.askOverwrite(QStringLiteral("a.dat")), Dialogs::Answer::Cancel);
    QVERIFY(seen.isValid());
    QVERIFY((seen.center() - availableArea().center()).manhattanLength() <= 2);

    // The reader's two messages ask for the same place.
    UserFeedback quiet; // no beep
    // Being static, the list can be used in the hook without a capture and outlives this method;
    // it is cleared because its contents would outlast a run.
    static QList<MessageBoxes::Placement> placements;
    placements.clear();
    MessageBoxes::setHook([](const MessageBoxes::Shown& shown) { placements << shown.placement; });
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("壊れた.dat")), QByteArray("1,2\r\nx\r\n")));
    // The first name is never created and the second holds a broken roster, so the two starts fail
    // in different ways and each must give one message.
    for (const char16_t* name : {u"ない.dat", u"壊れた.dat"}) {
        const QString ini = dir.filePath(QStringLiteral("tobirako.ini"));
        Settings recorded;
        recorded.rosterFile = dir.filePath(QString::fromUtf16(name));
        QVERIFY(writeSettings(ini, recorded));
        MainWindow starting(nullptr, {ini, dir.path() + u'/'});
        starting.start();
    }
    QCOMPARE(placements, (QList<MessageBoxes::Placement>{MessageBoxes::Placement::ScreenCentre,
                                                         MessageBoxes::Placement::ScreenCentre}));
}

// Widgets need a full QApplication, which this macro creates before any test runs.
QTEST_MAIN(TestWindow)
#include "tst_window.moc"
