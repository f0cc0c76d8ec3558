/*
 * Checks shell routines against the exact text they should give: paths cut and changed, the mail
 * message as text and as URL, the command line for a web browser, and the help file. Nothing is
 * mailed and no browser is started. A desktop entry is turned into a command line with %1 where
 * the address goes, and the placeholder rows fix what happens to such a line when the address is
 * appended instead. For the help file, makeHelpFile puts one kind of file into a new folder, and
 * HelpFile::read has to come back with an outcome, whatever it finds there.
 */
#include "core/shell/DesktopLinks.h"
#include "core/shell/HelpFile.h"
#include "core/system/Paths.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

// The path routines behind the window title, the document's folder and the settings file's name;
// the mail message and the web page handler's command line of the About box.
class TestShell : public QObject
{
    Q_OBJECT

private slots:
    void pathWithTrailingSlash_data();
    void pathWithTrailingSlash();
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

    void helpFileIsReadOnlyAsText_data();
    void helpFileIsReadOnlyAsText();
};

void TestShell::pathWithTrailingSlash_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    QTest::newRow("without") << "/a/b"
                             << "/a/b/";
    QTest::newRow("with") << "/a/b/"
                          << "/a/b/";
    // An empty path gives the root, so the result has its slash even when there is nothing to add
    // it to.
    QTest::newRow("empty") << ""
                           << "/";
    QTest::newRow("root") << "/"
                          << "/";
    // In Shift-JIS the second byte of 表 is the byte of a backslash; the test looks at characters.
    QTest::newRow("ends in 表") << "/home/時間表"
                                << "/home/時間表/";
}

void TestShell::pathWithTrailingSlash()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(withTrailingSlash(path), expected);
}

// The path is cut behind its last slash, and in each row folder and file name joined give the path
// again. The slash stays with the folder, so "/a.dat" has the folder "/" and a bare name has an
// empty one.
void TestShell::pathParts_data()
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
    QTest::newRow("folder only") << "/home/t/"
                                 << ""
                                 << "/home/t/";
    QTest::newRow("colon is part of the name") << "/home/t/c:d.dat"
                                               << "c:d.dat"
                                               << "/home/t/";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestShell::pathParts()
{
    QFETCH(QString, path);
    QFETCH(QString, fileName);
    QFETCH(QString, folder);
    QCOMPARE(fileNamePart(path), fileName);
    QCOMPARE(folderPart(path), folder);
}

void TestShell::withExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no extension") << "/opt/t/tobirako"
                                  << "/opt/t/tobirako.ini";
    QTest::newRow("extension replaced") << "/opt/t/tobirako.exe"
                                        << "/opt/t/tobirako.ini";
    QTest::newRow("only the last extension") << "/opt/t/tobi.rako.exe"
                                             << "/opt/t/tobi.rako.ini";
    // The dot counts in the last part of the path alone; otherwise /opt/v1.2/tobirako would become
    // /opt/v1.ini.
    QTest::newRow("dot in a folder") << "/opt/v1.2/tobirako"
                                     << "/opt/v1.2/tobirako.ini";
    // A dot that begins the name begins no extension. Taken as one, it would leave just ".ini" as
    // the name.
    QTest::newRow("hidden file") << "/opt/t/.tobirako"
                                 << "/opt/t/.tobirako.ini";
    QTest::newRow("no folder") << "tobirako"
                               << "tobirako.ini";
}

void TestShell::withExtension()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // The leading :: is needed, since inside this class the plain name means the test slot, which
    // hides the free function. The new extension is passed with its dot.
    QCOMPARE(::withExtension(path, QStringLiteral(".ini")), expected);
}

void TestShell::mailMessage_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("encodedAddress");

    QTest::newRow("plain") << "tobirako@example.org" << QByteArray("tobirako@example.org");
    QTest::newRow("with a plus and a dot")
        << "sensei+class.3@example.org" << QByteArray("sensei+class.3@example.org");
    // 先 and 生 are three UTF-8 bytes each, E5 85 88 and E7 94 9F. The @ stays bare, so the address
    // keeps its two parts.
    QTest::newRow("Japanese name")
        << "先生@example.org" << QByteArray("%E5%85%88%E7%94%9F@example.org");
}

