/*
 * Drives the version box and the help window as a user would, by command, click or direct call,
 * and compares what they show, copy and hand on. Scripted dialogs take the place of running the
 * box and of the desktop, so a test can look at the box while it exists and at the addresses it
 * passes out. The help cases write a file into a temporary folder, give its path to the main
 * window or to a HelpWindow, and then read either the window's contents, index and text or the
 * messages that UserFeedback recorded.
 */
#include "testsupport.h"

#include "BuildInfo.h"
#include "core/shell/DesktopLinks.h"
#include "core/system/Paths.h"
#include "ui/shell/AboutBox.h"
#include "ui/shell/HelpWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>

#include <sys/stat.h>

namespace {

// Starts from the standard places so that the help path is the one thing a test changes. The
// result goes to ScriptedMain, whose showHelp() then reads the test's file.
MainWindow::Places placesWithHelp(const QString& helpFile)
{
    MainWindow::Places places = MainWindow::Places::standard();
    places.helpFile = helpFile;
    return places;
}

// The links of the text that lead within it, by the anchor they name.
QStringList internalLinks(QTextDocument& document)
{
    QStringList anchors;
    // The document offers no list of its links, so the walk goes through its blocks and, within
    // each, its fragments. A link whose text is split into fragments of different formats is
    // listed once per fragment, which does no harm where the anchors are merely looked up.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString href = it.fragment().charFormat().anchorHref();
            // An address such as "#print" becomes the anchor "print". Links that lead elsewhere
            // and fragments that are no link, whose address is empty, fail this test and are
            // passed over.
            if (href.startsWith(u'#'))
                anchors << href.mid(1);
        }
    }
    return anchors;
}

// BUILT_HELP_FILE is a path the build supplies. A file that cannot be opened gives empty bytes,
// not a failure, so a test built on this text fails later, at its own checks.
QByteArray builtHelp()
{
    QFile file(QStringLiteral(BUILT_HELP_FILE));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program's own help with its body repeated until the file is at least `size` bytes.
QByteArray helpOfSize(qint64 size)
{
    const QByteArray help = builtHelp();
    // The 6 is the length of the opening body tag, so this is the first byte after it. The tag has
    // to stand in the help without attributes, or the search does not find it.
    const qsizetype bodyStart = help.indexOf("<body>") + 6;
    const qsizetype bodyEnd = help.indexOf("</body>");
    const QByteArray body = help.mid(bodyStart, bodyEnd - bodyStart);
    QByteArray large = help.left(bodyStart);
    // The tail from the closing tag on is counted beforehand, so the finished file reaches the
    // size and passes it by less than one body. With 100 bytes before the body, 1000 in it and 20
    // after, a request for 2500 grows through 1100 and 2100 to 3100, and 3120 bytes are returned.
    while (large.size() + help.size() - bodyEnd < size)
        large += body;
    return large + help.mid(bodyEnd);
}

QByteArray randomBytes(qsizetype size)
{
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    QRandomGenerator generator(20);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

} // namespace

// The version box: its look, its copy buttons, and what it hands to the desktop; the help
// command and its window.
class TestAboutBox : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the slots in the order they are declared. A slot ending in _data is not a test
    // itself: it fills the table whose rows the slot of the same name then fetches, one run per
    // row.
    void versionCommandShowsTheBox();
    void boxAsLaidOut();
    void copyButtons_data();
    void copyButtons();
    void addressesGoToTheDesktop();
    void addressesAreReadFromTheLabels();

    void missingHelpFileIsTold();
    void helpOpensAtItsContents();
    void helpAnchorsAllLead();
    void helpThatIsNoTextIsRefused_data();
    void helpThatIsNoTextIsRefused();
    void largeHelpIsShown();
    void replacedHelpIsReadAgain();
    void helpShowsOnlyItsOwnPictures_data();
    void helpShowsOnlyItsOwnPictures();
};

