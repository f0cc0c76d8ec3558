#include "recordsupport.h"
#include "testsupport.h"

#include "core/history/RecordDatabase.h"
#include "core/history/RecordTables.h"
#include "core/nomination/TicketList.h"
#include "core/system/Paths.h"
#include "ui/editing/EditingCommands.h"
#include "ui/history/ClassHourCommands.h"
#include "ui/history/ClassRecord.h"
#include "ui/nomination/BoardWindow.h"
#include "ui/shell/DocumentCommands.h"
#include "ui/shell/MainWindow.h"
#include "ui/widgets/StringGrid.h"
#include "ui/workbook/PageView.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <optional>

using namespace Nomination;

namespace {

const QString startHint = QStringLiteral("スタートは、[F10]\n\n終了は、[F5]です。");

// A class of three on page "1組" (the first of `pages`): 青木 with 30 tickets, 伊藤 with 20,
// 上田 with 10. The record lives in `folder` and reads the time from `clock`.
struct ClassHour : ScriptedMain
{
    ClassHour(const QString& folder, TestClock& clock,
              const QStringList& pages = {QStringLiteral("1組")})
        : ScriptedMain(placesWith(folder))
    {
        // The roulette does not wait.
        dialogs.pause = [](int) {
        };
        main.classHour().recordDatabase().setClock(clock.function());
        book() = workbookWithPages(pages);
        main.pageView().rebuildTabs();
        main.pageView().showPage(0);
        addStudent(1, QStringLiteral("1"), QStringLiteral("青木"), QStringLiteral("3"));
        addStudent(2, QStringLiteral("2"), QStringLiteral("伊藤"), QStringLiteral("2"));
        addStudent(3, QStringLiteral("3"), QStringLiteral("上田"), QStringLiteral("1"));
    }

    static MainWindow::Places placesWith(const QString& folder)
    {
        MainWindow::Places places = MainWindow::Places::standard();
        places.recordFolder = folder;
        places.settingsFile = folder + QStringLiteral("/tobirako.ini"); // written at closing
        return places;
    }

    void addStudent(int row, const QString& number, const QString& name, const QString& total)
    {
        grid().setCell(NumberColumn, row, number);
        grid().setCell(NameColumn, row, name);
        grid().setCell(3, row, total); // the first value, weighted 1
        grid().setCell(4, row, QStringLiteral("1"));
    }

    // Leaves the page shown for another, as a tab change does: what it shows is stored first.
    void turnTo(int page)
    {
        QVERIFY(main.pageView().storePage());
        main.pageView().showPage(page);
    }
    // Shows a page and gives it the class of three.
    void showClass(int page)
    {
        turnTo(page);
        addStudent(1, QStringLiteral("1"), QStringLiteral("青木"), QStringLiteral("3"));
        addStudent(2, QStringLiteral("2"), QStringLiteral("伊藤"), QStringLiteral("2"));
        addStudent(3, QStringLiteral("3"), QStringLiteral("上田"), QStringLiteral("1"));
    }
    // The page shown again, as after a tab change.
    QList<int> greyedAfterShowingAgain()
    {
        const int page = main.pageView().currentPage();
        turnTo(-1);
        turnTo(page);
        return grid().greyedRows();
    }
    // One number drawn on the page shown.
    void drawOne()
    {
        dialogs.boardRun = [](BoardWindow& board) {
            board.drawNext();
        };
        main.command(QStringLiteral("startDraw"))->trigger();
    }
    qsizetype callsOfShownPage()
    {
        return Record::callsTable(main.classHour().recordDatabase(),
                                  main.classHour().shownPageKey(), Record::Period::All)
            .rows.size();
    }
    // The document made untitled as start-up finds it: the untitled name in its folder.
    void beUntitled(const QString& documents)
    {
        main.document().setRecordedName(documents + Document::untitledName, documents);
        main.classHour().record().reloadMarks();
    }

    QAction& absent() { return *main.command(QStringLiteral("toggleAbsent")); }
    void toggleAbsent(int row)
    {
        grid().setRow(row);
        absent().trigger();
    }
    // The status bar's count, empty while it is hidden.
    QString absentCount()
    {
        if (main.statusBar()->isHidden())
            return {};
        return main.findChild<QLabel*>(QStringLiteral("absentCount"))->text();
    }
};

// The tickets the draw deals from this seed when the rows listed have no total.
TicketList ticketsWithout(const StringGrid& grid, const QList<int>& rows, quint64 seed)
{
    TicketList tickets;
    setRandomSeed(seed);
    buildTickets(
        [&](int col, int row) {
            return col == TotalColumn && rows.contains(row) ? QString() : grid.cell(col, row);
        },
        tickets);
    return tickets;
}

QLabel* boardLabel(BoardWindow& board)
{
    return board.findChild<QLabel*>(QStringLiteral("textLabel"));
}

struct Call
{
    QString calledAt;
    QString rosterFile;
    QString page;
    int number;
    QString name;
    friend bool operator==(const Call&, const Call&) = default;
};

QList<Call> callsIn(const QString& database)
{
    OwnConnection connection(database);
    QList<Call> calls;
    const auto rows = connection.rows(
        QStringLiteral("SELECT called_at, roster_file, page, number, name FROM calls ORDER BY id"));
    for (const QVariantList& row : rows)
        calls.append({row[0].toString(), row[1].toString(), row[2].toString(), row[3].toInt(),
                      row[4].toString()});
    return calls;
}

// What the teacher was told, without the roulette's beeps.
QStringList messages()
{
    QStringList told = UserFeedback::events();
    told.removeAll(QStringLiteral("beep"));
    return told;
}

// What the record's timer does when it wakes, without waiting for it.
void wakeDayTimer(MainWindow& main)
{
    auto* timer = main.findChild<QTimer*>(QStringLiteral("dayTimer"));
    QVERIFY(timer && timer->isActive());
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
}

int dayTimerInterval(MainWindow& main)
{
    auto* timer = main.findChild<QTimer*>(QStringLiteral("dayTimer"));
    return timer && timer->isActive() ? timer->interval() : -1;
}

QString nameOf(int number)
{
    return QStringList{{}, QStringLiteral("青木"), QStringLiteral("伊藤"), QStringLiteral("上田")}
        .value(number);
}

} // namespace

