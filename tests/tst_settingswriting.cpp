/*
 * Checks the bytes that writing settings leaves on disk and what reading them gives back. The
 * placement rows work in memory on a ProfileFile: bytes in, one key written, bytes out. The later
 * tests go through writeSettings, starting from startDefaults and changing the fields they are
 * about, then look at the file's bytes, read it again with readSettings, or both. Tests that need
 * an older file write it first, because old lines decide where new ones go. The last three make
 * the write fail and check that what stood there before is still there.
 */
#include "settingssupport.h"
#include "testfiles.h"

#include "core/settings/SettingsFile.h"
#include "core/system/Paths.h"
#include "core/text/ShiftJis.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>

#include <sys/stat.h>

// The settings file written back: each key in its place, what the file cannot hold, and a
// write that fails.
class TestSettingsWriting : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writesKeysInPlace_data();
    void writesKeysInPlace();
    void freshFileBytes();
    void keepsWhatItDoesNotKnow();
    void valuesTheFileCannotHold_data();
    void valuesTheFileCannotHold();
    void fileNameBeyondAValueIsForgotten_data();
    void fileNameBeyondAValueIsForgotten();
    void faceNameTheFileCannotHoldKeepsTheOldOne();
    void failedWriteLeavesOldFile();
    void unwritablePlaceGivesFalse();
    void unreadableFileIsNotOverwritten();

private:
    // One folder for the whole run: the tests share one object of this class, so files left by one
    // test are still there in the next. A new test needs a file name that no other test uses, or
    // has to remove the file first.
    QTemporaryDir temporary;
    QString pathIn(const QString& name) const { return temporary.filePath(name); }
};

// Qt Test runs init before each test and each data row, and forgets this setting after each of
// them, so it has to be renewed here. The pattern matches a single character, so a warning with
// any text in it fails the test.
void TestSettingsWriting::init()
{
    // The program prints nothing: a font or file warning on the terminal is a fault too.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
}

void TestSettingsWriting::writesKeysInPlace_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("after");

    // Section and key are found without regard to case, and the blanks round the key do not count,
    // so "K = old " is the line for k. The line is written anew in the caller's spelling, while
    // the header stays as it was.
    QTest::newRow("replaced in place") << QByteArray("[A]\r\nx=1\r\nK = old \r\ny=2\r\n") << "a"
                                       << "k" << QByteArray("[A]\r\nx=1\r\nk=V\r\ny=2\r\n");
    QTest::newRow("only the first of two keys") << QByteArray("[A]\r\nK=1\r\nK=2\r\n") << "A"
                                                << "K" << QByteArray("[A]\r\nK=V\r\nK=2\r\n");
    // The new key goes right behind the last key and not before the next header, so the blank
    // lines still part [A] from [B].
    QTest::newRow("new key after the last key, before blank lines")
        << QByteArray("[A]\r\nx=1\r\n\r\n\r\n[B]\r\ny=2\r\n") << "A"
        << "K" << QByteArray("[A]\r\nx=1\r\nK=V\r\n\r\n\r\n[B]\r\ny=2\r\n");
    QTest::newRow("new key after the last key, before a comment")
        << QByteArray("[A]\r\nx=1\r\n; note\r\n") << "A"
        << "K" << QByteArray("[A]\r\nx=1\r\nK=V\r\n; note\r\n");
    QTest::newRow("new key in an empty section") << QByteArray("[A]\r\n\r\n[B]\r\n") << "A"
                                                 << "K" << QByteArray("[A]\r\nK=V\r\n\r\n[B]\r\n");
    // One blank line is put before a new section. The next two rows are the cases that add none:
    // the file already ends in a blank line, or is empty.
    QTest::newRow("new section at the end")
        << QByteArray("[A]\r\nx=1\r\n") << "B"
        << "K" << QByteArray("[A]\r\nx=1\r\n\r\n[B]\r\nK=V\r\n");
    QTest::newRow("new section after a blank line")
        << QByteArray("[A]\r\nx=1\r\n\r\n") << "B"
        << "K" << QByteArray("[A]\r\nx=1\r\n\r\n[B]\r\nK=V\r\n");
    QTest::newRow("new section into an empty file") << QByteArray() << "B"
                                                    << "K" << QByteArray("[B]\r\nK=V\r\n");
    // The missing line end has to be added first, or the result would be the single line x=1K=V.
    QTest::newRow("last line without line end") << QByteArray("[A]\r\nx=1") << "A"
                                                << "K" << QByteArray("[A]\r\nx=1\r\nK=V\r\n");
    // The header line changes too: line ends are made alike in the whole file, not just in the
    // line written.
    QTest::newRow("LF lines come back as CR LF") << QByteArray("[A]\nx=1\n") << "A"
                                                 << "x" << QByteArray("[A]\r\nx=V\r\n");
    // 0x81 opens a two-byte character that 0x20 cannot complete, and 0xFF opens none. Decoding and
    // encoding this comment again would alter it, so an untouched line has to keep its raw bytes.
    QTest::newRow("bytes that are not Shift-JIS kept as they were")
        << QByteArray("; \x81\x20\xff\r\n[A]\r\n") << "A"
        << "K" << QByteArray("; \x81\x20\xff\r\n[A]\r\nK=V\r\n");
}

