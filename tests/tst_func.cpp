/*
 * Checks text functions by comparing what they return with tables of expected results. Each test
 * runs once per row of its _data function, and since no state is kept between tests, their order
 * doesn't matter. Comparisons are exact, so a blank left behind or a missing slash makes a row
 * fail. The desktop entry test chains two functions, and its result has the form that the
 * placeholder functions take as input.
 */
#include "shell/func.h"

#include <QTest>
#include <QUrl>

// The path routines behind the window title, the document's folder and the settings file's name;
// the mail message and the web page handler's command line of the About box.
class TestFunc : public QObject
{
    Q_OBJECT

private slots:
    void addPathDelimiter_data();
    void addPathDelimiter();
    void pathParts_data();
    void pathParts();
    void withExtension_data();
    void withExtension();

    void mailMessage_data();
    void mailMessage();
    void placeholderRemoval_data();
    void placeholderRemoval();
    void desktopEntryCommand_data();
    void desktopEntryCommand();
};

void TestFunc::addPathDelimiter_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    QTest::newRow("without") << "/a/b"
                             << "/a/b/";
    // A path that already ends in a slash stays as it is, so calling the function twice does no
    // harm.
    QTest::newRow("with") << "/a/b/"
                          << "/a/b/";
    // An empty path also gets its slash and so turns into the root folder.
    QTest::newRow("empty") << ""
                           << "/";
    QTest::newRow("root") << "/"
                          << "/";
    // In Shift-JIS the second byte of 表 is the byte of a backslash; the test looks at characters.
    QTest::newRow("ends in 表") << "/home/時間表"
                                << "/home/時間表/";
}

void TestFunc::addPathDelimiter()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(AddPathDelimiter(path), expected);
}

// The cut comes right after the last slash, and the folder keeps that slash. In every row the
// folder followed by the file name gives the path again.
void TestFunc::pathParts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("folder");

    QTest::newRow("full path") << "/home/先生/新規.dat"
                               << "新規.dat"
                               << "/home/先生/";
    QTest::newRow("file at the root") << "/a.dat"
                                      << "a.dat"
                                      << "/";
    QTest::newRow("no folder") << "a.dat"
                               << "a.dat"
                               << "";
    // A path that ends in a slash has an empty file name, even though its last part could be read
    // as a name.
    QTest::newRow("folder only") << "/home/t/"
                                 << ""
                                 << "/home/t/";
    // A slash is the only separator here; a colon doesn't start a new part.
    QTest::newRow("colon is part of the name") << "/home/t/c:d.dat"
                                               << "c:d.dat"
                                               << "/home/t/";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestFunc::pathParts()
{
    QFETCH(QString, path);
    QFETCH(QString, fileName);
    QFETCH(QString, folder);
    QCOMPARE(fileNamePart(path), fileName);
    QCOMPARE(folderPart(path), folder);
}

void TestFunc::withExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no extension") << "/opt/t/tobirako"
                                  << "/opt/t/tobirako.ini";
    QTest::newRow("extension replaced") << "/opt/t/tobirako.exe"
                                        << "/opt/t/tobirako.ini";
    QTest::newRow("only the last extension") << "/opt/t/tobi.rako.exe"
                                             << "/opt/t/tobi.rako.ini";
    // The dot in v1.2 stands before the last slash and belongs to the folder, so the file has no
    // extension and the new one is added at the end.
    QTest::newRow("dot in a folder") << "/opt/v1.2/tobirako"
                                     << "/opt/v1.2/tobirako.ini";
    // A dot at the start of the name begins no extension. Treating it as one would replace the
    // whole name and leave just ".ini".
    QTest::newRow("hidden file") << "/opt/t/.tobirako"
                                 << "/opt/t/.tobirako.ini";
    QTest::newRow("no folder") << "tobirako"
                               << "tobirako.ini";
}

void TestFunc::withExtension()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // The leading colons are needed: inside this class the bare name means the test method, not
    // the function under test. The extension is passed with its dot.
    QCOMPARE(::withExtension(path, QStringLiteral(".ini")), expected);
}

void TestFunc::mailMessage_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("encodedAddress");

    // Wrapped in QByteArray to fit the column's type, since Qt Test stores a bare string literal
    // as a QString.
    QTest::newRow("plain") << "tobirako@example.org" << QByteArray("tobirako@example.org");
    QTest::newRow("with a plus and a dot")
        << "sensei+class.3@example.org" << QByteArray("sensei+class.3@example.org");
    // Each of the two characters is three bytes in UTF-8, so 先生 becomes six escapes; the @ stays
    // readable, as do the plus and the dot in the row before.
    QTest::newRow("Japanese name")
        << "先生@example.org" << QByteArray("%E5%85%88%E7%94%9F@example.org");
}

