/*
 * Starts the main window on a prepared folder and checks what it opens, shows, asks and records. A
 * test puts roster files and a tobirako.ini there, or leaves it empty for a first start, then
 * builds a Program on it, calls start and looks at document, title, page and grid. Answers to
 * dialogs are set before the step that asks; the questions are then found in asked, and beeps and
 * messages in UserFeedback. Closing records the settings from which the next Program on the same
 * folder starts. Page -1 is the text page, so a tab's index is its page plus one.
 */
#include "documentsupport.h"
#include "testsupport.h"

#include "core/settings/RosterPrefetch.h"
#include "core/settings/SettingsFile.h"
#include "core/system/Memory.h"
#include "core/text/ShiftJis.h"
#include "ui/nomination/BoardWindow.h"
#include "ui/shell/DataFileDialog.h"
#include "ui/shell/DocumentCommands.h"
#include "ui/shell/FramePlacement.h"
#include "ui/shell/MainWindow.h"
#include "ui/widgets/StringGrid.h"
#include "ui/widgets/TabStrip.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// The program started: its first start, the file it was given or last had open, the page and
// the place of its window, coming back where it was left.
class TestStartUp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void firstStartAsksForTabNames();
    void fullCycleComesBackWhereItWasLeft();
    void startUpTakesTheRosterReadWhileTheWindowIsBuilt();
    void failedReadAtStartUpSavesOnlyThroughTheDialog_data();
    void failedReadAtStartUpSavesOnlyThroughTheDialog();
    void missingRecordedFileStartsWithDefaults();
    void windowOutsideEveryScreenOpensOnThePrimaryOne();
    void recordedPageWithoutATabShowsTheTextPage_data();
    void recordedPageWithoutATabShowsTheTextPage();
    void fileGivenAtStartUp_data();
    void fileGivenAtStartUp();
    void unreadableFileGivenAtFirstStart();

private:
    // Held by pointer so that init can replace it: each test and each data row gets an empty
    // folder, and the one before is deleted with what was in it. Otherwise a tobirako.ini left by
    // one test would decide how the next one starts.
    std::unique_ptr<QTemporaryDir> dir;
    // Without a slash at the end; where a folder with one is expected, the tests add it.
    QString folder() const { return dir->path(); }
    QString file(const QString& name) const { return dir->filePath(name); }
};

void TestStartUp::init()
{
    dir = std::make_unique<QTemporaryDir>();
}

void TestStartUp::firstStartAsksForTabNames()
{
    // Made before the program, so that beeps and messages during the start are recorded as well.
    UserFeedback feedback;
    Program program(folder());
    // These names are the answer when the program asks for them. Left empty, as in the second
    // program below, they stand for a cancelled question.
    program.tabNames = {"1組", "2組"};
    program.main.start();
    QCOMPARE(program.asked, QStringList{"tab names"});
    QVERIFY(program.main.document().isUntitled());
    QCOMPARE(program.main.document().fileName(), folder() + QStringLiteral("/新規.dat"));
    QCOMPARE(program.main.windowTitle(), QStringLiteral("トビラコ  -新規.dat-"));
    // The text page is shown first. It has a tab too, so two class names make three tabs.
    QCOMPARE(program.currentPage(), -1);
    QCOMPARE(program.tabs().count(), 3);
    QVERIFY(program.main.placement().widthFixed());

    // Cancelled, the program still starts, with the default widths.
    Program cancelled(folder());
    cancelled.main.start();
    QCOMPARE(cancelled.tabs().count(), 1);
    QCOMPARE(cancelled.book().columnWidths[1], 100);
    // The default column width of 100, eleven times 50 and eleven more give 661.
    QCOMPARE(cancelled.grid().colWidth(1), 100 + 11 * 50 + 11);
    QVERIFY(feedback.events().isEmpty());
}