void TestAboutBox::versionCommandShowsTheBox()
{
    ScriptedMain program;
    QStringList versions;
    QList<QWidget*> owners;
    // The hook is called in place of running the box. It notes the text and the parent while the
    // box is there, and the lists are compared after both ways of opening it have been tried.
    program.dialogs.aboutBoxRun = [&](AboutBox& box) {
        versions << box.versionLabel()->text();
        owners << box.parentWidget();
    };
    program.main.command(QStringLiteral("showAbout"))->trigger();
    program.main.showAbout();
    // The version the build gives the package and its metadata.
    const QString version = QStringLiteral("Ver ") + QLatin1String(BuildInfo::version);
    // Two entries show that the menu command and the direct call each opened the box once. The
    // parent has to be the main window both times.
    QCOMPARE(versions, (QStringList{version, version}));
    QCOMPARE(owners, (QList<QWidget*>{&program.main, &program.main}));
}

void TestAboutBox::boxAsLaidOut()
{
    ScriptedDialogs dialogs;
    AboutBox box(dialogs);
    QCOMPARE(box.windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    QCOMPARE(box.size(), QSize(273, 182));
    QCOMPARE(box.minimumSize(), box.maximumSize()); // not resizable
    QCOMPARE(box.versionLabel()->text(),
             QStringLiteral("Ver ") + QLatin1String(BuildInfo::version));
    // The addresses the build defines once for the box, the metadata and the package.
    QCOMPARE(box.urlLabel()->text(), QString::fromUtf8(BuildInfo::homePageUrl));
    QCOMPARE(box.mailLabel()->text(), QString::fromUtf8(BuildInfo::contactMail));
    QCOMPARE(box.urlButton()->text(), QStringLiteral("&URL:"));
    // This property is what copyAddress() goes by: 1 stands for the web address and 2 for the mail
    // address. copyButtons() sets the same property on a button of its own.
    QCOMPARE(box.urlButton()->property("copiedAddress").toInt(), 1);
    QCOMPARE(box.urlButton()->toolTip(), QStringLiteral("URLをクリップボードにコピーします。"));
    QCOMPARE(box.mailButton()->text(), QStringLiteral("&Mail:"));
    QCOMPARE(box.mailButton()->property("copiedAddress").toInt(), 2);
    QCOMPARE(box.mailButton()->toolTip(),
             QStringLiteral("Mailアドレスをクリップボードにコピーします。"));
    QVERIFY(box.okButton()->isDefault());
    QCOMPARE(box.urlLabel()->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(box.mailLabel()->font().underline());

    box.show();
    QTest::mouseClick(box.okButton(), Qt::LeftButton);
    QCOMPARE(box.result(), int(QDialog::Accepted));
    QVERIFY(!box.isVisible());
}

void TestAboutBox::copyButtons_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("copiesUrl");
    QTest::addColumn<bool>("copiesMail");
    QTest::newRow("1, the web page") << 1 << true << false;
    QTest::newRow("2, the mail address") << 2 << false << true;
    // The numbers on either side of the two valid ones belong to no address and must leave the
    // clipboard as it was.
    QTest::newRow("0") << 0 << false << false;
    QTest::newRow("3") << 3 << false << false;
}

void TestAboutBox::copyButtons()
{
    QFETCH(int, tag);
    QFETCH(bool, copiesUrl);
    QFETCH(bool, copiesMail);
    ScriptedDialogs dialogs;
    AboutBox box(dialogs);
    box.show();
    // A known text is put in first. It shows when nothing was copied, and it removes what an
    // earlier row left behind.
    QApplication::clipboard()->setText(QStringLiteral("前からあった文字"));
    // Tags 1 and 2 are tried with a real click on the box's own buttons. The box has no button for
    // 0 or 3, so a separate one carries the tag and is handed straight to copyAddress().
    QPushButton* button = tag == 1 ? box.urlButton() : tag == 2 ? box.mailButton() : nullptr;
    QPushButton other;
    if (button) {
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        other.setProperty("copiedAddress", tag);
        box.copyAddress(&other);
    }
    const QString expected = copiesUrl    ? box.urlLabel()->text()
                             : copiesMail ? box.mailLabel()->text()
                                          : QStringLiteral("前からあった文字");
    QCOMPARE(QApplication::clipboard()->text(), expected);
}

// A click on an address: the web page as it stands, the mail message UTF-8 and percent-encoded.
void TestAboutBox::addressesGoToTheDesktop()
{
    ScriptedDialogs desktop; // what the box hands to the desktop, instead of a browser or mailer
    AboutBox box(desktop);
    box.show();
    QTest::mouseClick(box.urlLabel(), Qt::LeftButton);
    QTest::mouseClick(box.mailLabel(), Qt::LeftButton);
    // QCOMPARE leaves the test when it fails, so the two at() calls below are not reached with too
    // short a list.
    QCOMPARE(desktop.handedToDesktop.size(), 2);
    QCOMPARE(desktop.handedToDesktop.at(0), QUrl(box.urlLabel()->text()));
    // The expected subject is built from its UTF-8 bytes, each non-ASCII byte as a percent sign
    // and two digits: the opening 『 becomes %E3%80%8E.
    const QByteArray subject = QStringLiteral("『トビラコ』について").toUtf8().toPercentEncoding();
    // The encoded form is compared because the readable form of a QUrl may show escapes decoded.
    // The single encoded spaces for cc and body and the closing ampersand are part of what is
    // expected.
    QCOMPARE(desktop.handedToDesktop.at(1).toEncoded(),
             "mailto:" + box.mailLabel()->text().toUtf8() + "?cc=%20&subject=" + subject +
                 "&body=%20&");
}

void TestAboutBox::addressesAreReadFromTheLabels()
{
    ScriptedDialogs desktop;
    AboutBox box(desktop);
    // The labels are changed after the box is built, so addresses taken from the build's
    // constants, or remembered from the constructor, would fail the comparisons below.
    box.urlLabel()->setText(QStringLiteral("https://example.net/sensei"));
    box.mailLabel()->setText(QStringLiteral("sensei@example.net"));
    box.openWebPage();
    box.writeMail();
    QCOMPARE(desktop.handedToDesktop.at(0), QUrl(QStringLiteral("https://example.net/sensei")));
    QVERIFY(desktop.handedToDesktop.at(1).toString().startsWith(
        QStringLiteral("mailto:sensei@example.net?cc=")));
    box.copyAddress(box.mailButton());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("sensei@example.net"));
}