// The class hour through the main window: students absent today, the calls the board records
// and takes back, and a record that cannot be used.
class TestClassHour : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void absentRowsGetNoTickets();
    void absentCommandActsOnAStudentsRow();
    void marksLastTheDay();
    void dayTimerWakesAtMidnight_data();
    void dayTimerWakesAtMidnight();
    void dayTurnsOverEverywhereAtOnce();
    void dayTurnsOverAfterTheRoulette();
    void dayTurnsOverWhenTheProgramIsActiveAgain();
    void callsAreRecordedAndTheLastTakenBack();
    void textModeRecordsNothing();
    void dataFileHoldsNothingOfTheRecord();
    void unusableRecordIsToldOnceAndTheDrawGoesOn_data();
    void unusableRecordIsToldOnceAndTheDrawGoesOn();
    void callsWaitForALockAndTheTeacherIsToldEachBoard();
    void callsOfABoardThatMeetsACorruptPageGoToTheNewRecord();
    void absencesAreReadOnceALockAtStartUpHasGone();
    void roundsCallEveryonePresentOnce();

    void pagesSharingANameKeepTheirOwnRecord();
    void classAddedAgainStartsAfresh();
    void recordFollowsSaveAs_data();
    void recordFollowsSaveAs();
    void untitledDocumentsKeepTheirOwnRecord();
    void movedRosterTakesOverItsRecord_data();
    void movedRosterTakesOverItsRecord();

private:
    QString databasePath() const { return folder->filePath(Record::databaseFileName); }

    std::unique_ptr<QTemporaryDir> folder;
    TestClock clock;
    std::unique_ptr<UserFeedback> feedback;
};

void TestClassHour::init()
{
    folder = std::make_unique<QTemporaryDir>();
    clock.time = TestClock::at(QDate(2024, 5, 1), QTime(10, 15, 30));
    feedback = std::make_unique<UserFeedback>();
}

void TestClassHour::cleanup()
{
    feedback.reset();
}

// With the same seed the draw deals exactly the tickets it deals when the absent student's
// total is not there; present again, exactly those of the grid as it stands.
void TestClassHour::absentRowsGetNoTickets()
{
    ClassHour window(folder->path(), clock);
    TicketList dealt;
    quint64 seed = 0;
    int boards = 0;
    window.dialogs.boardRun = [&](BoardWindow&) {
        ++boards;
        dealt = window.main.nomination().tickets();
        seed = randomSeed(); // the board's own, drawn as it was created, before the deal
    };

    window.toggleAbsent(2);
    QVERIFY(window.absent().isChecked());
    QCOMPARE(window.grid().greyedRows(), QList<int>{2});
    QCOMPARE(window.absentCount(), QStringLiteral("欠席 1 人"));
    window.main.command(QStringLiteral("startDraw"))->trigger();
    QCOMPARE(boards, 1);
    QCOMPARE(dealt.size(), 41);
    QCOMPARE(std::count(dealt.begin(), dealt.end(), 2), 0);
    QCOMPARE(dealt, ticketsWithout(window.grid(), {2}, seed));

    window.toggleAbsent(2);
    QVERIFY(!window.absent().isChecked());
    QVERIFY(window.grid().greyedRows().isEmpty());
    QCOMPARE(window.absentCount(), QString());
    window.main.command(QStringLiteral("startDraw"))->trigger();
    QCOMPARE(dealt.size(), 61);
    QCOMPARE(dealt, ticketsWithout(window.grid(), {}, seed));

    // Everyone absent: nothing to draw, as with an empty page.
    for (int row = 1; row <= 3; ++row)
        window.toggleAbsent(row);
    QCOMPARE(window.absentCount(), QStringLiteral("欠席 3 人"));
    window.main.command(QStringLiteral("startDraw"))->trigger();
    QCOMPARE(boards, 2);
    QCOMPARE(feedback->events(),
             (QStringList{"beep", "message: 名簿に１人以上の生徒を登録してください。"}));
}