void TestStartUp::fullCycleComesBackWhereItWasLeft()
{
    UserFeedback feedback;
    const QString path = file(QStringLiteral("クラス.dat"));
    {
        // The block ends the first program before the second one is built, as two runs one after
        // the other would be.
        Program program(folder());
        program.tabNames = {"1組", "2組"};
        QVERIFY(program.startShown());
        // Tab 2 is page 1, the second class. setCell takes the column before the row, so the lines
        // below fill columns 0, 1 and 5 of row 3.
        program.clickTab(2);
        program.grid().setCell(0, 3, QStringLiteral("3"));
        program.grid().setCell(1, 3, QStringLiteral("生徒C"));
        program.grid().setCell(5, 3, QStringLiteral("4"));
        program.main.boardLook().boardColor = QColor(0, 0, 255);
        program.main.move(120, 80);
        // This is the answer to the save dialog, which closing opens because the document has no
        // file yet. With no path set the dialog counts as cancelled, and close would give false.
        program.savePath = path;
        QVERIFY(program.main.close());
        // The question for the tab names is in the list as well, so the last entry is compared.
        QCOMPARE(program.asked.last(), QStringLiteral("save as 新規.dat in %1/").arg(folder()));
    }
    QVERIFY(QFile::exists(path));
    {
        Program program(folder());
        QVERIFY(program.startShown());
        // The recorded roster brings its own tab names, so the second start has nothing to ask.
        QVERIFY(program.asked.isEmpty());
        QCOMPARE(program.main.document().fileName(), path);
        QCOMPARE(program.main.windowTitle(), QStringLiteral("トビラコ  -クラス.dat-"));
        QCOMPARE(program.currentPage(), 1);
        QCOMPARE(program.tabs().currentIndex(), 2);
        QCOMPARE(program.grid().cell(1, 3), QStringLiteral("生徒C"));
        QCOMPARE(program.grid().cell(5, 3), QStringLiteral("4"));
        QCOMPARE(program.main.boardLook().boardColor, QColor(0, 0, 255));
        // move places the frame of a window, so the corner of the frame is what has to come back,
        // not that of the area inside it.
        QCOMPARE(program.main.frameGeometry().topLeft(), QPoint(120, 80));

        // Closing a titled document asks; No closes without writing.
        program.grid().setCell(1, 3, QStringLiteral("書き換え"));
        program.answer = Answer::No;
        QVERIFY(program.main.close());
        QCOMPARE(program.asked, QStringList{"ask クラス.dat"});
    }
    QVERIFY(!readFile(path).contains("書き換え"));
    QVERIFY(feedback.events().isEmpty());
}

// Leaving an untitled document asks whether to save it; once the teacher says yes, cancelling
// the save dialog keeps the program open with everything typed.
// As the program starts: the recorded roster is read while the window is built, and the window
// takes that read as its own; a file given on the command line is opened in its place.
void TestStartUp::startUpTakesTheRosterReadWhileTheWindowIsBuilt()
{
    const QString path = file(QStringLiteral("クラス.dat"));
    const QString settings = file(QStringLiteral("tobirako.ini"));
    const QString untitledFolder = folder() + u'/';
    {
        // This first run leaves a roster at path and a settings file that names it; both runs
        // below depend on them.
        Program program(folder());
        program.tabNames = {"1組"};
        QVERIFY(program.startShown());
        program.grid().setCell(0, 1, QStringLiteral("7"));
        program.grid().setCell(1, 1, QStringLiteral("生徒A"));
        program.savePath = path;
        QVERIFY(program.main.close());
    }
    {
        // Made from the settings file before the program, and declared first so that it outlives
        // the window that takes from it.
        RosterPrefetch prefetch(settings, untitledFolder);
        Program program(folder());
        program.main.start({}, &prefetch);
        // A read can be taken once, so an empty result here shows that start had already taken it.
        QVERIFY(!prefetch.take(path).has_value()); // taken by the window
        QCOMPARE(program.main.document().fileName(), path);
        QCOMPARE(program.main.windowTitle(), QStringLiteral("トビラコ  -クラス.dat-"));
        QCOMPARE(program.grid().cell(1, 1), QStringLiteral("生徒A"));
        // The read's stamp is the file's: saving asks only the usual question.
        program.grid().setCell(1, 1, QStringLiteral("生徒B"));
        program.main.documents().save();
        QCOMPARE(program.asked, QStringList{"ask クラス.dat"});
    }
    const QString given = file(QStringLiteral("別.dat"));
    // The settings still name クラス.dat, so the prefetch below reads that roster while start is
    // given another one.
    QVERIFY(DataFile::write(given, workbookWithPages({QStringLiteral("2組")})).ok);
    RosterPrefetch prefetch(settings, untitledFolder);
    Program program(folder());
    program.main.start(given, &prefetch);
    QCOMPARE(program.main.document().fileName(), given);
    QCOMPARE(program.book().tabNames, QStringList{QStringLiteral("2組")});
    // The prefetched roster can still be taken, so start did not use it for the given file. A
    // prefetch has to cope with never being asked for its result.
    QVERIFY(prefetch.take(path).has_value()); // left untaken
}