void TestSettingsWriting::writesKeysInPlace()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QByteArray, after);

    ProfileFile file = ProfileFile::fromBytes(before);
    QVERIFY(file.writeString(section, key, QStringLiteral("V")));
    QCOMPARE(file.toBytes(), after);
}

void TestSettingsWriting::freshFileBytes()
{
    Settings settings = startDefaults();
    settings.windowLeft = 12;
    settings.windowTop = -3;
    settings.windowHeight = 500;
    // Shift-JIS has each character of this path, so it is written as it stands and not as a file
    // URL.
    settings.rosterFile = QStringLiteral("/home/先生/クラス.dat");
    settings.rosterFolder = QStringLiteral("/home/先生/");
    settings.shownPage = 2;
    settings.boardColor = Qt::red;
    settings.continuousNumbering = true;
    settings.boardFont.color = Qt::blue;
    settings.boardFont.font.setPointSize(36);
    settings.boardFont.font.setBold(true);
    settings.boardFont.font.setUnderline(true);

    const QString path = pathIn(QStringLiteral("fresh.ini"));
    // The file has to be missing, or its old lines would decide the order of the keys.
    QFile::remove(path);
    QVERIFY(writeSettings(path, settings));

    // A colour is one decimal number with red in the lowest byte: red is 255 and blue is 255 *
    // 65536 = 16711680. With no old file to follow, sections and keys stand in the order in which
    // they are written.
    const QByteArray expected =
        sjis(QStringLiteral("[Window]\r\nLeft=12\r\nTop=-3\r\nHeight=500\r\n"
                            "\r\n"
                            "[Data]\r\nFileName=/home/先生/クラス.dat\r\n"
                            "連続=1\r\n"
                            "\r\n"
                            "[Tab]\r\nPage=2\r\n"
                            "\r\n"
                            "[Font]\r\nBack=255\r\nColor=16711680\r\n"
                            "Name=ＭＳ Ｐゴシック\r\nSize=36\r\nBold=1\r\n"
                            "Italic=0\r\nUnder=1\r\nStrike=0\r\n"));
    const QByteArray written = readFile(path);
    QCOMPARE(written, expected);
    QVERIFY(written.contains("\r\n\x98\x41\x91\xb1=1\r\n")); // the key in Shift-JIS

    // Comparing the whole object catches a field that is written but not read back, or read in
    // another form.
    const Settings readBack = readSettings(path, defaultFolder);
    QVERIFY2(readBack == settings, qPrintable(describe(readBack)));

    // The options of the draw are written once chosen, and kept when turned off again.
    settings.roundsWithoutRepeats = true;
    settings.boardScreen = QStringLiteral("HDMI-1");
    QVERIFY(writeSettings(path, settings));
    // Both options are back at the values that the first write left out. Now their keys stand in
    // the file, so they have to be written over; otherwise the old choices would come back at the
    // next read.
    settings.roundsWithoutRepeats = false;
    settings.boardScreen.clear();
    QVERIFY(writeSettings(path, settings));
    // The first text still stands unchanged in front, so writing again replaced lines in place and
    // doubled nothing.
    QCOMPARE(readFile(path), expected + sjis(QStringLiteral("\r\n[Board]\r\nScreen=\r\n"
                                                            "\r\n[Draw]\r\nRound=0\r\n")));
}