// The whole text is the head and the three fields, nothing added; handed to the desktop it is
// UTF-8 and percent-encoded, blanks and all.
void TestShell::mailMessage()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, encodedAddress);
    // The head already ends in the question mark, so mailText has just the fields to append. The
    // single blanks in cc and body and the closing & belong to the expected text.
    const QString head = QStringLiteral("mailto:") + address + u'?';
    QCOMPARE(mailText(head), head + QStringLiteral("cc= &subject=『トビラコ』について&body= &"));
    // toPercentEncoding leaves ASCII letters, digits and - . _ ~ alone and encodes the rest, so
    // the brackets and the kana all become %XX.
    const QByteArray subject =
        QString(QStringLiteral("『トビラコ』について")).toUtf8().toPercentEncoding();
    QCOMPARE(mailUrl(head).toEncoded(),
             "mailto:" + encodedAddress + "?cc=%20&subject=" + subject + "&body=%20&");
}

void TestShell::placeholderRemoval_data()
{
    // The rows fix one rule: the first quoted "%1" goes together with the blank before it; if
    // there is none, the first bare %1 with its blank. Taking the blank along is what keeps single
    // spacing in "browse -new -x". The fallback is that result, one blank and the address, at the
    // end even when the placeholder stood in the middle.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("withoutIt");
    QTest::addColumn<QString>("fallback"); // with "https://example.org/" appended

    QTest::newRow("quoted at the end") << R"("C:\Browser\browse.exe" "%1")"
                                       << R"("C:\Browser\browse.exe")"
                                       << R"("C:\Browser\browse.exe" https://example.org/)";
    QTest::newRow("bare at the end") << "browse %1"
                                     << "browse"
                                     << "browse https://example.org/";
    QTest::newRow("quoted in the middle") << R"(browse -new "%1" -x)"
                                          << "browse -new -x"
                                          << "browse -new -x https://example.org/";
    // The quoted one goes although the bare one stands first, and the bare %1 that remains is not
    // filled in.
    QTest::newRow("quoted comes before bare") << R"(browse %1 "%1")"
                                              << "browse %1"
                                              << "browse %1 https://example.org/";
    QTest::newRow("without placeholder") << "browse --window"
                                         << "browse --window"
                                         << "browse --window https://example.org/";
    // With no blank before it the placeholder is not found, so the command stays whole.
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

void TestShell::placeholderRemoval()
{
    QFETCH(QString, command);
    QFETCH(QString, withoutIt);
    QFETCH(QString, fallback);
    QCOMPARE(withoutPlaceholder(command), withoutIt);
    QCOMPARE(fallbackCommandLine(command, QStringLiteral("https://example.org/")), fallback);
}

void TestShell::desktopEntryCommand_data()
{
    // The entry marks the place of the address with %u or %U, or with %f or %F for files. The
    // result has %1 there, which is the form the placeholder rows read.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("commandLine");

    QTest::newRow("url code") << "[Desktop Entry]\nName=Browser\nExec=/usr/bin/browse %u\n"
                              << "/usr/bin/browse %1";
    // %% becomes one percent sign and %i becomes nothing, but the blanks on both sides of %i stay,
    // hence two of them before %1.
    QTest::newRow("several urls, icon, escaped percent")
        << "[Desktop Entry]\nExec=browse --size=100%% %i %U\n"
        << "browse --size=100%  %1";
    // The first code becomes %1; the second is dropped and its blank stays at the end.
    QTest::newRow("first file code only") << "[Desktop Entry]\nExec=browse %f %F\n"
                                          << "browse %1 ";
    // Group and key both have to match in full: the action's Exec comes earlier in the text, and
    // TryExec ends in the same letters.
    QTest::newRow("other groups ignored")
        << "[Desktop Action new]\nExec=browse --new %u\n[Desktop Entry]\nTryExec=browse\n"
           "Exec=browse %u\n"
        << "browse %1";
    QTest::newRow("no Exec") << "[Desktop Entry]\nName=Browser\n"
                             << "";
}

// The desktop's default program for web pages, as a command line the placeholder rule reads.
void TestShell::desktopEntryCommand()
{
    QFETCH(QString, entry);
    QFETCH(QString, commandLine);
    QCOMPARE(execAsCommandLine(desktopEntryExec(entry)), commandLine);
}

// The slots further down may follow this line, since the class above already declares them.
QTEST_GUILESS_MAIN(TestShell)
namespace {

QByteArray randomBytes(qsizetype size)
{
    // A fixed seed gives the same bytes in each run, so a failing row can be repeated. The array
    // may start without values because the loop sets each byte, from 0 to 255.
    QRandomGenerator generator(21);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// Writes what a help file of the kind holds at path; false when it could not.
bool makeHelpFile(const QString& kind, const QByteArray& bytes, const QString& path)
{
    // Making nothing is the success here: the path has to stay free for the NotFound outcome.
    if (kind == QLatin1String("missing"))
        return true;
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path);
    // Nobody opens the writing end, so a plain blocking open for reading would wait and the test
    // would hang.
    if (kind == QLatin1String("named pipe"))
        return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    // /dev/zero gives bytes without end, so a reader that followed the link and read to the end
    // would not come back.
    if (kind == QLatin1String("link to an endless device"))
        return QFile::link(QStringLiteral("/dev/zero"), path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The cast comes before the shift because 4 << 30 does not fit into a 32-bit int. No data is
    // written, so where the file system allows holes the file takes hardly any disk.
    if (kind == QLatin1String("sparse 4 GB"))
        return file.resize(qint64(4) << 30);
    // A short write counts as a failure. The file is closed when it goes out of scope, so its
    // bytes are on disk before the help is read.
    return file.write(bytes) == bytes.size();
}

} // namespace

void TestShell::helpFileIsReadOnlyAsText_data()
{
    using Outcome = HelpFile::ReadResult::Outcome;
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("html"); // when read

    // The page holds CR, LF, a tab and a form feed: control characters that text may contain and
    // that have to come back unchanged.
    const QString page =
        QStringLiteral("<html><body><h1>トビラコ ヘルプ</h1>\r\n\t<p>表</p></body></html>\f");
    const int read = int(Outcome::Read);
    const int unreadable = int(Outcome::Unreadable);
    QTest::newRow("UTF-8 HTML") << "file" << page.toUtf8() << read << page;
    // The mark EF BB BF is dropped in reading: the html expected is the page without it.
    QTest::newRow("with a byte order mark") << "file"
                                            << "\xEF\xBB\xBF" + page.toUtf8() << read << page;
    QTest::newRow("empty") << "file" << QByteArray() << read << QString();
    // The limit itself is still allowed; this row and the next stand on its two sides.
    QByteArray largest(HelpFile::LargestSize, 'a');
    QTest::newRow("as large as a help may be") << "file" << largest << read << QString(largest);
    QTest::newRow("a byte larger") << "file" << largest + 'a' << unreadable << QString();
    QTest::newRow("20 kB of random bytes")
        << "file" << randomBytes(20 * 1024) << unreadable << QString();
    QTest::newRow("5 MB of random bytes")
        << "file" << randomBytes(5 * 1024 * 1024) << unreadable << QString();
    // The length is given because the literal would otherwise end at the NUL: 3 + 1 + 1 + 1 + 4 =
    // 10 bytes.
    QTest::newRow("a NUL") << "file" << QByteArray("<p>a\0b</p>", 10) << unreadable << QString();
    QTest::newRow("a control character")
        << "file" << QByteArray("<p>a\x1B</p>") << unreadable << QString();
    // 95 5C is 表 in Shift-JIS. In UTF-8 a byte 0x95 can only continue a character, so the text is
    // refused rather than shown mangled.
    QTest::newRow("Shift-JIS") << "file" << QByteArray("<p>\x95\x5C</p>") << unreadable
                               << QString();
    // Nineteen bytes follow 表 in the page, so dropping 20 also takes the last of its three and
    // leaves E8 A1. E3 81 then starts another three-byte character, which the end of the file cuts
    // off.
    QTest::newRow("a cut-off UTF-8 character")
        << "file" << page.toUtf8().chopped(20) + "\xE3\x81" << unreadable << QString();
    QTest::newRow("missing") << "missing" << QByteArray() << int(Outcome::NotFound) << QString();
    QTest::newRow("folder") << "folder" << QByteArray() << unreadable << QString();
    QTest::newRow("named pipe") << "named pipe" << QByteArray() << unreadable << QString();
    QTest::newRow("link to an endless device")
        << "link to an endless device" << QByteArray() << unreadable << QString();
    QTest::newRow("sparse 4 GB") << "sparse 4 GB" << QByteArray() << unreadable << QString();
}

// Only a regular file of UTF-8 text, no larger than a help can be, is read; nothing else is
// opened or waited on.
void TestShell::helpFileIsReadOnlyAsText()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(int, outcome);
    QFETCH(QString, html);
    // A new folder for each row: the missing row needs a path with nothing at it, and mkfifo and
    // link fail when the name is taken.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tobirako.hlp"));
    QVERIFY(makeHelpFile(kind, bytes, path));
    const HelpFile::ReadResult result = HelpFile::read(path);
    QCOMPARE(int(result.outcome), outcome);
    // For a refused file the text has to be empty, so no part of it reaches the caller.
    QCOMPARE(result.html, html);
}

#include "tst_shell.moc"