// Whatever stopped the read at start-up, the file is never written over through the plain
// question: saving opens the save dialog, and the file stays as it was.
void TestStartUp::failedReadAtStartUpSavesOnlyThroughTheDialog_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("broken after the page names") << "broken";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("larger than the memory") << "huge";
    QTest::newRow("missing") << "missing";
}

void TestStartUp::failedReadAtStartUpSavesOnlyThroughTheDialog()
{
    QFETCH(QString, kind);
    UserFeedback feedback;
    const QString path = file(QStringLiteral("half.dat"));
    // The page name A can be read, then "bad" stands where a number is needed. The file therefore
    // fails with one name already known, which is the part shown below.
    const QByteArray broken("\"A\"\r\n35,bad\r\n");
    if (kind == QLatin1String("broken"))
        QVERIFY(writeFile(path, broken));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("huge")) {
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // Four GiB, against the one GiB of memory that the probe below reports.
        QVERIFY(huge.resize(qint64(4) << 30)); // sparse: takes no disk
    }
    Settings settings;
    settings.rosterFile = path;
    settings.shownPage = 0;
    // Writing the settings directly records the path without a run of the program that would have
    // to open the file first.
    QVERIFY(writeSettings(folder() + QStringLiteral("/tobirako.ini"), settings));

    Program program(folder());
    // The probe reports 1 << 30 = 1073741824 bytes in place of the real memory. It is not tied to
    // this program object, so it is taken back right after the start; left in place it would act
    // on the next rows and tests.
    Memory::setProbe([] { return std::optional<qint64>(qint64(1) << 30); });
    program.main.start();
    Memory::setProbe(nullptr);
    // A missing file gives one message; the other kinds give one event more.
    QCOMPARE(feedback.events().size(), kind == QLatin1String("missing") ? 1 : 2);
    QCOMPARE(program.main.windowTitle(), QStringLiteral("トビラコ  -half.dat-"));
    if (kind == QLatin1String("broken")) {
        QCOMPARE(program.book().tabNames, QStringList{"A"}); // what could be read is shown
        QCOMPARE(program.currentPage(), 0);
    }
    program.main.documents().save();
    // No savePath is set, so the dialog is cancelled. Saving goes to it at once instead of asking
    // about half.dat, since a yes to that question would write over content that was never fully
    // read.
    QCOMPARE(program.asked, QStringList{QStringLiteral("save as half.dat in %1/").arg(folder())});
    program.asked.clear();
    // On closing the question does come first, but yes leads to the same dialog and not to a
    // write. Cancelling there has to stop the close, so close gives false.
    program.answer = Answer::Yes;
    QVERIFY(!program.main.close()); // the save dialog cancelled keeps the program
    QCOMPARE(program.asked, (QStringList{"ask to save half.dat",
                                         QStringLiteral("save as half.dat in %1/").arg(folder())}));
    // Looked up after both attempts to save. For the folder and the FIFO it is enough that no
    // regular file has taken their place.
    const QFileInfo after(path);
    if (kind == QLatin1String("broken"))
        QCOMPARE(readFile(path), broken);
    else if (kind == QLatin1String("huge"))
        QCOMPARE(after.size(), qint64(4) << 30);
    else if (kind == QLatin1String("missing"))
        QVERIFY(!after.exists());
    else
        QVERIFY(!after.isFile());
    // The result is not checked: for the folder and the missing file there is nothing this call
    // can remove, and the temporary folder clears away what is left.
    QFile::remove(path);
}

void TestStartUp::missingRecordedFileStartsWithDefaults()
{
    UserFeedback feedback;
    Settings settings;
    settings.rosterFile = file(QStringLiteral("gone.dat"));
    // Without the roster there is no page 2. The start falls back to -1, and the last check shows
    // that closing records -1 in place of the 2.
    settings.shownPage = 2;
    QVERIFY(writeSettings(folder() + QStringLiteral("/tobirako.ini"), settings));

    Program program(folder());
    program.main.start();
    QCOMPARE(feedback.events(), QStringList{QStringLiteral("message: ") + settings.rosterFile +
                                            QStringLiteral(" が見つかりません。")});
    QCOMPARE(program.tabs().count(), 1);
    QCOMPARE(program.currentPage(), -1);
    // The title keeps the name of the missing file although tabs and widths are the defaults. This
    // differs from a file given to start: if that one is missing, its name does not become the
    // document's.
    QCOMPARE(program.main.windowTitle(), QStringLiteral("トビラコ  -gone.dat-"));
    QCOMPARE(program.grid().colWidth(1), 100 + 11 * 50 + 11);
    program.main.finishClosing();
    QCOMPARE(readSettings(folder() + QStringLiteral("/tobirako.ini"), folder()).shownPage, -1);
}