// Only a row with a number and a name can be marked, only on a roster page whose title is fixed;
// the check follows the current row, and the grid's context menu offers the same command.
void TestClassHour::absentCommandActsOnAStudentsRow()
{
    ClassHour window(folder->path(), clock);
    QVERIFY(window.main.findChild<QMenu*>(QStringLiteral("gridMenu"))
                ->actions()
                .contains(&window.absent()));
    window.toggleAbsent(3);
    window.grid().setRow(1);
    QVERIFY(window.absent().isEnabled());
    QVERIFY(!window.absent().isChecked());
    window.grid().setRow(3);
    QVERIFY(window.absent().isChecked());

    window.grid().setRow(4); // an empty row
    QVERIFY(!window.absent().isEnabled());
    window.absent().trigger();
    window.grid().setCell(NumberColumn, 4, QStringLiteral("4")); // a number without a name
    QVERIFY(!window.absent().isEnabled());
    QCOMPARE(window.grid().greyedRows(), QList<int>{3});

    window.grid().setRow(1);
    window.main.pageView().toggleTitle();
    QVERIFY(!window.absent().isEnabled());
    window.main.pageView().toggleTitle();
    QVERIFY(window.absent().isEnabled());

    // The mark follows the student: another name on the row is somebody present.
    window.grid().setCell(NameColumn, 3, QStringLiteral("内田"));
    QVERIFY(window.grid().greyedRows().isEmpty());
    QCOMPARE(window.absentCount(), QString());
    window.grid().setCell(NameColumn, 3, QStringLiteral("上田"));
    QCOMPARE(window.grid().greyedRows(), QList<int>{3});

    window.main.pageView().showPage(-1);
    QVERIFY(!window.absent().isEnabled());
    QCOMPARE(window.absentCount(), QString());
}

// The marks are kept with the day: a restart the same day finds them, the next day everyone
// is present, also in a program left running past midnight.
void TestClassHour::marksLastTheDay()
{
    {
        ClassHour window(folder->path(), clock);
        window.toggleAbsent(1);
        window.toggleAbsent(3);
    }
    clock.time = TestClock::at(QDate(2024, 5, 1), QTime(15, 40));
    {
        ClassHour window(folder->path(), clock);
        QCOMPARE(window.grid().greyedRows(), (QList<int>{1, 3}));
        QCOMPARE(window.absentCount(), QStringLiteral("欠席 2 人"));
        window.grid().setRow(3);
        QVERIFY(window.absent().isChecked());

        clock.time = TestClock::at(QDate(2024, 5, 2), QTime(0, 5));
        TicketList dealt;
        window.dialogs.boardRun = [&](BoardWindow&) {
            dealt = window.main.nomination().tickets();
        };
        window.main.command(QStringLiteral("startDraw"))->trigger();
        QCOMPARE(dealt.size(), 61);
        QVERIFY(window.grid().greyedRows().isEmpty());
        QCOMPARE(window.absentCount(), QString());
    }
    {
        ClassHour window(folder->path(), clock);
        QVERIFY(window.grid().greyedRows().isEmpty());
        window.grid().setRow(3);
        QVERIFY(!window.absent().isChecked());
    }
    QVERIFY2(messages().isEmpty(), qPrintable(messages().join(u'\n')));
}

void TestClassHour::dayTimerWakesAtMidnight_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("interval");
    QTest::newRow("in the lesson") << QTime(10, 15, 30) << int(ClassRecord::longestDayWait);
    QTest::newRow("three minutes to midnight") << QTime(23, 57) << 3 * 60 * 1000;
    QTest::newRow("just before midnight") << QTime(23, 59, 59, 750) << 250;
}

// The record wakes at midnight, and meanwhile every few minutes: a clock set by hand or a
// machine woken from sleep is noticed soon.
void TestClassHour::dayTimerWakesAtMidnight()
{
    QFETCH(QTime, now);
    QFETCH(int, interval);
    clock.time = TestClock::at(QDate(2024, 5, 1), now);
    ClassHour window(folder->path(), clock);
    QCOMPARE(dayTimerInterval(window.main), interval);
}

// Past midnight the grid, the absent command and a board opened the day before all take
// yesterday's absent students back: the board's next draws may call them.
void TestClassHour::dayTurnsOverEverywhereAtOnce()
{
    clock.time = TestClock::at(QDate(2024, 5, 1), QTime(23, 59, 59));
    ClassHour window(folder->path(), clock);
    window.toggleAbsent(2);
    QStringList drawn;
    window.dialogs.boardRun = [&](BoardWindow& board) {
        const TicketList& tickets = window.main.nomination().tickets();
        QCOMPARE(tickets.size(), 41);
        // Woken a little early: still today, and asleep again for the moment left.
        clock.time = clock.time.addMSecs(600);
        wakeDayTimer(window.main);
        QCOMPARE(tickets.size(), 41);
        QCOMPARE(window.grid().greyedRows(), QList<int>{2});
        QCOMPARE(dayTimerInterval(window.main), 400);

        clock.time = TestClock::at(QDate(2024, 5, 2), QTime(0, 0));
        wakeDayTimer(window.main);
        QCOMPARE(tickets.size(), 61);
        QCOMPARE(std::count(tickets.begin(), tickets.end(), 2), 20);
        QVERIFY(window.grid().greyedRows().isEmpty());
        QCOMPARE(window.absentCount(), QString());
        QVERIFY(!window.absent().isChecked());
        QCOMPARE(dayTimerInterval(window.main), int(ClassRecord::longestDayWait));
        for (int draw = 0; draw < 61 && !drawn.contains(QStringLiteral("2")); ++draw) {
            board.drawNext();
            drawn.append(board.shownText());
        }
    };
    window.main.command(QStringLiteral("startDraw"))->trigger();
    QVERIFY2(drawn.contains(QStringLiteral("2")), qPrintable(drawn.join(u' ')));
    // Recorded with the name the new day's draw gives the number.
    QCOMPARE(callsIn(databasePath()).constLast().name, nameOf(2));
    QVERIFY2(messages().isEmpty(), qPrintable(messages().join(u'\n')));
}