void TestSettingsWriting::keepsWhatItDoesNotKnow()
{
    const QString path = pathIn(QStringLiteral("known.ini"));
    // Width, [Extra] and the comments are lines that writeSettings does not write itself. The file
    // also spells a header and a key in its own way and ends in a blank line.
    QVERIFY(writeFile(path, sjis(QStringLiteral("; トビラコの設定\r\n"
                                                "\r\n"
                                                "[window]\r\n"
                                                "left = 5\r\n"
                                                "Width=999\r\n"
                                                "\r\n"
                                                "[Extra]\r\n"
                                                "Key=value\r\n"
                                                "\r\n"
                                                "[Font]\r\n"
                                                "Name=IPAGothic\r\n"
                                                "; 背景\r\n"
                                                "Back=0\r\n"
                                                "\r\n"))));

    Settings settings = startDefaults();
    settings.windowLeft = 10;
    settings.rosterFile = QStringLiteral("/d/a.dat");
    settings.shownPage = 0;
    QVERIFY(writeSettings(path, settings));

    // Left takes the place of "left = 5", while Top and Height go behind Width, the last key
    // there. Back stays under its comment and the missing font keys follow it. [Data] and [Tab]
    // are new and go to the end; the blank line that closed the old file serves before [Data].
    // White is 255 + 255 * 256 + 255 * 65536 = 16777215.
    QCOMPARE(readFile(path), sjis(QStringLiteral("; トビラコの設定\r\n"
                                                 "\r\n"
                                                 "[window]\r\n"
                                                 "Left=10\r\n"
                                                 "Width=999\r\n"
                                                 "Top=0\r\n"
                                                 "Height=400\r\n"
                                                 "\r\n"
                                                 "[Extra]\r\n"
                                                 "Key=value\r\n"
                                                 "\r\n"
                                                 "[Font]\r\n"
                                                 "Name=ＭＳ Ｐゴシック\r\n"
                                                 "; 背景\r\n"
                                                 "Back=16777215\r\n"
                                                 "Color=0\r\n"
                                                 "Size=24\r\n"
                                                 "Bold=0\r\n"
                                                 "Italic=0\r\n"
                                                 "Under=0\r\n"
                                                 "Strike=0\r\n"
                                                 "\r\n"
                                                 "[Data]\r\n"
                                                 "FileName=/d/a.dat\r\n"
                                                 "連続=0\r\n"
                                                 "\r\n"
                                                 "[Tab]\r\n"
                                                 "Page=0\r\n")));
}