void TestStartUp::windowOutsideEveryScreenOpensOnThePrimaryOne()
{
    Settings settings;
    // A place far to the left and far below, where no screen is expected; the height is an
    // ordinary one, so the position alone has to be put right.
    settings.windowLeft = -30000;
    settings.windowTop = 30000;
    settings.windowHeight = 500;
    QVERIFY(writeSettings(folder() + QStringLiteral("/tobirako.ini"), settings));
    Program program(folder());
    program.main.start();
    QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(program.main.pos()));
}

// A recorded page without a tab shows the text page, and -1 is what is recorded again.
void TestStartUp::recordedPageWithoutATabShowsTheTextPage_data()
{
    QTest::addColumn<int>("recorded");
    // The text page, -1, is the lowest there is, so -2 and -5 lie below it. The roster has a
    // single page, number 0, so 7 lies above the highest.
    QTest::newRow("-2") << -2;
    QTest::newRow("-5") << -5;
    QTest::newRow("beyond the pages") << 7;
}

void TestStartUp::recordedPageWithoutATabShowsTheTextPage()
{
    QFETCH(int, recorded);
    UserFeedback feedback;
    Workbook book = workbookWithPages(QStringList{"1組"});
    const QString path = file(QStringLiteral("book.dat"));
    QVERIFY(DataFile::write(path, book).ok);
    Settings settings;
    settings.rosterFile = path;
    settings.shownPage = recorded;
    QVERIFY(writeSettings(folder() + QStringLiteral("/tobirako.ini"), settings));

    Program program(folder());
    program.main.start();
    QCOMPARE(program.currentPage(), -1);
    QCOMPARE(program.tabs().currentIndex(), 0);
    bool textBoard = false;
    // The test's function is called with the board that would be run. textBoard starts as false,
    // so the check below fails for the wrong kind of board and also when no board comes up.
    program.dialogs.boardRun = [&textBoard](BoardWindow& board) {
        textBoard = board.mode() == BoardWindow::BoardMode::Text;
    };
    program.main.nomination().start(); // the text board, not a range error
    QVERIFY(textBoard);
    program.main.finishClosing();
    const Settings written =
        readSettings(folder() + QStringLiteral("/tobirako.ini"), folder() + u'/');
    QCOMPARE(written.shownPage, -1);
    QVERIFY(feedback.events().isEmpty());
}

// A file given on the command line (a roster double-clicked in the file manager) becomes the
// document as the open command makes it; one that cannot be read is told, and the recorded
// document opens as it would have. The recorded page is shown in either.
void TestStartUp::fileGivenAtStartUp_data()
{
    QTest::addColumn<QString>("given"); // as typed in the folder "sub" of the test's folder
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QStringList>("told"); // <given>: the given file's whole path
    QTest::newRow("by its whole path") << "<folder>/given.dat"
                                       << "given.dat" << QStringList();
    QTest::newRow("relative to the working folder") << "../given.dat"
                                                    << "given.dat" << QStringList();
    QTest::newRow("relative, through other folders") << "./../sub/../given.dat"
                                                     << "given.dat" << QStringList();
    QTest::newRow("missing") << "../missing.dat"
                             << "recorded.dat"
                             << QStringList{"message: <given> が見つかりません。"};
    QTest::newRow("a folder") << "../folder.dat"
                              << "recorded.dat"
                              << QStringList{"beep",
                                             "message: <given> の読み込みでエラーを起こしました。"};
    QTest::newRow("broken") << "../broken.dat"
                            << "recorded.dat"
                            << QStringList{"beep",
                                           "message: セル幅の読み込みでエラーを起こしました。\n"
                                           "<given> は、トビラコの名簿のファイルとして"
                                           "読み込めませんでした。"};
}