// The day may turn while the roulette reads the tickets: they are dealt again once it has
// stopped, here without the student another program has already marked absent for the new day.
void TestClassHour::dayTurnsOverAfterTheRoulette()
{
    clock.time = TestClock::at(QDate(2024, 5, 1), QTime(23, 59, 59));
    ClassHour window(folder->path(), clock);
    const QDateTime midnight = TestClock::at(QDate(2024, 5, 2), QTime(0, 0));
    {
        TestClock otherClock{midnight};
        Record::RecordDatabase otherProgram(databasePath(), otherClock.function());
        QVERIFY(otherProgram.setAbsentToday(window.main.classHour().shownPageKey(), {1, nameOf(1)},
                                            true));
    }
    int pauses = 0;
    window.dialogs.pause = [&](int) {
        if (++pauses == 1) {
            clock.time = midnight;
            wakeDayTimer(window.main);
        }
    };
    window.dialogs.boardRun = [&](BoardWindow& board) {
        const TicketList& tickets = window.main.nomination().tickets();
        QCOMPARE(tickets.size(), 61);
        board.drawNext();
        QCOMPARE(pauses, int(BoardWindow::spinDelays.size()));
        QCOMPARE(tickets.size(), 31);
        QCOMPARE(std::count(tickets.begin(), tickets.end(), 1), 0);
    };
    window.main.command(QStringLiteral("startDraw"))->trigger();
    QCOMPARE(window.grid().greyedRows(), QList<int>{1});
}

// A machine woken from sleep: the timer stood still, the teacher comes back to the window.
void TestClassHour::dayTurnsOverWhenTheProgramIsActiveAgain()
{
    ClassHour window(folder->path(), clock);
    window.toggleAbsent(1);
    clock.time = TestClock::at(QDate(2024, 5, 2), QTime(8, 30));
    window.main.show();
    window.main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window.main));
    QVERIFY(window.grid().greyedRows().isEmpty());
}

// Each number the board shows is a call with its time, file, page, number and name; Backspace
// and the context menu take back the board's last call only, and the start hint returns.
void TestClassHour::callsAreRecordedAndTheLastTakenBack()
{
    ClassHour window(folder->path(), clock);
    QTemporaryDir documents;
    const QString rosterFile = documents.filePath(QStringLiteral("2024年度.dat"));
    window.dialogs.runSaveDialog = [&](const QString&, const QString&) {
        return rosterFile;
    };
    window.main.documents().saveAs();
    QCOMPARE(window.main.classHour().shownPageKey().rosterFile, rosterFile);
    QCOMPARE(window.main.classHour().shownPageKey().page, QStringLiteral("1組"));
    const auto callAt = [&](int minute, const QString& shown) {
        const QString time = QStringLiteral("2024-05-01T10:%1:30+09:00").arg(minute);
        return Call{time, rosterFile, QStringLiteral("1組"), shown.toInt(), nameOf(shown.toInt())};
    };

    QList<Call> expected;
    window.dialogs.boardRun = [&](BoardWindow& board) {
        board.show();
        for (int minute = 15; minute <= 17; ++minute) {
            clock.time.setTime(QTime(10, minute, 30));
            board.drawNext();
            expected.append(callAt(minute, board.shownText()));
        }
        QCOMPARE(callsIn(databasePath()), expected);

        QTest::keyClick(&board, Qt::Key_Backspace);
        expected.removeLast();
        QCOMPARE(callsIn(databasePath()), expected);
        QCOMPARE(boardLabel(board)->text(), startHint);
        QTest::keyClick(&board, Qt::Key_Backspace); // nothing more to take back
        QCOMPARE(callsIn(databasePath()), expected);

        clock.time.setTime(QTime(10, 20, 30));
        board.drawNext();
        expected.append(callAt(20, board.shownText()));
        board.findChild<QAction*>(QStringLiteral("takeBackAction"))->trigger();
        expected.removeLast();
        QCOMPARE(callsIn(databasePath()), expected);
        QCOMPARE(boardLabel(board)->text(), startHint);

        board.drawNext();
        expected.append(callAt(20, board.shownText()));
        board.close();
    };
    window.main.command(QStringLiteral("startDraw"))->trigger();
    QCOMPARE(callsIn(databasePath()).size(), 3);

    // A new board has no call of its own to take back.
    window.dialogs.boardRun = [&](BoardWindow& board) {
        board.show();
        QTest::keyClick(&board, Qt::Key_Backspace);
        board.close();
    };
    window.main.command(QStringLiteral("startDraw"))->trigger();
    QCOMPARE(callsIn(databasePath()), expected);
    QVERIFY2(messages().isEmpty(), qPrintable(messages().join(u'\n')));
}