void TestAboutBox::missingHelpFileIsTold()
{
    UserFeedback feedback;
    QTemporaryDir folder;
    // The path lies in a fresh folder and nothing is written there. The message has to name the
    // full path, and no help window may be created for it.
    const QString missing = folder.filePath(QStringLiteral("tobirako.hlp"));
    ScriptedMain program(placesWithHelp(missing));
    program.main.showHelp();
    QCOMPARE(feedback.events(),
             QStringList{QStringLiteral("message: ヘルプファイルが見つかりません。\n") + missing});
    QVERIFY(!program.main.helpWindow());
}

void TestAboutBox::helpOpensAtItsContents()
{
    UserFeedback feedback;
    ScriptedMain program(placesWithHelp(QStringLiteral(BUILT_HELP_FILE)));
    program.main.command(QStringLiteral("showHelp"))->trigger();
    QVERIFY(feedback.events().isEmpty());
    HelpWindow* help = program.main.helpWindow();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->lists().currentIndex(), 0);
    QCOMPARE(help->lists().tabText(0), QStringLiteral("目次"));
    QCOMPARE(help->lists().tabText(1), QStringLiteral("索引"));

    QStringList titles;
    for (const HelpWindow::Entry& entry : help->contents())
        titles << entry.title;
    // A topic needs to be only the beginning of some title, so a title may go on after these
    // words. On failure the topic that was not found is printed.
    for (const char* topic : {"クラスの準備", "生徒の入力", "表計算ソフトからの貼り付け",
                              "表題の固定・解除", "値・重み・合計", "指名ボードのキー",
                              "テキストページ", "印刷", "文字・背景", "ファイルと設定の保存場所"}) {
        const QString wanted = QString::fromUtf8(topic);
        QVERIFY2(std::any_of(titles.begin(), titles.end(),
                             [&](const QString& title) { return title.startsWith(wanted); }),
                 topic);
    }
    QVERIFY(help->index().size() >= 20);

    // Moving to the index first makes the return to the contents visible; otherwise page 0 would
    // prove nothing about the second command.
    help->lists().setCurrentIndex(1);
    program.main.showHelp(); // the same window, at its contents again
    QCOMPARE(program.main.helpWindow(), help);
    QCOMPARE(help->lists().currentIndex(), 0);
}