void TestStartUp::fileGivenAtStartUp()
{
    QFETCH(QString, given);
    // The path of the temporary folder is known only while the test runs, so the row carries a
    // mark for it.
    given.replace(QStringLiteral("<folder>"), folder());
    QFETCH(QString, opened);
    QFETCH(QStringList, told);
    UserFeedback feedback;
    const QString recorded = file(QStringLiteral("recorded.dat"));
    QVERIFY(DataFile::write(recorded, workbookWithPages({"記録1", "記録2"})).ok);
    // Three pages against two in the recorded roster: the tab names tell which file was opened,
    // while page 1, the recorded one, exists in both.
    Workbook givenBook = workbookWithPages({"1組", "2組", "3組"});
    // First student of page 1. With that page shown, the name is looked for in column 1, row 1 of
    // the grid, since row 0 is not a student's.
    givenBook.students[1][0].number = 7;
    givenBook.students[1][0].name = QStringLiteral("渡された生徒");
    QVERIFY(DataFile::write(file(QStringLiteral("given.dat")), givenBook).ok);
    // After the page name, "wide" stands where the column widths are read, hence the message about
    // cell widths in the "broken" row.
    const QByteArray broken("\"X\"\r\nwide\r\n");
    QVERIFY(writeFile(file(QStringLiteral("broken.dat")), broken));
    QVERIFY(QDir().mkpath(file(QStringLiteral("folder.dat"))));
    QVERIFY(QDir().mkpath(file(QStringLiteral("sub"))));
    Settings settings;
    settings.rosterFile = recorded;
    settings.shownPage = 1;
    QVERIFY(writeSettings(file(QStringLiteral("tobirako.ini")), settings));

    // The working folder belongs to the whole process. It is moved to "sub" just for the start,
    // which has to resolve relative names, and set back at once; otherwise later rows would run
    // from a folder that has since been deleted.
    const QString workingFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(file(QStringLiteral("sub"))));
    Program program(folder());
    program.main.start(given);
    QVERIFY(QDir::setCurrent(workingFolder));

    // absoluteFilePath puts a relative name behind "sub" and leaves a whole path alone; cleanPath
    // then resolves the dots, so /t/sub/../missing.dat becomes /t/missing.dat.
    const QString givenWhole =
        QDir::cleanPath(QDir(file(QStringLiteral("sub"))).absoluteFilePath(given));
    for (QString& text : told)
        text.replace(QStringLiteral("<given>"), givenWhole);
    QCOMPARE(feedback.events(), told);
    QVERIFY(program.asked.isEmpty());
    QCOMPARE(program.main.document().fileName(), file(opened));
    // The document's folder is where the roster lies, not the working folder "sub" from which the
    // name was given.
    QCOMPARE(program.main.document().folder(), folder() + u'/');
    QCOMPARE(program.main.windowTitle(), QStringLiteral("トビラコ  -%1-").arg(opened));
    QCOMPARE(program.currentPage(), 1);
    // Whichever file is open was read in full, so plain saving is allowed. The failure of a given
    // file must not carry over to the recorded document opened after it.
    QVERIFY(!program.main.document().saveNeedsDialog());
    if (opened == QLatin1String("given.dat")) {
        QCOMPARE(program.book().tabNames, givenBook.tabNames);
        QCOMPARE(program.grid().cell(1, 1), QStringLiteral("渡された生徒"));
    } else {
        QCOMPARE(program.book().tabNames, (QStringList{"記録1", "記録2"}));
    }
    QCOMPARE(readFile(file(QStringLiteral("broken.dat"))), broken);

    // The next start opens what was open at this close.
    program.main.finishClosing();
    QCOMPARE(readSettings(file(QStringLiteral("tobirako.ini")), folder() + u'/').rosterFile,
             file(opened));
}

// At the first start, a file that cannot be read leaves the untitled roster, whose class names
// are asked for.
void TestStartUp::unreadableFileGivenAtFirstStart()
{
    UserFeedback feedback;
    Program program(folder());
    program.tabNames = {"1組"};
    // The folder holds no settings and no roster, so there is no recorded document to fall back
    // on.
    const QString missing = file(QStringLiteral("missing.dat"));
    program.main.start(missing);
    QCOMPARE(feedback.events(),
             QStringList{QStringLiteral("message: %1 が見つかりません。").arg(missing)});
    // The message does not end the first start: the question for the class names still comes, as
    // it does when no file is given.
    QCOMPARE(program.asked, QStringList{"tab names"});
    QVERIFY(program.main.document().isUntitled());
    QCOMPARE(program.book().tabNames, QStringList{"1組"});
}

// The windows, grids and tabs used here are widgets and need a QApplication, which this macro
// creates before the tests run.
QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