void TestClassHour::textModeRecordsNothing()
{
    ClassHour window(folder->path(), clock);
    window.main.pageView().showPage(-1);
    window.grid().setCell(1, 1, QStringLiteral("きょうの問題"));
    window.grid().setRow(1);
    int boards = 0;
    window.dialogs.boardRun = [&](BoardWindow& board) {
        ++boards;
        board.drawNext();
        board.drawNext();
        QTest::keyClick(&board, Qt::Key_Backspace);
    };
    window.main.command(QStringLiteral("startDraw"))->trigger();
    QCOMPARE(boards, 1);
    QVERIFY(!QFile::exists(databasePath()));
}

// Marks and calls live in the record alone: the roster file is written byte for byte as
// without them.
void TestClassHour::dataFileHoldsNothingOfTheRecord()
{
    QTemporaryDir documents;
    const QString rosterFile = documents.filePath(QStringLiteral("2024年度.dat"));
    ClassHour window(folder->path(), clock);
    window.dialogs.runSaveDialog = [&](const QString&, const QString&) {
        return rosterFile;
    };
    window.main.documents().saveAs();
    const QByteArray saved = readFile(rosterFile);
    QVERIFY(!saved.isEmpty());

    window.toggleAbsent(2);
    window.dialogs.boardRun = [&](BoardWindow& board) {
        board.drawNext();
    };
    window.main.command(QStringLiteral("startDraw"))->trigger();
    QCOMPARE(callsIn(databasePath()).size(), 1);
    QCOMPARE(callsIn(databasePath()).constFirst().rosterFile, rosterFile);
    window.main.command(QStringLiteral("save"))->trigger();
    QCOMPARE(readFile(rosterFile), saved);
    QVERIFY2(messages().isEmpty(), qPrintable(messages().join(u'\n')));
}

void TestClassHour::unusableRecordIsToldOnceAndTheDrawGoesOn_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("told");

    QTest::newRow("corrupt") << "corrupt"
                             << "は壊れています。";
    QTest::newRow("not SQLite") << "not SQLite"
                                << "はSQLite のデータベースではありません。";
    QTest::newRow("read-only") << "read-only"
                               << "は読み取り専用で、書き込めません。";
}

// Each is told once, naming the file; the draw deals and the board draws all the same. A
// broken file is kept under a new name and a fresh record begun after the message.
void TestClassHour::unusableRecordIsToldOnceAndTheDrawGoesOn()
{
    QFETCH(QString, fault);
    QFETCH(QString, told);
    if (fault == "corrupt") {
        writeSomeCalls(databasePath(), 300);
        damagePages(databasePath());
    } else if (fault == "not SQLite") {
        QVERIFY(writeFile(databasePath(), QByteArray("番号,氏名\r\n").repeated(100)));
    } else {
        QVERIFY(Record::RecordDatabase(databasePath()).openOrCreate());
    }
    const QByteArray before = readFile(databasePath());
    std::optional<WithoutOverridingPermissions> asAUser;
    if (fault == "read-only") {
        QVERIFY(QFile::setPermissions(databasePath(), QFile::ReadOwner | QFile::ReadGroup));
        asAUser.emplace();
    }

    ClassHour window(folder->path(), clock);
    QStringList drawn;
    window.dialogs.boardRun = [&](BoardWindow& board) {
        board.drawNext();
        board.drawNext();
        drawn << board.shownText();
    };
    for (int start = 0; start < 2; ++start)
        window.main.command(QStringLiteral("startDraw"))->trigger();
    QCOMPARE(drawn.size(), 2);
    QCOMPARE(window.main.nomination().tickets().size(), 61);

    const QStringList events = messages();
    QCOMPARE(events.size(), 1);
    const QString message = events.constFirst();
    QVERIFY2(message.contains(QStringLiteral("\"%1\" ").arg(databasePath()) + told),
             qPrintable(message));

    const QStringList keptAside =
        QDir(folder->path()).entryList({QStringLiteral("tobirako-history-broken-*.sqlite")});
    if (fault == "corrupt" || fault == "not SQLite") {
        QCOMPARE(keptAside.size(), 1);
        QVERIFY(message.contains(folder->filePath(keptAside.constFirst())));
        QCOMPARE(readFile(folder->filePath(keptAside.constFirst())), before);
        QCOMPARE(callsIn(databasePath()).size(), 4); // in the fresh record
    } else {
        QVERIFY(keptAside.isEmpty());
        QCOMPARE(readFile(databasePath()), before);
    }
}

