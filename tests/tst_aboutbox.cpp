#include "testsupport.h"

#include "shell/HelpWindow.h"
#include "shell/about.h"
#include "shell/func.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>

namespace {

// What the About box handed to the desktop, instead of a browser or a mail client.
QList<QUrl>& handedToDesktop()
{
    static QList<QUrl> urls;
    return urls;
}

struct DesktopRecorder
{
    DesktopRecorder()
    {
        handedToDesktop().clear();
        DesktopUrls::setHook([](const QUrl& url) {
            handedToDesktop().append(url);
            return true;
        });
    }
    ~DesktopRecorder() { DesktopUrls::setHook(nullptr); }
};

TfMain::Places placesWithHelp(const QString& helpFile)
{
    TfMain::Places places = TfMain::Places::standard();
    places.helpFile = helpFile;
    return places;
}

// The links of the text that lead within it, by the anchor they name.
QStringList internalLinks(QTextDocument& document)
{
    QStringList anchors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString href = it.fragment().charFormat().anchorHref();
            if (href.startsWith(u'#'))
                anchors << href.mid(1);
        }
    }
    return anchors;
}

} // namespace

// The version box: its look, its copy buttons, and what it hands to the desktop; the help
// command and its window.
class TestAboutBox : public QObject
{
    Q_OBJECT

private slots:
    void versionCommandShowsTheBox();
    void boxAsLaidOut();
    void copyButtons_data();
    void copyButtons();
    void addressesGoToTheDesktop();
    void addressesAreReadFromTheLabels();

    void missingHelpFileIsTold();
    void helpOpensAtItsContents();
    void helpAnchorsAllLead();
};

void TestAboutBox::versionCommandShowsTheBox()
{
    ScriptedMain program;
    QStringList versions;
    QList<QWidget*> owners;
    program.dialogs.aboutBoxRun = [&](TAboutBox& box) {
        versions << box.versionLabel()->text();
        owners << box.parentWidget();
    };
    program.main.command(QStringLiteral("version"))->trigger();
    program.main.versionExecute();
    QCOMPARE(versions, (QStringList{"Ver 0.2", "Ver 0.2"}));
    QCOMPARE(owners, (QList<QWidget*>{&program.main, &program.main}));
}

void TestAboutBox::boxAsLaidOut()
{
    TAboutBox box;
    QCOMPARE(box.windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    QCOMPARE(box.size(), QSize(273, 182));
    QCOMPARE(box.minimumSize(), box.maximumSize()); // not resizable
    QCOMPARE(box.versionLabel()->text(), QStringLiteral("Ver 0.2"));
    QCOMPARE(box.urlButton()->text(), QStringLiteral("URL:"));
    QCOMPARE(box.urlButton()->property("Tag").toInt(), 1);
    QCOMPARE(box.urlButton()->toolTip(), QStringLiteral("URLをクリップボードにコピーします。"));
    QCOMPARE(box.mailButton()->text(), QStringLiteral("Mail:"));
    QCOMPARE(box.mailButton()->property("Tag").toInt(), 2);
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
    QTest::newRow("0") << 0 << false << false;
    QTest::newRow("3") << 3 << false << false;
}

void TestAboutBox::copyButtons()
{
    QFETCH(int, tag);
    QFETCH(bool, copiesUrl);
    QFETCH(bool, copiesMail);
    TAboutBox box;
    box.show();
    QApplication::clipboard()->setText(QStringLiteral("前からあった文字"));
    QPushButton* button = tag == 1 ? box.urlButton() : tag == 2 ? box.mailButton() : nullptr;
    QPushButton other;
    if (button) {
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        other.setProperty("Tag", tag);
        box.ButtonClick(&other);
    }
    const QString expected = copiesUrl    ? box.urlLabel()->text()
                             : copiesMail ? box.mailLabel()->text()
                                          : QStringLiteral("前からあった文字");
    QCOMPARE(QApplication::clipboard()->text(), expected);
}

// A click on an address: the web page as it stands, the mail message UTF-8 and percent-encoded.
void TestAboutBox::addressesGoToTheDesktop()
{
    DesktopRecorder desktop;
    TAboutBox box;
    box.show();
    QTest::mouseClick(box.urlLabel(), Qt::LeftButton);
    QTest::mouseClick(box.mailLabel(), Qt::LeftButton);
    QCOMPARE(handedToDesktop().size(), 2);
    QCOMPARE(handedToDesktop().at(0), QUrl(box.urlLabel()->text()));
    const QByteArray subject = QStringLiteral("『トビラコ』について").toUtf8().toPercentEncoding();
    QCOMPARE(handedToDesktop().at(1).toEncoded(), "mailto:" + box.mailLabel()->text().toUtf8() +
                                                      "?cc=%20&subject=" + subject + "&body=%20&");
}

void TestAboutBox::addressesAreReadFromTheLabels()
{
    DesktopRecorder desktop;
    TAboutBox box;
    box.urlLabel()->setText(QStringLiteral("https://example.net/sensei"));
    box.mailLabel()->setText(QStringLiteral("sensei@example.net"));
    box.UrlClick();
    box.MailClick();
    QCOMPARE(handedToDesktop().at(0), QUrl(QStringLiteral("https://example.net/sensei")));
    QVERIFY(handedToDesktop().at(1).toString().startsWith(
        QStringLiteral("mailto:sensei@example.net?cc=")));
    box.ButtonClick(box.mailButton());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("sensei@example.net"));
}

void TestAboutBox::missingHelpFileIsTold()
{
    UserFeedback feedback;
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("tobirako.hlp"));
    ScriptedMain program(placesWithHelp(missing));
    program.main.aHelpExecute();
    QCOMPARE(feedback.events(),
             QStringList{QStringLiteral("message: ヘルプファイルが見つかりません。\n") + missing});
    QVERIFY(!program.main.helpWindow());
}

void TestAboutBox::helpOpensAtItsContents()
{
    UserFeedback feedback;
    ScriptedMain program(placesWithHelp(QStringLiteral(BUILT_HELP_FILE)));
    program.main.command(QStringLiteral("aHelp"))->trigger();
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
    for (const char* topic : {"クラスの準備", "生徒の入力", "表計算ソフトからの貼り付け",
                              "表題の固定・解除", "値・重み・合計", "指名ボードのキー",
                              "テキストページ", "印刷", "文字・背景", "ファイルと設定の保存場所"}) {
        const QString wanted = QString::fromUtf8(topic);
        QVERIFY2(std::any_of(titles.begin(), titles.end(),
                             [&](const QString& title) { return title.startsWith(wanted); }),
                 topic);
    }
    QVERIFY(help->index().size() >= 20);

    help->lists().setCurrentIndex(1);
    program.main.aHelpExecute(); // the same window, at its contents again
    QCOMPARE(program.main.helpWindow(), help);
    QCOMPARE(help->lists().currentIndex(), 0);
}

// Every entry of the contents and the index, and every link within the text, finds its anchor.
void TestAboutBox::helpAnchorsAllLead()
{
    HelpWindow help;
    QVERIFY(help.openFile(QStringLiteral(BUILT_HELP_FILE)));
    QList<HelpWindow::Entry> entries = help.contents() + help.index();
    for (const QString& anchor : internalLinks(*help.text().document()))
        entries.append({anchor, anchor});
    QVERIFY(entries.size() > 30);
    for (const HelpWindow::Entry& entry : entries)
        QVERIFY2(help.showAnchor(entry.anchor), qPrintable(entry.anchor));
    QVERIFY(!help.showAnchor(QStringLiteral("no-such-anchor")));
}

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
