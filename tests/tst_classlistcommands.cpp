/*
 * Starts the whole program on a temporary folder and drives the import and export commands as a
 * user would, with each dialog replaced by a function that answers at once. One slot follows a
 * list from the file through the preview into the grid, on to a draw and out again as CSV. The
 * other stops the import at different points and checks that the page is untouched. Dialog
 * functions must be set before the command that uses them is triggered, since the command runs to
 * its end inside trigger().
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

// Class lists read into the page shown and written out of it.
class TestClassListCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void classListReplacesThePageAndIsWrittenOut();
    void classListRefusedChangesNothing_data();
    void classListRefusedChangesNothing();

private:
    // Held by pointer so that init() can replace it. Deleting the old QTemporaryDir also removes
    // its folder from the disk.
    std::unique_ptr<QTemporaryDir> dir;
    QString folder() const { return dir->path(); }
    QString file(const QString& name) const { return dir->filePath(name); }
};

// Qt Test calls this before each test function and each table row, so every run starts with an
// empty folder.
void TestClassListCommands::init()
{
    dir = std::make_unique<QTemporaryDir>();
}

// A class list from a school's spreadsheet replaces the page's students, totals and all, and
// the page goes out again as CSV.
void TestClassListCommands::classListReplacesThePageAndIsWrittenOut()
{
    UserFeedback feedback;
    Program program(folder());
    // The tabs have to be named before startShown(). Tab 0 is the text page, so clickTab(2) below
    // shows 2組.
    program.tabNames = {"1組", "2組"};
    QVERIFY(program.startShown());
    program.clickTab(2);
    // Row 40 lies far below the three imported students. If the import merged the list into the
    // page, this student would survive.
    program.grid().setCell(0, 40, QStringLiteral("40"));
    program.grid().setCell(1, 40, QStringLiteral("前の生徒"));
    // Row 0 of the grid holds the headings. Naming the first value column 発表 is what lets the
    // list's column of that name find its place.
    program.grid().setCell(3, 0, QStringLiteral("発表"));
    const QString list = file(QStringLiteral("名簿.csv"));
    QVERIFY(writeFile(list, QStringLiteral("出席番号,名前,ふりがな,発表\r\n1,青木,あおき,3\r\n"
                                           "2,\"伊藤, 二郎\",いとう,\r\n5,上田,うえだ,1\r\n")
                                .toUtf8()));
    program.dialogs.runClassListOpen = [&](const QString& dir) {
        program.asked << QStringLiteral("class list in ") + dir;
        return list;
    };
    int previewed = 0;
    // Returning true stands for pressing the accept button. The count is kept to show that the
    // preview was really asked and saw all three rows.
    program.dialogs.classListPreview = [&](const ClassListFile::Import& import) {
        previewed = import.students;
        return true;
    };
    program.main.command("importClassList")->trigger();
    QCOMPARE(previewed, 3);
    StringGrid& grid = program.grid();
    QCOMPARE(grid.cell(1, 2), QStringLiteral("伊藤, 二郎"));
    QCOMPARE(grid.cell(0, 3), QStringLiteral("5"));
    QCOMPARE(grid.cell(2, 1), QStringLiteral("3")); // the total follows the value
    // 伊藤 has no value in the list, and the total is still 1.
    QCOMPARE(grid.cell(2, 2), QStringLiteral("1"));
    QCOMPARE(grid.cell(1, 40), QString()); // the page's earlier students are gone
    QCOMPARE(grid.cell(0, 40), QString());

    // Drawn at once, saved whole.
    int tickets = 0;
    program.dialogs.boardRun = [&](BoardWindow&) {
        // One entry of the list is not counted as a ticket, hence the minus one.
        tickets = int(program.main.nomination().tickets().size()) - 1;
    };
    program.main.command("startDraw")->trigger();
    // Each point of a total gives ten tickets: totals of 3, 1 and 1 make 30, 10 and 10. This shows
    // that the draw uses the imported page.
    QCOMPARE(tickets, 30 + 10 + 10);

    const QString out = file(QStringLiteral("2組.csv"));
    QString proposed;
    program.dialogs.runClassListSave = [&](const QString&, const QString& name) {
        proposed = name;
        return out;
    };
    program.main.command("exportClassList")->trigger();
    // The suggested file name is made from the name of the tab shown.
    QCOMPARE(proposed, QStringLiteral("2組.csv"));
    const QByteArray written = readFile(out);
    QVERIFY(written.startsWith("\xEF\xBB\xBF"));
    // The three bytes of the byte-order mark are skipped. Splitting at LF leaves the CR at the end
    // of each line, which is why the expected lines end in \r.
    const QList<QByteArray> lines = written.mid(3).split('\n');
    QCOMPARE(lines.size(), 5); // the headings, three students, and nothing after the last CR LF
    QCOMPARE(lines[0],
             QStringLiteral("番号,氏　　名,合計,発表,重み,,重み,,重み,,重み,,重み\r").toUtf8());
    // The total 1 is written out although the value behind it is empty, and the name is quoted for
    // its comma.
    QCOMPARE(lines[2], QStringLiteral("2,\"伊藤, 二郎\",1,,1,,1,,1,,1,,1\r").toUtf8());
    QVERIFY(feedback.events().isEmpty());
}

// Whatever stops a class list, the page stays as it was.
void TestClassListCommands::classListRefusedChangesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // What the preview answers if it is asked. It is true for the faulty files, so nothing but the
    // reader's refusal can be what protects the page there.
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("message");

    QTest::newRow("a number that is no whole number")
        << QByteArray("1,a\n2.5,b\n") << true << "2 行目の「2.5」は整数ではありません。";
    // The length is given because the last two bytes are zeros, which would otherwise be lost.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << true
                            << "テキストのファイルではありません。";
    QTest::newRow("preview cancelled") << QByteArray("1,a\n") << false << QString();
}

void TestClassListCommands::classListRefusedChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, taken);
    QFETCH(QString, message);
    UserFeedback feedback;
    Program program(folder());
    program.tabNames = {"1組"};
    QVERIFY(program.startShown());
    program.clickTab(1);
    // A student in row 1, the first row a list would overwrite, shows any partial import.
    program.grid().setCell(0, 1, QStringLiteral("9"));
    program.grid().setCell(1, 1, QStringLiteral("残る生徒"));
    const QString list = file(QStringLiteral("list.csv"));
    QVERIFY(writeFile(list, bytes));
    program.dialogs.runClassListOpen = [&](const QString&) {
        return list;
    };
    program.dialogs.classListPreview = [&](const ClassListFile::Import&) {
        return taken;
    };
    program.main.command("importClassList")->trigger();
    QCOMPARE(program.grid().cell(1, 1), QStringLiteral("残る生徒"));
    QCOMPARE(program.grid().cell(0, 1), QStringLiteral("9"));
    // A refused file gives exactly one message. Cancelling the preview is the user's own choice
    // and gives none.
    QCOMPARE(feedback.events(), message.isEmpty()
                                    ? QStringList()
                                    : QStringList{QStringLiteral("message: ") + message});

    // On the text page there is no page of students to read into or write out.
    program.clickTab(0);
    QVERIFY(!program.main.command("importClassList")->isEnabled());
    QVERIFY(!program.main.command("exportClassList")->isEnabled());
}

QTEST_MAIN(TestClassListCommands)
#include "tst_classlistcommands.moc"