// Calls made under another program's lock wait in memory; the teacher is told after every
// board how many wait, and they are written with their own times once the lock has gone,
// before the calls that follow. What never could be written is told at closing.
void TestClassHour::callsWaitForALockAndTheTeacherIsToldEachBoard()
{
    QVERIFY(Record::RecordDatabase(databasePath()).openOrCreate());
    ClassHour window(folder->path(), clock);
    QList<Call> expected;
    window.dialogs.boardRun = [&](BoardWindow& board) {
        clock.time = clock.time.addSecs(60);
        board.drawNext();
        const int number = board.shownText().toInt();
        expected.append({clock.time.toString(Qt::ISODate),
                         window.main.classHour().shownPageKey().rosterFile, QStringLiteral("1組"),
                         number, nameOf(number)});
    };
    OwnConnection otherProgram(databasePath());
    QVERIFY(otherProgram.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    for (int board = 1; board <= 3; ++board) {
        window.main.command(QStringLiteral("startDraw"))->trigger();
        QCOMPARE(messages().size(), board);
        const QString told = messages().constLast();
        QVERIFY2(told.contains(QStringLiteral("\"%1\" は、ほかに起動しているトビラコが使用中")
                                   .arg(databasePath())) &&
                     told.contains(QStringLiteral("書き込めなかった呼び出しと取り消し（%1 件）"
                                                  "は覚えておき、書き込めるようになったときに"
                                                  "記録します。")
                                       .arg(board)),
                 qPrintable(told));
    }
    QVERIFY(otherProgram.exec(QStringLiteral("ROLLBACK")));
    window.main.command(QStringLiteral("startDraw"))->trigger();
    QCOMPARE(callsIn(databasePath()), expected);
    QCOMPARE(messages().size(), 3);

    QVERIFY(otherProgram.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    window.main.command(QStringLiteral("startDraw"))->trigger();
    window.dialogs.askOverwriteAnswer = [](const QString&) {
        return Dialogs::Answer::No; // closing without saving the roster
    };
    QVERIFY(window.main.close());
    QCOMPARE(messages().size(), 5);
    QVERIFY2(messages().constLast().contains(QStringLiteral(
                 "書き込めなかった呼び出しと取り消し（1 件）は、記録されないまま終了します。")),
             qPrintable(messages().constLast()));
    QCOMPARE(callsIn(databasePath()).size(), expected.size() - 1);
}

// The calls of a board that meets a corrupt page wait, and go into the new record begun after
// the teacher has been told.
void TestClassHour::callsOfABoardThatMeetsACorruptPageGoToTheNewRecord()
{
    ClassHour window(folder->path(), clock);
    QStringList shown;
    window.dialogs.boardRun = [&](BoardWindow& board) {
        board.drawNext();
        damagePagesInUse(databasePath());
        for (int i = 0; i < 2; ++i) {
            clock.time = clock.time.addSecs(60);
            board.drawNext();
            shown.append(board.shownText());
        }
    };
    window.main.command(QStringLiteral("startDraw"))->trigger();
    const QList<Call> calls = callsIn(databasePath());
    QCOMPARE(calls.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(calls[i].calledAt, QStringLiteral("2024-05-01T10:%1:30+09:00").arg(16 + i));
        QCOMPARE(QString::number(calls[i].number), shown[i]);
    }
    OwnConnection fresh(databasePath());
    QCOMPARE(fresh.value(QStringLiteral("SELECT sum(tickets) FROM draw_shares")).toInt(), 60);
    QCOMPARE(messages().size(), 1);
    QVERIFY2(messages().constFirst().contains(QStringLiteral("は壊れています。")) &&
                 messages().constFirst().contains(
                     QStringLiteral("書き込めなかった呼び出しと取り消し（2 件）は、新しいファイル"
                                    "に記録します。")),
             qPrintable(messages().constFirst()));
}

// A lock held at start-up stops the upgrade and the reading of today's absences; both are done
// at the next need, so the absent student draws no tickets once the lock has gone.
void TestClassHour::absencesAreReadOnceALockAtStartUpHasGone()
{
    {
        ClassHour window(folder->path(), clock);
        window.toggleAbsent(2);
    }
    OwnConnection otherProgram(databasePath());
    QVERIFY(otherProgram.downgradeToVersionTwo());
    QVERIFY(otherProgram.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    ClassHour window(folder->path(), clock);
    QVERIFY(window.grid().greyedRows().isEmpty());
    const QStringList toldAtStart = messages();
    QVERIFY(otherProgram.exec(QStringLiteral("ROLLBACK")));

    TicketList dealt;
    window.dialogs.boardRun = [&](BoardWindow& board) {
        dealt = window.main.nomination().tickets();
        board.drawNext();
    };
    const qsizetype toldBefore = messages().size();
    window.main.command(QStringLiteral("startDraw"))->trigger();
    QCOMPARE(window.grid().greyedRows(), QList<int>{2});
    QCOMPARE(dealt.size(), 41);
    QCOMPARE(std::count(dealt.begin(), dealt.end(), 2), 0);
    QCOMPARE(callsIn(databasePath()).size(), 1);
    QCOMPARE(messages().size(), toldBefore);
    QVERIFY(!toldAtStart.isEmpty());
    QVERIFY2(toldAtStart.constLast().contains(QStringLiteral("呼び出し履歴を読めませんでした。")),
             qPrintable(toldAtStart.constLast()));
}

// Rounds without repeats: each present student once per round, across boards and a restart;
// the board says when a new round begins; a call taken back returns its student to the round.
// Off, the board walks its ticket list as always.
void TestClassHour::roundsCallEveryonePresentOnce()
{
    QStringList announced;
    const auto announceNewRound = [&](int ms) {
        if (ms == BoardWindow::newRoundPause)
            announced.append(QStringLiteral("new round"));
    };
    const auto drawOn = [&](ClassHour& window, int draws, quint32 seed) {
        window.dialogs.pause = announceNewRound;
        QList<qint32> shown;
        window.dialogs.boardRun = [&](BoardWindow& board) {
            setRandomSeed(seed);
            for (int i = 0; i < draws; ++i) {
                board.drawNext();
                shown.append(board.shownText().toInt());
                announced.append(board.shownText());
            }
        };
        window.main.command(QStringLiteral("startDraw"))->trigger();
        return shown;
    };
    {
        ClassHour window(folder->path(), clock);
        window.addStudent(4, QStringLiteral("4"), QStringLiteral("江藤"), QStringLiteral("5"));
        window.toggleAbsent(4);
        // Off: the Part's walk through the shuffled list.
        const QList<qint32> walked = drawOn(window, 3, 1);
        const TicketList& tickets = window.main.nomination().tickets();
        QCOMPARE(walked, (QList<qint32>{tickets[2], tickets[3], tickets[4]}));

        window.main.command(QStringLiteral("roundsWithoutRepeats"))->setChecked(true);
        announced.clear();
        clock.time = clock.time.addSecs(600);
        const QList<qint32> first = drawOn(window, 2, 7);
        QList<qint32> rest = drawOn(window, 1, 11);
        QCOMPARE(QSet<qint32>(first.cbegin(), first.cend()) + QSet<qint32>{rest.first()},
                 (QSet<qint32>{1, 2, 3}));
        QCOMPARE(announced.size(), 3); // no new round: the calls made before it do not count
    }
    ClassHour restarted(folder->path(), clock);
    restarted.addStudent(4, QStringLiteral("4"), QStringLiteral("江藤"), QStringLiteral("5"));
    QCOMPARE(restarted.absentCount(), QStringLiteral("欠席 1 人"));
    restarted.main.command(QStringLiteral("roundsWithoutRepeats"))->setChecked(true);
    announced.clear();
    const QList<qint32> round = drawOn(restarted, 3, 5);
    QCOMPARE(announced.first(), QStringLiteral("new round"));
    QCOMPARE(QSet<qint32>(round.cbegin(), round.cend()), (QSet<qint32>{1, 2, 3}));

    // Taken back, the student is in the round again: the next three calls are the three.
    QList<qint32> afterTakeBack;
    restarted.dialogs.boardRun = [&](BoardWindow& board) {
        setRandomSeed(3);
        board.drawNext(); // everyone was called: a new round
        QTest::keyClick(&board, Qt::Key_Backspace);
        for (int i = 0; i < 3; ++i) {
            board.drawNext();
            afterTakeBack.append(board.shownText().toInt());
        }
    };
    announced.clear();
    restarted.main.command(QStringLiteral("startDraw"))->trigger();
    QCOMPARE(announced, QStringList{QStringLiteral("new round")});
    QCOMPARE(QSet<qint32>(afterTakeBack.cbegin(), afterTakeBack.cend()), (QSet<qint32>{1, 2, 3}));
    QVERIFY2(messages().isEmpty(), qPrintable(messages().join(u'\n')));
}

// Two pages named 1組 in one file (as files written before names were refused twice hold):
// each has its own marks, calls and round.
void TestClassHour::pagesSharingANameKeepTheirOwnRecord()
{
    ClassHour window(folder->path(), clock, {QStringLiteral("1組"), QStringLiteral("1組")});
    window.toggleAbsent(1);
    QVERIFY(window.main.classHour().recordDatabase().startRound(
        window.main.classHour().shownPageKey()));
    window.showClass(1);
    QCOMPARE(window.main.classHour().shownPageKey().occurrence, 2);
    QVERIFY(window.grid().greyedRows().isEmpty());
    window.toggleAbsent(2);
    window.drawOne();
    QCOMPARE(window.callsOfShownPage(), 1);
    QVERIFY(window.main.classHour()
                .recordDatabase()
                .calledThisRound(window.main.classHour().shownPageKey())
                .isEmpty());

    window.turnTo(0);
    QCOMPARE(window.grid().greyedRows(), QList<int>{1});
    QCOMPARE(window.callsOfShownPage(), 0);
    window.turnTo(1);
    QCOMPARE(window.grid().greyedRows(), QList<int>{2});
    QVERIFY2(messages().isEmpty(), qPrintable(messages().join(u'\n')));
}

// 2組 deleted, then added anew: an empty record. Taking both steps back brings the old class
// back with its marks and calls.
void TestClassHour::classAddedAgainStartsAfresh()
{
    ClassHour window(folder->path(), clock, {QStringLiteral("1組"), QStringLiteral("2組")});
    window.showClass(1);
    window.toggleAbsent(3);
    window.drawOne();
    QCOMPARE(window.callsOfShownPage(), 1);

    window.dialogs.confirmTabNames({QStringLiteral("1組")});
    QVERIFY(window.main.documents().editTabNames());
    QCOMPARE(window.dialogs.questions.size(), 1); // the students of 2組 go: confirmed
    window.dialogs.confirmTabNames({QStringLiteral("1組"), QStringLiteral("2組")});
    QVERIFY(window.main.documents().editTabNames());
    window.showClass(1);
    QVERIFY(window.grid().greyedRows().isEmpty());
    QCOMPARE(window.callsOfShownPage(), 0);

    QVERIFY(window.main.command(QStringLiteral("undo"))->isEnabled());
    window.main.editing().undo();
    window.main.editing().undo();
    QCOMPARE(window.book().tabNames, (QStringList{"1組", "2組"}));
    QCOMPARE(window.main.pageView().currentPage(), 1);
    QCOMPARE(window.grid().greyedRows(), QList<int>{3});
    QCOMPARE(window.callsOfShownPage(), 1);
    QVERIFY2(messages().isEmpty(), qPrintable(messages().join(u'\n')));
}

// Saved under another name, an untitled or a titled document keeps its marks (greyed again
// when the page is shown again, so the board leaves them out), its calls and its round.
void TestClassHour::recordFollowsSaveAs_data()
{
    QTest::addColumn<bool>("untitled");
    QTest::newRow("untitled") << true;
    QTest::newRow("titled") << false;
}

void TestClassHour::recordFollowsSaveAs()
{
    QFETCH(bool, untitled);
    QTemporaryDir documents;
    ClassHour window(folder->path(), clock);
    if (untitled) {
        window.beUntitled(documents.path() + u'/');
    } else {
        window.dialogs.runSaveDialog = [&](const QString&, const QString&) {
            return documents.filePath(QStringLiteral("前.dat"));
        };
        window.main.documents().saveAs();
    }
    window.toggleAbsent(2);
    QVERIFY(window.main.classHour().recordDatabase().startRound(
        window.main.classHour().shownPageKey()));
    window.drawOne();
    const QList<qint32> called = window.main.classHour().recordDatabase().calledThisRound(
        window.main.classHour().shownPageKey());
    QCOMPARE(called.size(), 1);

    const QString saved = documents.filePath(QStringLiteral("後.dat"));
    window.dialogs.runSaveDialog = [&](const QString&, const QString&) {
        return saved;
    };
    window.main.documents().saveAs();
    QCOMPARE(window.main.classHour().shownPageKey().rosterFile, saved);
    QCOMPARE(window.greyedAfterShowingAgain(), QList<int>{2});
    QCOMPARE(window.callsOfShownPage(), 1);
    QCOMPARE(window.main.classHour().recordDatabase().calledThisRound(
                 window.main.classHour().shownPageKey()),
             called);
    QVERIFY2(messages().isEmpty(), qPrintable(messages().join(u'\n')));
}

// A mark in one untitled document is not in the next new one, nor in another program's
// untitled document.
void TestClassHour::untitledDocumentsKeepTheirOwnRecord()
{
    QTemporaryDir documents;
    const QString folderOfDocuments = documents.path() + u'/';
    ClassHour window(folder->path(), clock);
    window.beUntitled(folderOfDocuments);
    window.toggleAbsent(1);
    QCOMPARE(window.grid().greyedRows(), QList<int>{1});

    ClassHour other(folder->path(), clock);
    other.beUntitled(folderOfDocuments);
    QVERIFY(other.grid().greyedRows().isEmpty());

    window.dialogs.confirmTabNames({QStringLiteral("1組")});
    window.main.documents().newDocument();
    QVERIFY(window.main.document().isUntitled());
    window.showClass(0);
    QVERIFY(window.grid().greyedRows().isEmpty());
    QVERIFY(window.greyedAfterShowingAgain().isEmpty());
    QVERIFY2(messages().isEmpty(), qPrintable(messages().join(u'\n')));
}

// A roster moved to another folder, opened there, takes over the record it had: at once when
// the record held exactly its pages, otherwise when the teacher says so.
void TestClassHour::movedRosterTakesOverItsRecord_data()
{
    QTest::addColumn<bool>("bothPagesRecorded");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("taken");

    QTest::newRow("the same pages") << true << false << false << true;
    QTest::newRow("fewer pages, taken") << false << true << true << true;
    QTest::newRow("fewer pages, refused") << false << false << true << false;
}

void TestClassHour::movedRosterTakesOverItsRecord()
{
    QFETCH(bool, bothPagesRecorded);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, taken);

    QTemporaryDir documents;
    const QString before = documents.filePath(QStringLiteral("前/クラス.dat"));
    const QString after = documents.filePath(QStringLiteral("今/クラス.dat"));
    QVERIFY(QDir().mkpath(folderPart(before)) && QDir().mkpath(folderPart(after)));
    ClassHour window(folder->path(), clock, {QStringLiteral("1組"), QStringLiteral("2組")});
    window.dialogs.runSaveDialog = [&](const QString&, const QString&) {
        return before;
    };
    window.main.documents().saveAs();
    window.toggleAbsent(1);
    if (bothPagesRecorded)
        QVERIFY(window.main.classHour().recordDatabase().setAbsentToday(
            {before, QStringLiteral("2組")}, {9, QStringLiteral("江藤")}, true));
    QVERIFY(QFile::rename(before, after));

    window.dialogs.askOverwriteAnswer = [](const QString&) {
        return Dialogs::Answer::No;
    };
    window.dialogs.confirmAnswer = [answer](const QString&) {
        return answer;
    };
    window.dialogs.runOpenDialog = [&](const QString&) {
        return after;
    };
    window.main.documents().openDocument();
    QCOMPARE(window.main.classHour().shownPageKey().rosterFile, after);
    QCOMPARE(window.dialogs.questions.size(), asked ? 1 : 0);
    if (asked)
        QVERIFY(window.dialogs.questions.constFirst().contains(before));
    QCOMPARE(window.grid().greyedRows(), taken ? QList<int>{1} : QList<int>());
    QCOMPARE(window.main.classHour().recordDatabase().recordedPages(before).isEmpty(), taken);
    QVERIFY2(messages().isEmpty(), qPrintable(messages().join(u'\n')));
}

QTEST_MAIN(TestClassHour)
#include "tst_classhour.moc"