// Every entry of the contents and the index, and every link within the text, finds its anchor.
void TestAboutBox::helpAnchorsAllLead()
{
    HelpWindow help;
    QVERIFY(help.openFile(QStringLiteral(BUILT_HELP_FILE)) == HelpFile::ReadResult::Outcome::Read);
    QList<HelpWindow::Entry> entries = help.contents() + help.index();
    // The anchor serves as the title too, so links in the text can go through the same loop as the
    // entries and a failure names the anchor.
    for (const QString& anchor : internalLinks(*help.text().document()))
        entries.append({anchor, anchor});
    // Guards the loop below, which would pass with nothing to look up.
    QVERIFY(entries.size() > 30);
    for (const HelpWindow::Entry& entry : entries)
        QVERIFY2(help.showAnchor(entry.anchor), qPrintable(entry.anchor));
    // An unknown name has to be answered with false, or the successes above would mean nothing.
    QVERIFY(!help.showAnchor(QStringLiteral("no-such-anchor")));
}

void TestAboutBox::helpThatIsNoTextIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty for a named pipe
    QTest::newRow("20 kB of random bytes") << randomBytes(20 * 1024);
    QTest::newRow("5 MB of random bytes") << randomBytes(5 * 1024 * 1024);
    QTest::newRow("HTML far larger than any help") << helpOfSize(3 * 1024 * 1024);
    QTest::newRow("named pipe") << QByteArray();
}

// A help file that is not text of a help's size is not shown as stray bytes, nor laid out for
// minutes: the teacher is told it cannot be read, and which file it is.
void TestAboutBox::helpThatIsNoTextIsRefused()
{
    QFETCH(QByteArray, bytes);
    UserFeedback feedback;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("tobirako.hlp"));
    // Opening a named pipe for reading waits until somebody opens it for writing, and nobody does
    // here. A help window that simply opened the file would hang the test. Mode 0600 lets the
    // owner read and write it, so permissions are not what stops the reading.
    if (bytes.isEmpty())
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else
        QVERIFY(writeFile(file, bytes));
    ScriptedMain program(placesWithHelp(file));
    program.main.showHelp();
    QCOMPARE(feedback.events(),
             QStringList{QStringLiteral("message: ヘルプファイルを読めません。\n") + file});
    // Either outcome will do: no window was made, or one exists and stays hidden.
    QVERIFY(!program.main.helpWindow() || !program.main.helpWindow()->isVisible());
}

// A help many times the program's own, as large as a help may be, is shown whole with its
// contents and index.
void TestAboutBox::largeHelpIsShown()
{
    UserFeedback feedback;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("tobirako.hlp"));
    // helpOfSize() may overshoot by nearly one body, so one whole help is held back. With a limit
    // of 1000 and a help of 100 whose body is 80, the request is 900 and the result at most 979.
    const QByteArray large = helpOfSize(HelpFile::LargestSize - builtHelp().size());
    QVERIFY(large.size() <= HelpFile::LargestSize);
    QVERIFY(writeFile(file, large));
    ScriptedMain program(placesWithHelp(file));
    program.main.showHelp();
    QVERIFY(feedback.events().isEmpty());
    HelpWindow* help = program.main.helpWindow();
    QVERIFY(help && help->isVisible());
    HelpWindow single;
    QVERIFY(single.openFile(QStringLiteral(BUILT_HELP_FILE)) ==
            HelpFile::ReadResult::Outcome::Read);
    // Each copy of the body brings the same entries, so the quotient is the number of copies: 600
    // entries against 10 make 60. The index must then hold exactly as many copies, which shows
    // that neither list was cut short.
    const qsizetype copies = help->contents().size() / single.contents().size();
    QVERIFY2(copies > 50, qPrintable(QString::number(copies))); // the help is some 24 kB
    QCOMPARE(help->index().size(), copies * single.index().size());
}