// A file name that the file cannot hold as it is is kept as a file URL: it reads back as the same
// name, and any program that reads URLs reads the same path from it.
void TestSettingsWriting::valuesTheFileCannotHold_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("recorded");

    // What Shift-JIS can hold stays readable, so 組 is not encoded. The emoji becomes its four
    // UTF-8 bytes, F0 9F 98 80.
    QTest::newRow("emoji") << QStringLiteral("/home/t/組😀.dat")
                           << QStringLiteral("file:///home/t/組%F0%9F%98%80.dat");
    QTest::newRow("letter outside code page 932")
        << QStringLiteral("/home/t/𠮷野.dat")
        << QStringLiteral("file:///home/t/%F0%A0%AE%B7野.dat");
    QTest::newRow("hangul") << QStringLiteral("/home/t/한국.dat")
                            << QStringLiteral("file:///home/t/%ED%95%9C%EA%B5%AD.dat");
    // A bare line break would end the value and make b.dat a line of its own.
    QTest::newRow("line break") << QStringLiteral("/home/t/a\nb.dat")
                                << QStringLiteral("file:///home/t/a%0Ab.dat");
    QTest::newRow("trailing blank")
        << QStringLiteral("/home/t/a.dat ") << QStringLiteral("file:///home/t/a.dat%20");
    QTest::newRow("leading blank")
        << QStringLiteral(" /home/t/a.dat") << QStringLiteral("file://%20/home/t/a.dat");
    // The percent sign itself has to become %25, or a name that really contains "%20" would read
    // back with a blank.
    QTest::newRow("what a URL does not take as itself")
        << QStringLiteral("/home/t/100% 😀 #1?[a].dat")
        << QStringLiteral("file:///home/t/100%25%20%F0%9F%98%80%20%231%3F%5Ba%5D.dat");
    // Written as it is, this name would be taken for a URL and read back as /home/t/a.dat. A
    // second prefix keeps the two apart.
    QTest::newRow("begins like a file URL")
        << QStringLiteral("file:///home/t/a.dat") << QStringLiteral("file://file:///home/t/a.dat");
    // Encoded this is 7 + 8 + 2000 + 12 = 2027 characters, which still fits.
    QTest::newRow("long, but fits encoded")
        << QStringLiteral("/home/t/") + QString(2000, u'a') + QStringLiteral("😀")
        << QStringLiteral("file:///home/t/") + QString(2000, u'a') + QStringLiteral("%F0%9F%98%80");
}

void TestSettingsWriting::valuesTheFileCannotHold()
{
    QFETCH(QString, fileName);
    QFETCH(QString, recorded);

    const QString path = pathIn(QStringLiteral("unheld.ini"));
    // With an old name in place, a new one that was silently refused would show up as old.dat.
    QVERIFY(writeFile(path, "[Data]\r\nFileName=/home/t/old.dat\r\n"));

    Settings settings = startDefaults();
    settings.rosterFile = fileName;
    QVERIFY(writeSettings(path, settings));

    const QByteArray written = readFile(path);
    // "[Data]" and its line end take 8 bytes, so a search from 8 finds the end of the FileName
    // line, and the first two lines are compared.
    QCOMPARE(written.left(written.indexOf("\r\n", 8)),
             sjis(QStringLiteral("[Data]\r\nFileName=") + recorded));
    const Settings read = readSettings(path, defaultFolder);
    QCOMPARE(read.rosterFile, fileName);
    // The folder comes from the decoded name up to its last slash, not from the URL text.
    QCOMPARE(read.rosterFolder, fileName.left(fileName.lastIndexOf(u'/') + 1));
    if (fileName.startsWith(u'/'))
        QCOMPARE(QUrl(recorded).toLocalFile(), fileName);
}

// Too long even as a URL, or a text that is no whole characters: written empty, so that the next
// start is untitled rather than pointing at a cut or a mangled name; the window tells the teacher.
void TestSettingsWriting::fileNameBeyondAValueIsForgotten_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("longer than a value") << QStringLiteral("/home/t/") + QString(2100, u'a');
    // As typed the name has 8 + 1900 + 40 = 1948 UTF-16 units, but an emoji takes 12 characters
    // once encoded: 7 + 8 + 1900 + 240 = 2155.
    QTest::newRow("too long once encoded")
        << QStringLiteral("/home/t/") + QString(1900, u'a') + QStringLiteral("😀").repeated(20);
    // Half of a surrogate pair has no UTF-8 form, so percent-encoding cannot carry it either.
    QTest::newRow("lone surrogate")
        << QStringLiteral("/home/t/a") + QChar(0xD800) + QStringLiteral(".dat");
}