// The whole text is the head and the three fields, nothing added; handed to the desktop it is
// UTF-8 and percent-encoded, blanks and all.
void TestFunc::mailMessage()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, encodedAddress);
    // The head carries the question mark already, so the fields can follow it directly.
    const QString head = QStringLiteral("mailto:") + address + u'?';
    QCOMPARE(mailText(head), head + QStringLiteral("cc= &subject=『トビラコ』について&body= &"));
    const QByteArray subject =
        QString(QStringLiteral("『トビラコ』について")).toUtf8().toPercentEncoding();
    // The blanks after cc= and body= become %20, while the = and & that separate the fields stay
    // as they are, including the last &.
    QCOMPARE(mailUrl(head).toEncoded(),
             "mailto:" + encodedAddress + "?cc=%20&subject=" + subject + "&body=%20&");
}

void TestFunc::placeholderRemoval_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("withoutIt");
    QTest::addColumn<QString>("fallback"); // with "https://example.org/" appended

    // The placeholder goes together with its quotes and the blank in front of it, so no blank is
    // left at the end.
    QTest::newRow("quoted at the end") << R"("C:\Browser\browse.exe" "%1")"
                                       << R"("C:\Browser\browse.exe")"
                                       << R"("C:\Browser\browse.exe" https://example.org/)";
    QTest::newRow("bare at the end") << "browse %1"
                                     << "browse"
                                     << "browse https://example.org/";
    // Just the blank in front is taken; the one behind stays and separates -new from -x.
    QTest::newRow("quoted in the middle") << R"(browse -new "%1" -x)"
                                          << "browse -new -x"
                                          << "browse -new -x https://example.org/";
    // The quoted form is looked for first, wherever it stands, and one removal is all that
    // happens, so the bare %1 stays.
    QTest::newRow("quoted comes before bare") << R"(browse %1 "%1")"
                                              << "browse %1"
                                              << "browse %1 https://example.org/";
    QTest::newRow("without placeholder") << "browse --window"
                                         << "browse --window"
                                         << "browse --window https://example.org/";
    // Without a blank in front, %1 isn't removed. The address is still added at the end.
    QTest::newRow("bare at the start") << "%1 browse"
                                       << "%1 browse"
                                       << "%1 browse https://example.org/";
    QTest::newRow("quoted at the start") << R"("%1")"
                                         << R"("%1")"
                                         << R"("%1" https://example.org/)";
    QTest::newRow("only the first") << "browse %1 %1"
                                    << "browse %1"
                                    << "browse %1 https://example.org/";
}

void TestFunc::placeholderRemoval()
{
    QFETCH(QString, command);
    QFETCH(QString, withoutIt);
    QFETCH(QString, fallback);
    QCOMPARE(withoutPlaceholder(command), withoutIt);
    // The fallback is the shortened command, a blank and the address, also when there was nothing
    // to remove.
    QCOMPARE(fallbackCommandLine(command, QStringLiteral("https://example.org/")), fallback);
}

void TestFunc::desktopEntryCommand_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("commandLine");

    QTest::newRow("url code") << "[Desktop Entry]\nName=Browser\nExec=/usr/bin/browse %u\n"
                              << "/usr/bin/browse %1";
    // %% becomes a single percent sign and %i disappears, but the blanks on both sides of %i stay,
    // hence the two in the result.
    QTest::newRow("several urls, icon, escaped percent")
        << "[Desktop Entry]\nExec=browse --size=100%% %i %U\n"
        << "browse --size=100%  %1";
    // The first code turns into %1 and the second is dropped, which leaves the blank before it at
    // the end.
    QTest::newRow("first file code only") << "[Desktop Entry]\nExec=browse %f %F\n"
                                          << "browse %1 ";
    // The Exec of the earlier group must be passed over, and TryExec must not be taken for Exec
    // although it ends in the same letters.
    QTest::newRow("other groups ignored")
        << "[Desktop Action new]\nExec=browse --new %u\n[Desktop Entry]\nTryExec=browse\n"
           "Exec=browse %u\n"
        << "browse %1";
    // An entry with no Exec gives an empty command line, not an error.
    QTest::newRow("no Exec") << "[Desktop Entry]\nName=Browser\n"
                             << "";
}

// The desktop's default program for web pages, as a command line the placeholder rule reads.
void TestFunc::desktopEntryCommand()
{
    QFETCH(QString, entry);
    QFETCH(QString, commandLine);
    QCOMPARE(execAsCommandLine(desktopEntryExec(entry)), commandLine);
}

// The guiless form makes a QCoreApplication, so these tests run without a display; the text and
// address classes used here need no more.
QTEST_GUILESS_MAIN(TestFunc)
#include "tst_func.moc"
