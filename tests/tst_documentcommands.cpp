/*
 * Drives the document commands (new, open, save, save as, close) through a Program built on a
 * temporary folder, with the dialogs answered from values set beforehand. A test sets answer,
 * savePath, openPath or tabNames, runs a command, then compares what happened: the questions
 * logged in asked, the messages caught by UserFeedback, the bytes on disk and the cells still in
 * the grid. The order of entries in asked matters as much as their text, since it shows how far a
 * command went before it was abandoned. The answers stay in force until changed, so they must be
 * set before the command that needs them, and the log is cleared between steps.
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

// Opening, saving, and the question before leaving a document.
class TestDocumentCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void closingUntitledOpensTheSaveDialog();
    void saveOnTitledAlwaysAsks();
    void cancelInTheQuestionKeepsTheDocument();
    void openShowsTheSamePageOrTheTextPage();
    void failedOpenKeepsThePreviousDocument();
    void failedSaveKeepsFileAndEdits();
    void saveDialogAsksBeforeReplacing();
    void fileChangedByAnotherCopyIsNotOverwrittenUnasked();
    void typedNameWithAQuoteIsTakenWhole_data();
    void typedNameWithAQuoteIsTakenWhole();
    void teacherAddsAClassAndDrawsAtOnce();
    void newDocumentIsUntitled();
    void unconvertibleCellAbandonsTheCommand();
    void openEndsEditing_data();
    void openEndsEditing();
    void readerAndWriterTellTheUser();
    void folderRemovedMeanwhile();

private:
    // Owns the folder of the running test. It is null until init() has run, so folder() and file()
    // may be called only from then on.
    std::unique_ptr<QTemporaryDir> dir;
    QString folder() const { return dir->path(); }
    // Only joins the name to the folder and creates nothing, so it also serves for paths that must
    // not exist.
    QString file(const QString& name) const { return dir->filePath(name); }
};

// Qt Test calls this before each test function and before each data row, so rows do not see one
// another's files.
void TestDocumentCommands::init()
{
    // The assignment destroys the previous QTemporaryDir, which removes its files. That is why
    // names such as a.dat can be used again in several tests.
    dir = std::make_unique<QTemporaryDir>();
}

void TestDocumentCommands::closingUntitledOpensTheSaveDialog()
{
    Program program(folder());
    program.tabNames = {"1組"};
    // Starting without a settings file asks for the tab names, which is the first entry expected
    // in the log below.
    program.main.start();
    program.main.show();
    // Page -1 is the text page; its cell (1, 1) is texts[0] in the workbook, as the check further
    // down relies on.
    program.main.pageView().showPage(-1);
    program.grid().setCell(1, 1, QStringLiteral("黒板の文"));
    QVERIFY(!program.main.close()); // はい, then the save dialog is cancelled: stays open
    const QString saveAs = QStringLiteral("save as 新規.dat in %1/").arg(folder());
    // The whole log is compared, so an extra question or a different order fails the test too.
    QCOMPARE(program.asked, (QStringList{"tab names", "ask to save 新規.dat", saveAs}));
    QVERIFY(program.main.isVisible());
    QCOMPARE(program.grid().cell(1, 1), QStringLiteral("黒板の文"));
    // The settings file is written when the program really closes. A refused close must leave none
    // behind; the accepted close at the end must leave one.
    QVERIFY(!QFile::exists(folder() + QStringLiteral("/tobirako.ini")));

    // New and open, asked the same way, are abandoned the same way.
    program.asked.clear();
    program.main.documents().newDocument();
    program.main.documents().openDocument();
    // Two entries for each command and nothing after them: neither the tab-name dialog of a new
    // document nor the open dialog was reached.
    QCOMPARE(program.asked,
             (QStringList{"ask to save 新規.dat", saveAs, "ask to save 新規.dat", saveAs}));
    QCOMPARE(program.book().texts[0], QStringLiteral("黒板の文"));

    // いいえ closes without writing.
    program.asked.clear();
    program.answer = Answer::No;
    QVERIFY(program.main.close());
    QCOMPARE(program.asked, QStringList{"ask to save 新規.dat"});
    QVERIFY(!QFile::exists(file(QStringLiteral("新規.dat"))));
    QVERIFY(QFile::exists(folder() + QStringLiteral("/tobirako.ini")));
}

void TestDocumentCommands::saveOnTitledAlwaysAsks()
{
    UserFeedback feedback;
    Program program(folder());
    program.tabNames = {"1組"};
    program.main.start();
    program.savePath = file(QStringLiteral("a.dat"));
    program.main.documents().save(); // untitled: the save dialog, no question
    QCOMPARE(program.main.document().fileName(), program.savePath);
    QCOMPARE(program.main.windowTitle(), QStringLiteral("トビラコ  -a.dat-"));
    program.asked.clear();
    // Kept to show that saving an unchanged document again gives the same bytes.
    const QByteArray saved = readFile(program.savePath);

    program.main.documents().save(); // nothing changed, still asked
    program.main.documents().save();
    QCOMPARE(program.asked, (QStringList{"ask a.dat", "ask a.dat"}));
    QCOMPARE(readFile(program.savePath), saved);

    // A document saved as 新規.dat in its own folder is untitled again.
    program.savePath = file(QStringLiteral("新規.dat"));
    program.main.documents().saveAs();
    QVERIFY(program.main.document().isUntitled());
    program.asked.clear();
    program.main.documents().save();
    // The first entry is already the save dialog, so no "ask" question came before it, although a
    // file of that name now exists on disk.
    QVERIFY(program.asked.first().startsWith(QStringLiteral("save as")));
    QVERIFY(feedback.events().isEmpty());
}

void TestDocumentCommands::cancelInTheQuestionKeepsTheDocument()
{
    Program program(folder());
    program.tabNames = {"1組"};
    program.main.start();
    program.savePath = file(QStringLiteral("a.dat"));
    program.main.documents().saveAs();
    // Set after the first save, so that it answers the question asked by close, new and open
    // below.
    program.answer = Answer::Cancel;
    program.main.show();
    QVERIFY(!program.main.close());
    QVERIFY(program.main.isVisible());
    program.main.documents().newDocument();
    // A new document would have been untitled; the old path shows that the command stopped at the
    // question.
    QCOMPARE(program.main.document().fileName(), program.savePath);
    program.openPath = file(QStringLiteral("other.dat"));
    program.main.documents().openDocument();
    QCOMPARE(program.main.document().fileName(), program.savePath);
    QVERIFY(!program.asked.contains(QStringLiteral("open")));
}

void TestDocumentCommands::openShowsTheSamePageOrTheTextPage()
{
    UserFeedback feedback;
    // One roster page against the three of the document it will replace, so the page shown before
    // the open has no counterpart in the new file.
    Workbook small = workbookWithPages(QStringList{"A組"});
    small.students[0][0].name = QStringLiteral("新しい生徒");
    small.students[0][0].number = 1;
    QVERIFY(DataFile::write(file(QStringLiteral("small.dat")), small).ok);

    Program program(folder());
    program.tabNames = {"1組", "2組", "3組"};
    QVERIFY(program.startShown());
    // Tab 0 is the text page and tab n shows roster page n - 1, so this is page 2.
    program.clickTab(3);
    program.grid().setCell(1, 1, QStringLiteral("古い生徒"));
    program.answer = Answer::No; // untitled: not saved
    program.openPath = file(QStringLiteral("small.dat"));
    program.main.documents().openDocument();
    // Page 2 does not exist in a file with a single roster page, so the view falls back to the
    // text page, -1. When the page does exist it stays shown, as openEndsEditing() checks.
    QCOMPARE(program.currentPage(), -1);
    QCOMPARE(program.main.windowTitle(), QStringLiteral("トビラコ  -small.dat-"));
    // The document's folder follows the opened file and carries a trailing slash, which folder()
    // lacks.
    QCOMPARE(program.main.document().folder(), folder() + u'/');
    program.clickTab(1);
    QCOMPARE(program.grid().cell(1, 1), QStringLiteral("新しい生徒"));
    QVERIFY(feedback.events().isEmpty());
}

void TestDocumentCommands::failedOpenKeepsThePreviousDocument()
{
    UserFeedback feedback;
    const QString brokenPath = file(QStringLiteral("broken.dat"));
    // The tab names on the first line can be read, but "wide" stands where a cell width must be a
    // number. The read therefore fails after it has begun, which is the case that could leave a
    // half-filled workbook.
    QVERIFY(writeFile(brokenPath, "\"X\",\"Y\"\r\n35,wide\r\n"));

    Program program(folder());
    program.tabNames = {"1組", "2組"};
    QVERIFY(program.startShown());
    program.clickTab(2);
    program.grid().setCell(0, 1, QStringLiteral("1"));
    program.grid().setCell(1, 1, QStringLiteral("残る生徒"));
    const QString before = program.main.document().fileName();

    // Declines to save the edits, so that the command goes on to the open dialog instead of the
    // save dialog.
    program.answer = Answer::No;
    program.openPath = brokenPath;
    program.main.documents().openDocument();
    QCOMPARE(
        feedback.events(),
        (QStringList{"beep", "message: セル幅の読み込みでエラーを起こしました。\n" + brokenPath +
                                 " は、トビラコの名簿のファイルとして読み込めませんでした。"}));
    // Name, tabs, current page and cell must all be as before: a failed read may not touch the
    // open document, even though the user had declined to save it.
    QCOMPARE(program.main.document().fileName(), before);
    QCOMPARE(program.book().tabNames, (QStringList{"1組", "2組"}));
    QCOMPARE(program.currentPage(), 1);
    QCOMPARE(program.grid().cell(1, 1), QStringLiteral("残る生徒"));
    QCOMPARE(readFile(brokenPath), QByteArray("\"X\",\"Y\"\r\n35,wide\r\n"));

    feedback.events().clear();
    program.openPath = file(QStringLiteral("nowhere.dat"));
    program.main.documents().openDocument();
    // A missing file gives a message alone, without the beep that goes with a damaged one.
    QCOMPARE(feedback.events(), QStringList{QStringLiteral("message: ") + program.openPath +
                                            QStringLiteral(" が見つかりません。")});
    QCOMPARE(program.main.document().fileName(), before);
    QCOMPARE(program.grid().cell(1, 1), QStringLiteral("残る生徒"));
}

void TestDocumentCommands::failedSaveKeepsFileAndEdits()
{
    UserFeedback feedback;
    Program program(folder());
    program.tabNames = {"1組"};
    program.main.start();
    program.savePath = file(QStringLiteral("kept.dat"));
    // The document is untitled here, so this save goes through the dialog and gives it the name
    // kept.dat.
    program.main.documents().save();
    const QByteArray saved = readFile(program.savePath);
    program.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&program.main));
    program.clickTab(1);
    program.grid().setCell(0, 1, QStringLiteral("1"));
    program.grid().setCell(1, 1, QStringLiteral("未保存の生徒"));

    {
        // Makes the write fail while the block lasts. The limit has to end with the block, because
        // the last close in this test must be able to write the same file.
        FileSizeLimit full(100);
        QVERIFY(!program.main.close()); // Yes, but the write fails: the program stays
    }
    QCOMPARE(feedback.events().size(), 1);
    QVERIFY(feedback.events().first().contains(QStringLiteral("kept.dat")));
    // The old bytes must survive in full: a failed write may neither truncate the file nor leave a
    // part of the new content in it.
    QCOMPARE(readFile(program.savePath), saved);
    QCOMPARE(program.grid().cell(1, 1), QStringLiteral("未保存の生徒"));

    // Save as into a failing place keeps the old name and title.
    feedback.events().clear();
    // The parent folders do not exist, so the file cannot be created there.
    program.savePath = file(QStringLiteral("no/such/folder.dat"));
    program.main.documents().saveAs();
    QCOMPARE(feedback.events().size(), 1);
    QCOMPARE(program.main.document().fileName(), file(QStringLiteral("kept.dat")));
    QCOMPARE(program.main.windowTitle(), QStringLiteral("トビラコ  -kept.dat-"));

    program.answer = Answer::Yes;
    // Closing now succeeds and writes the edit under the old name, which proves that neither
    // failed save lost it or marked it as saved.
    QVERIFY(program.main.close());
    // Roster files are Shift JIS, so the name is looked for in its encoded bytes.
    QVERIFY(readFile(file(QStringLiteral("kept.dat")))
                .contains(ShiftJis::encode(QStringLiteral("未保存の生徒"))));
}

// Saving under a name that exists asks first; いいえ opens the dialog again, and the file that
// was there stays as it was.
void TestDocumentCommands::saveDialogAsksBeforeReplacing()
{
    UserFeedback feedback;
    const QString existing = file(QStringLiteral("別のクラス.dat"));
    QVERIFY(writeFile(existing, "\"X\"\r\n"));
    Program program(folder());
    program.tabNames = {"1組"};
    program.main.start();
    program.asked.clear();
    // The script for three runs of the dialog: the existing file twice, each time refused at the
    // replace question, then an empty name, which cancels. A further run would call takeFirst() on
    // an empty list.
    QStringList offered{existing, existing, QString()};
    // Captures by reference, so filling offered again later also serves the saveAs() below.
    program.dialogs.runSaveDialog = [&](const QString& dir, const QString& proposed) {
        program.asked << QStringLiteral("save as %1 in %2").arg(proposed, dir);
        return offered.takeFirst();
    };
    program.dialogs.confirmAnswer = [](const QString&) {
        return false;
    };
    program.main.documents().save();
    // The first run proposes the untitled name; after a refusal the dialog opens again with the
    // name just chosen, so the user can alter it.
    QCOMPARE(program.asked,
             (QStringList{QStringLiteral("save as 新規.dat in %1/").arg(folder()),
                          QStringLiteral("save as 別のクラス.dat in %1/").arg(folder()),
                          QStringLiteral("save as 別のクラス.dat in %1/").arg(folder())}));
    // Two identical questions, one for each time the existing file was picked; the cancelled third
    // run asks nothing.
    QCOMPARE(program.dialogs.questions,
             (QStringList(
                 2, QStringLiteral("\"別のクラス.dat\" は既に存在します。\n置き換えますか？"))));
    QCOMPARE(readFile(existing), QByteArray("\"X\"\r\n"));
    QVERIFY(program.main.document().isUntitled());

    program.dialogs.confirmAnswer = [](const QString&) {
        return true;
    };
    // A single entry is enough, since the replacement is now confirmed and the dialog does not
    // open again.
    offered = {existing};
    program.main.documents().saveAs();
    QCOMPARE(program.main.document().fileName(), existing);
    // The file begins with the quoted tab names, so "1組" in place of "X" shows that the content
    // was replaced.
    QVERIFY(readFile(existing).startsWith(ShiftJis::encode(QStringLiteral("\"1組\""))));
    QVERIFY(feedback.events().isEmpty());
}

// Two copies of the program on one roster: neither writes over what the other saved without
// asking; the teacher may overwrite, save under another name, or keep everything as it is.
void TestDocumentCommands::fileChangedByAnotherCopyIsNotOverwrittenUnasked()
{
    UserFeedback feedback;
    const QString path = file(QStringLiteral("クラス.dat"));
    QVERIFY(DataFile::write(path, workbookWithPages({"1組"})).ok);
    // Both copies start from this settings file, which opens the roster on its first page. With a
    // roster to open, the tab-name question does not appear in their logs.
    Settings settings;
    settings.rosterFile = path;
    settings.shownPage = 0;
    QVERIFY(writeSettings(folder() + QStringLiteral("/tobirako.ini"), settings));
    Program first(folder());
    Program second(folder());
    first.main.start();
    // Both copies must have read the file before either saves; otherwise the second would already
    // know the first one's version and have nothing to ask about.
    second.main.start();

    first.grid().setCell(3, 1, QStringLiteral("11"));
    first.main.documents().save();
    QCOMPARE(first.asked, QStringList{"ask クラス.dat"});
    const QByteArray firstSaved = readFile(path);

    // The second copy's save is stopped by the question; cancelled, nothing is written.
    second.grid().setCell(3, 1, QStringLiteral("22"));
    second.main.documents().save();
    // The ordinary save question comes first, and the one about the changed file only after it was
    // answered with yes.
    QCOMPARE(second.asked, (QStringList{"ask クラス.dat", "changed on disk クラス.dat"}));
    QCOMPARE(readFile(path), firstSaved);
    QCOMPARE(second.grid().cell(3, 1), QStringLiteral("22"));
    // Closing asks the same: Cancel keeps the program open.
    second.main.show();
    QVERIFY(!second.main.close());
    QCOMPARE(readFile(path), firstSaved);

    // Saved under another name, the second copy's work goes there.
    second.asked.clear();
    second.changedAnswer = Dialogs::ChangedFileAnswer::SaveElsewhere;
    second.savePath = file(QStringLiteral("クラス2.dat"));
    second.main.documents().save();
    QCOMPARE(second.main.document().fileName(), second.savePath);
    QCOMPARE(readFile(path), firstSaved);
    Workbook elsewhere;
    QCOMPARE(DataFile::read(second.savePath, elsewhere).outcome, DataFile::ReadResult::Outcome::Ok);
    // Grid column 3 holds values[1], and grid row 1 is student 0, because row 0 of the grid is the
    // heading.
    QCOMPARE(elsewhere.students[0][0].values[1], 22);

    // The first copy's own file, unchanged since its save: no question, as with one copy.
    first.asked.clear();
    // The first copy's own save counts as the state it knows, so its own writing is not mistaken
    // for a change by someone else.
    first.main.documents().save();
    QCOMPARE(first.asked, QStringList{"ask クラス.dat"});

    // A change that keeps the size and the time is still seen; overwriting is the teacher's
    // choice.
    QByteArray edited = readFile(path);
    // Read before the file is rewritten, so that the old time can be put back afterwards.
    const QDateTime written = QFileInfo(path).lastModified();
    // Two digits for two digits keep the length the same.
    edited.replace("11", "33");
    QVERIFY(writeFile(path, edited));
    {
        // The time can be set only on an open file, and the block closes it before the program
        // looks at it. With size and time both as before, neither can give the change away.
        QFile touched(path);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(written, QFileDevice::FileModificationTime));
    }
    first.asked.clear();
    first.changedAnswer = Dialogs::ChangedFileAnswer::Overwrite;
    first.main.documents().save();
    QCOMPARE(first.asked, (QStringList{"ask クラス.dat", "changed on disk クラス.dat"}));
    // The first copy's document has not changed since its save, so overwriting brings back exactly
    // those bytes, with 11 where 33 had been put.
    QCOMPARE(readFile(path), firstSaved);
    QVERIFY(feedback.events().isEmpty());
}

// A name typed with a double quote is the file written or read, not the name between quotes.
void TestDocumentCommands::typedNameWithAQuoteIsTakenWhole_data()
{
    // The accept mode travels as an int and is cast back in the test.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen"); // in the folder
    QTest::newRow("save") << int(QFileDialog::AcceptSave) << "q\"uo'te.dat"
                          << "q\"uo'te.dat";
    // The extension is added to the whole name, quote included: q"uo'te becomes q"uo'te.dat.
    QTest::newRow("save, extension added") << int(QFileDialog::AcceptSave) << "q\"uo'te"
                                           << "q\"uo'te.dat";
    QTest::newRow("open") << int(QFileDialog::AcceptOpen) << "\"uo'te.dat\""
                          << "\"uo'te.dat\"";
    QTest::newRow("no quote, as Qt chooses") << int(QFileDialog::AcceptSave) << "plain"
                                             << "plain.dat";
}

void TestDocumentCommands::typedNameWithAQuoteIsTakenWhole()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    // This is the name between the quotes of the "open" row. It exists on purpose: Qt's file
    // dialog reads quoted text as a list of names, and that reading would find this file instead
    // of failing.
    QVERIFY(writeFile(file(QStringLiteral("uo'te.dat")), "\"X\"\r\n"));
    DataFileDialog dialog(nullptr, QStringLiteral("データファイルの保存"), folder(),
                          QFileDialog::AcceptMode(mode));
    // Lets a name be accepted although no such file exists, which holds for the chosen name in
    // each row.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Keeps Qt's own replace question out of the way; it would wait for an answer that nobody
    // gives here.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // This is the object name Qt gives the name field in its own dialog, so it can be found only
    // while the dialog is not the system's native one.
    auto* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(nameField);
    nameField->setText(typed);
    // Called directly, as the button would do, so no event loop is needed and the result can be
    // read at once.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.chosenFile(), file(chosen));
}

// The teacher's path through the mended commands: a roster opened, a class added, a class list
// from a text editor pasted (LF, no line end at the end), numbered, drawn at once, saved whole.
void TestDocumentCommands::teacherAddsAClassAndDrawsAtOnce()
{
    UserFeedback feedback;
    const QString path = file(QStringLiteral("名簿.dat"));
    Workbook roster = workbookWithPages({"1年1組"});
    for (int row = 0; row < 30; ++row) {
        roster.students[0][row].number = row + 1;
        roster.students[0][row].name = QStringLiteral("一組%1").arg(row + 1);
    }
    QVERIFY(DataFile::write(path, roster).ok);
    Program program(folder());
    program.tabNames = {"1組"};
    QVERIFY(program.startShown());
    program.openPath = path;
    // The untitled document from the start is dropped without saving.
    program.answer = Answer::No;
    program.main.documents().openDocument();
    program.clickTab(1);
    QCOMPARE(program.grid().cell(1, 30), QStringLiteral("一組30"));

    // The tab-name dialog is answered with the existing name and a second one after it; the first
    // class must keep its students.
    program.tabNames = {"1年1組", "1年2組"};
    QVERIFY(program.main.documents().editTabNames());
    program.clickTab(2);
    program.main.command("toggleTitleFixing")->trigger();
    StringGrid& plain = *program.main.pageView().plainGrid();
    // One selected cell, column 1 and row 1. The paste is expected to run down from there over 45
    // rows, beyond the selection.
    plain.setSelection(QRect(1, 1, 1, 1));
    QStringList names;
    for (int student = 1; student <= 45; ++student)
        names << QStringLiteral("二組の生徒%1").arg(student);
    QGuiApplication::clipboard()->setText(names.join(u'\n'));
    program.main.command("paste")->trigger();
    // Stands in for the numbering dialog. With 1 and 45 as the first pair, students 0 to 44 get
    // the numbers 1 to 45, and the next row keeps -1, as the saved file is checked for below.
    program.dialogs.numbering = [](bool& continuous, NumberingRules::NumberRuns& runs) {
        continuous = true;
        runs = {1, 45, 0, -1};
        return true;
    };
    program.main.command("fillNumbers")->trigger();
    // Stays 0 if the draw never gets as far as the board, so the comparison also proves that the
    // draw started.
    int tickets = 0;
    program.dialogs.boardRun = [&](BoardWindow&) {
        tickets = int(program.main.nomination().tickets().size()) - 1;
    };
    program.main.command("startDraw")->trigger();
    QCOMPARE(tickets, 450);

    program.answer = Answer::Yes;
    // The opened roster has a name, so this asks and then writes back to the same path, without a
    // save dialog.
    program.main.documents().save();
    Workbook saved;
    // Read back into a separate workbook, so the checks concern what is on disk and not what the
    // window holds. Indexes start at 0: [29] is the 30th student and [44] the 45th.
    QCOMPARE(DataFile::read(path, saved).outcome, DataFile::ReadResult::Outcome::Ok);
    QCOMPARE(saved.tabNames, (QStringList{"1年1組", "1年2組"}));
    QCOMPARE(saved.students[0][29].name, QStringLiteral("一組30"));
    QCOMPARE(saved.students[1][44].name, QStringLiteral("二組の生徒45"));
    QCOMPARE(saved.students[1][44].number, 45);
    QCOMPARE(saved.students[1][45].number, -1);
    QVERIFY(feedback.events().isEmpty());
}

void TestDocumentCommands::newDocumentIsUntitled()
{
    Program program(folder());
    program.tabNames = {"1組"};
    program.main.start();
    program.savePath = file(QStringLiteral("a.dat"));
    program.main.documents().save();
    program.asked.clear();
    program.answer = Answer::No;
    // An empty list stands for cancelling. The new document is made all the same and has the
    // single tab 1組.
    program.tabNames.clear(); // the tab-name dialog is cancelled
    program.main.documents().newDocument();
    QCOMPARE(program.asked, (QStringList{"ask a.dat", "tab names"}));
    QVERIFY(program.main.document().isUntitled());
    QCOMPARE(program.book().tabNames, QStringList{"1組"});
    QCOMPARE(program.main.windowTitle(), QStringLiteral("トビラコ  -新規.dat-"));
}

void TestDocumentCommands::unconvertibleCellAbandonsTheCommand()
{
    UserFeedback feedback;
    Program program(folder());
    program.tabNames = {"1組"};
    program.main.start();
    program.main.pageView().showPage(0);
    // Column 4 takes a number, so this text cannot be converted.
    program.grid().setCell(4, 2, QStringLiteral("重い"));
    program.main.show();
    // The cells are converted before the save question is asked, so the close fails with the error
    // message alone.
    QVERIFY(!program.main.close());
    // The message says where, and the bad cell becomes current for the teacher to mend.
    QCOMPARE(
        feedback.events(),
        QStringList{
            "error: '重い' は浮動小数点数ではありません.\n「1組」の 2 行目、「重み」(5 列目)"});
    QCOMPARE(QPoint(program.grid().col(), program.grid().row()), QPoint(4, 2));
    // Still only the entry from the start: no save question and no save dialog, and the same must
    // hold for the two commands that follow.
    QCOMPARE(program.asked, QStringList{"tab names"});
    program.main.documents().saveAs();
    program.main.documents().save();
    QCOMPARE(program.asked, QStringList{"tab names"});
    // One message for each of the three commands; the cell is still wrong, so each stops at it
    // anew.
    QCOMPARE(feedback.events().size(), 3);
}

// The new file's cell never takes the text the old file's cell had when editing began.
void TestDocumentCommands::openEndsEditing_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("col");
    // One row for each kind of page. Column 1 of the text page and column 3 of the roster page are
    // cells that other.dat fills with a value of its own.
    QTest::newRow("text page") << -1 << 1;
    QTest::newRow("roster page") << 0 << 3;
}

void TestDocumentCommands::openEndsEditing()
{
    QFETCH(int, page);
    QFETCH(int, col);
    UserFeedback feedback;
    Workbook other = workbookWithPages(QStringList{"A組"});
    other.texts[0] = QStringLiteral("新しい文");
    other.students[0][0].values[1] = 3;
    QVERIFY(DataFile::write(file(QStringLiteral("other.dat")), other).ok);
    const QString expected = page < 0 ? QStringLiteral("新しい文") : QStringLiteral("3");

    Program program(folder());
    program.tabNames = {"1組"};
    QVERIFY(program.startShown());
    // Keyboard focus and the key events below need the window to be active.
    QVERIFY(QTest::qWaitForWindowActive(&program.main));
    program.clickTab(page + 1);
    // The text the old document's cell holds when editing begins; it differs from both expected
    // values, so a leftover would be noticed.
    program.grid().setCell(col, 1, QStringLiteral("10"));
    program.grid().setFocus();
    // F2 edits the current cell, so the current cell has to be the one just filled.
    QCOMPARE(program.grid().col(), col);
    QCOMPARE(program.grid().row(), 1);
    QTest::keyClick(&program.grid(), Qt::Key_F2);
    QVERIFY(program.grid().isEditing());

    program.answer = Answer::No;
    program.openPath = file(QStringLiteral("other.dat"));
    program.main.documents().openDocument();
    QCOMPARE(program.currentPage(), page);
    QVERIFY(!program.grid().isEditing());
    // In an editor still open, Escape would put back the text from the start of editing, here
    // "10". The comparison after it shows that nothing of the kind reaches the new document.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(program.grid().cell(col, 1), expected);
    QVERIFY(feedback.events().isEmpty());
}

void TestDocumentCommands::readerAndWriterTellTheUser()
{
    UserFeedback feedback;
    Program program(folder());
    MainWindow& window = program.main;
    // Fills the workbook directly instead of calling start(), so no tab-name question is involved.
    program.book() = workbookWithPages({QStringLiteral("1組")});
    program.answer = Answer::No;
    const QString before = window.document().fileName();
    const QString missing = file(QStringLiteral("missing.dat"));
    program.openPath = missing;
    window.documents().openDocument();
    QCOMPARE(window.document().fileName(), before);
    QCOMPARE(feedback.events(), QStringList{QStringLiteral("message: ") + missing +
                                            QStringLiteral(" が見つかりません。")});

    feedback.events().clear();
    const QString broken = file(QStringLiteral("broken.dat"));
    // The second line should give the cell widths, so reading stops there with the same message as
    // for a damaged file in the earlier test.
    QVERIFY(writeFile(broken, ShiftJis::encode(QStringLiteral("\"1組\"\r\nwide\r\n"))));
    program.openPath = broken;
    window.documents().openDocument();
    QCOMPARE(feedback.events(),
             (QStringList{
                 QStringLiteral("beep"),
                 QStringLiteral("message: セル幅の読み込みでエラーを起こしました。\n") + broken +
                     QStringLiteral(" は、トビラコの名簿のファイルとして読み込めませんでした。")}));
    QCOMPARE(window.document().fileName(), before);

    feedback.events().clear();
    const QString good = file(QStringLiteral("good.dat"));
    // Calls the writer directly with a path, bypassing question and dialog. The file it writes
    // must then open without a message.
    QVERIFY(window.documents().saveFile(good));
    program.openPath = good;
    window.documents().openDocument();
    QCOMPARE(window.document().fileName(), good);
    QVERIFY(feedback.events().isEmpty());

    // This character has no code in Shift JIS, so the workbook cannot be written in the file's
    // encoding.
    window.document().workbook().students[0][0].name = QStringLiteral("😀");
    QVERIFY(!window.documents().saveFile(good));
    QCOMPARE(feedback.events().size(), 1);
    QVERIFY(feedback.events().first().startsWith(QStringLiteral("message: ")));
}

// The document's folder disappears (a stick pulled out, a share gone): saving tells the teacher
// which file could not be written, keeps every edit, and a save elsewhere still works.
void TestDocumentCommands::folderRemovedMeanwhile()
{
    UserFeedback feedback;
    Program program(folder());
    program.tabNames = {"1組"};
    program.main.start();
    QVERIFY(QDir().mkpath(file(QStringLiteral("stick"))));
    // The file lies in a subfolder, so it can be removed while the temporary folder itself stays
    // for the rescue at the end.
    program.savePath = file(QStringLiteral("stick/組.dat"));
    program.main.documents().save();
    QVERIFY(QFile::exists(program.savePath));
    program.main.pageView().showPage(0);
    program.grid().setCell(1, 1, QStringLiteral("未保存の生徒"));
    // The edit above exists only in memory from here on, since the saved file goes with the
    // folder.
    QVERIFY(QDir(file(QStringLiteral("stick"))).removeRecursively());

    program.answer = Answer::Yes;
    program.main.documents().save();
    QCOMPARE(feedback.events().size(), 1);
    QVERIFY(feedback.events().first().contains(QStringLiteral("組.dat")));
    QCOMPARE(program.grid().cell(1, 1), QStringLiteral("未保存の生徒"));
    // The document keeps its name although the path is gone, so the same save can be tried again
    // once the folder is back.
    QCOMPARE(program.main.document().fileName(), file(QStringLiteral("stick/組.dat")));

    program.savePath = file(QStringLiteral("救出.dat"));
    program.main.documents().saveAs();
    // The rescued file must hold the edit made after the last successful save, not just the
    // earlier state.
    QVERIFY(readFile(program.savePath).contains(ShiftJis::encode(QStringLiteral("未保存の生徒"))));
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDocumentCommands)
#include "tst_documentcommands.moc"