void TestSettingsWriting::fileNameBeyondAValueIsForgotten()
{
    QFETCH(QString, fileName);

    // There is no form to record, yet writeSettings below still gives true: a name that is
    // forgotten does not count as a failed write.
    QVERIFY(!fileNameToRecord(fileName));
    const QString path = pathIn(QStringLiteral("forgotten.ini"));
    QVERIFY(writeFile(path, "[Data]\r\nFileName=/home/t/old.dat\r\n"));
    Settings settings = startDefaults();
    settings.rosterFile = fileName;
    QVERIFY(writeSettings(path, settings));
    QVERIFY(readFile(path).startsWith("[Data]\r\nFileName=\r\n"));
    QCOMPARE(readSettings(path, defaultFolder).rosterFile, defaultFolder + "新規.dat");
}

void TestSettingsWriting::faceNameTheFileCannotHoldKeepsTheOldOne()
{
    const QString path = pathIn(QStringLiteral("face.ini"));
    QVERIFY(writeFile(path, "[Font]\r\nName=IPAGothic\r\n"));

    Settings settings = startDefaults();
    // Hangul lies outside Shift-JIS. Unlike a file name, which is encoded or emptied, a face name
    // that does not fit leaves the old Name line alone, and the write still succeeds.
    settings.boardFont.font.setFamily(QStringLiteral("나눔고딕"));
    QVERIFY(writeSettings(path, settings));

    QCOMPARE(readSettings(path, defaultFolder).boardFont.font.family(), "IPAGothic");
}

void TestSettingsWriting::failedWriteLeavesOldFile()
{
    // A folder of its own, because the test ends by listing all the files in it.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tobirako.ini"));
    const QByteArray old = "[Window]\r\nLeft=1\r\n";
    QVERIFY(writeFile(path, old));

    Settings settings = startDefaults();
    settings.windowLeft = 99;
    bool written = true;
    {
        // The block keeps the limit to this one write, so the checks below run without it. The old
        // file is 18 bytes, and the full set of keys is longer than that. written starts as true,
        // so false can come from the call alone.
        const FileSizeLimit limit(old.size());
        written = writeSettings(path, settings);
    }

    QVERIFY(!written);
    QCOMPARE(readFile(path), old);
    // Hidden files are listed too, so a half-written temporary file left beside the settings would
    // be seen.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("tobirako.ini")});
}

void TestSettingsWriting::unwritablePlaceGivesFalse()
{
    // Permission bits do not stop every user; a folder that is a plain file stops them all.
    const QString notAFolder = pathIn(QStringLiteral("plain-file"));
    QVERIFY(writeFile(notAFolder, "x"));

    QVERIFY(!writeSettings(notAFolder + QStringLiteral("/tobirako.ini"), startDefaults()));
    QCOMPARE(readFile(notAFolder), QByteArray("x"));
}

void TestSettingsWriting::unreadableFileIsNotOverwritten()
{
    const QString missing = pathIn(QStringLiteral("missing.ini"));
    const QString existing = pathIn(QStringLiteral("existing.ini"));
    const QString unreadable = pathIn(QStringLiteral("folder.ini"));
    QVERIFY(writeFile(existing, "[A]\r\n"));
    QVERIFY(QDir().mkpath(unreadable));
    // Something inside the folder shows, at the end, that it was not cleared out or made anew.
    QVERIFY(writeFile(unreadable + QStringLiteral("/inside"), "x"));

    ProfileFile file;
    // Missing and unreadable are told apart because they lead to opposite results: with no file
    // writeSettings starts a fresh one, but where something stands that it could not read, it has
    // to refuse, or that content would be lost.
    QCOMPARE(file.load(missing), ProfileFile::LoadResult::Missing);
    QCOMPARE(file.load(existing), ProfileFile::LoadResult::Loaded);
    QCOMPARE(file.load(unreadable), ProfileFile::LoadResult::Unreadable);

    QVERIFY(!writeSettings(unreadable, startDefaults()));
    QVERIFY(QFileInfo(unreadable).isDir());
    QCOMPARE(readFile(unreadable + QStringLiteral("/inside")), QByteArray("x"));
}

QTEST_GUILESS_MAIN(TestSettingsWriting)
#include "tst_settingswriting.moc"