// The help file is read again at every help command: one replaced meanwhile shows as it is now.
void TestAboutBox::replacedHelpIsReadAgain()
{
    UserFeedback feedback;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("tobirako.hlp"));
    QVERIFY(writeFile(file, builtHelp()));
    ScriptedMain program(placesWithHelp(file));
    program.main.showHelp();
    QCOMPARE(program.main.helpWindow()->contents().first().title,
             QStringLiteral("トビラコ ヘルプ"));

    // The new help has a single named heading, so exactly one entry is left if nothing of the old
    // contents survives.
    QVERIFY(writeFile(file, QStringLiteral("<html><body><h1><a name=\"top\">新しいヘルプ</a></h1>"
                                           "</body></html>")
                                .toUtf8()));
    program.main.showHelp();
    QCOMPARE(program.main.helpWindow()->contents().size(), 1);
    QCOMPARE(program.main.helpWindow()->contents().first().title, QStringLiteral("新しいヘルプ"));
    QVERIFY(
        program.main.helpWindow()->text().toPlainText().contains(QStringLiteral("新しいヘルプ")));

    // A third state of the same file, now unreadable as help. The comparison covers the messages
    // of the whole test, so it also shows that the two good readings gave none.
    QVERIFY(writeFile(file, randomBytes(20 * 1024)));
    program.main.showHelp();
    QCOMPARE(feedback.events(),
             QStringList{QStringLiteral("message: ヘルプファイルを読めません。\n") + file});
    // The window keeps what it showed.
    QCOMPARE(program.main.helpWindow()->contents().first().title, QStringLiteral("新しいヘルプ"));
}

void TestAboutBox::helpShowsOnlyItsOwnPictures_data()
{
    QTest::addColumn<QString>("source"); // the <img>'s src, beside the help in help/
    QTest::addColumn<bool>("shown");
    QTest::newRow("a picture beside the help") << "picture.png" << true;
    QTest::newRow("a picture in a folder below") << "pictures/picture.png" << true;
    QTest::newRow("a device") << "/dev/zero" << false;
    QTest::newRow("a named pipe beside the help") << "pipe.png" << false;
    QTest::newRow("a file beyond a picture's size") << "large.png" << false;
    QTest::newRow("a picture outside the help's folder") << "../outside.png" << false;
    // The link's own name lies inside the help's folder and its target does not, so a check of the
    // name alone would let the picture through.
    QTest::newRow("a link beside the help to one outside") << "link.png" << false;
}

// The help window reads the pictures of the help and nothing else its file may name: /dev/zero
// would fill the memory, a named pipe would hold the window for good.
void TestAboutBox::helpShowsOnlyItsOwnPictures()
{
    QFETCH(QString, source);
    QFETCH(bool, shown);
    // The help lies one folder below the root. That makes "../outside.png" a real, readable
    // picture, refused for where it lies and not because it is missing.
    QTemporaryDir root;
    const QDir folder(root.filePath(QStringLiteral("help")));
    QVERIFY(folder.mkpath(QStringLiteral("pictures")));
    // Size and colour are chosen to differ from the 1 by 1 transparent picture that stands in for
    // a refused one.
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(folder.filePath(QStringLiteral("picture.png"))));
    QVERIFY(picture.save(folder.filePath(QStringLiteral("pictures/picture.png"))));
    QVERIFY(picture.save(root.filePath(QStringLiteral("outside.png"))));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("outside.png")),
                        folder.filePath(QStringLiteral("link.png"))));
    QCOMPARE(
        mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe.png"))).constData(), 0600),
        0);
    // One byte more than the largest size a picture may have.
    QVERIFY(writeFile(folder.filePath(QStringLiteral("large.png")),
                      randomBytes(int(HelpFile::LargestPicture) + 1)));
    const QString file = folder.filePath(QStringLiteral("tobirako.hlp"));
    QVERIFY(writeFile(file, QStringLiteral("<html><body><h1><a name=\"top\">ヘルプ</a></h1>"
                                           "<p><img src=\"%1\"></p></body></html>")
                                .arg(source)
                                .toUtf8()));

    HelpWindow help;
    QVERIFY(help.openFile(file) == HelpFile::ReadResult::Outcome::Read);
    help.show(); // laid out, and so asked for the picture
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    // The source is resolved against the document's base address to get the name under which the
    // picture is looked up. A relative source lands in the help's folder, or above it with "..",
    // while "/dev/zero" replaces the whole path.
    const QUrl url = help.text().document()->baseUrl().resolved(QUrl(source));
    const QImage loaded =
        help.text().document()->resource(QTextDocument::ImageResource, url).value<QImage>();
    QCOMPARE(loaded.size(), shown ? picture.size() : QSize(1, 1));
    QCOMPARE(loaded.pixelColor(0, 0), shown ? QColor(Qt::red) : QColor(Qt::transparent));
}

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
