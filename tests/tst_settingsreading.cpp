/*
 * Checks how a settings file's bytes become a Settings value. The tests write a file in Shift_JIS,
 * read it with readSettings and compare the outcome with the starting defaults, changed only where
 * the file held a usable value. Below that, ProfileFile is tested by itself for finding sections
 * and keys and for refusing what is no ordinary file. The rule throughout is that a missing or
 * unusable value gives its own default and does not spoil the values around it. The big table
 * reuses one path in a shared temporary folder, so each row first removes what the row before it
 * left.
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

// The settings file read: every key with its default, the styles, the profile's names and
// values, and what is no settings file at all.
class TestSettingsReading : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readsSettings_data();
    void readsSettings();
    void readsStylesAsAWhole();
    void profileNamesAndValues_data();
    void profileNamesAndValues();
    void garbageAndHugeValuesGiveDefaults();
    void onlyARegularFileOfAProfilesSizeIsRead_data();
    void onlyARegularFileOfAProfilesSizeIsRead();

private:
    // Lives as long as the test object, so files made through pathIn() stay there from one data
    // row to the next.
    QTemporaryDir temporary;
    QString pathIn(const QString& name) const { return temporary.filePath(name); }
};

// Runs before each data row, so values that would make Qt complain are covered too. A point size
// of 0, for example, passed on to QFont would give a warning and fail its row.
void TestSettingsReading::init()
{
    // The program prints nothing: a font or file warning on the terminal is a fault too.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
}

void TestSettingsReading::readsSettings_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Settings>("expected");

    // 3003 characters, well over the longest value that is read.
    const QString longName = QStringLiteral("/d/") + QString(3000, u'a');

    QTest::newRow("no file") << false << QString() << startDefaults();
    QTest::newRow("empty file") << true << QString() << startDefaults();
    // Colours are decimal numbers with red in the lowest byte: 255 is 0x0000FF and gives red,
    // 16711680 is 0xFF0000 and gives blue. The roster folder has no key of its own but is taken
    // from FileName up to and including the last slash.
    QTest::newRow("every key") << true
                               << QStringLiteral(
                                      "[Window]\r\nLeft=10\r\nTop=-20\r\nHeight=500\r\n"
                                      "[Data]\r\nFileName=/home/先生/組.dat\r\n連続=1\r\n"
                                      "[Tab]\r\nPage=2\r\n"
                                      "[Font]\r\nBack=255\r\nColor=16711680\r\n"
                                      "Name=IPAGothic\r\nSize=36\r\nBold=1\r\n"
                                      "Italic=1\r\nUnder=1\r\nStrike=1\r\n")
                               << startDefaultsWith([](Settings& s) {
                                      s.windowLeft = 10;
                                      s.windowTop = -20;
                                      s.windowHeight = 500;
                                      s.rosterFile = QStringLiteral("/home/先生/組.dat");
                                      s.rosterFolder = QStringLiteral("/home/先生/");
                                      s.continuousNumbering = true;
                                      s.shownPage = 2;
                                      s.boardColor = Qt::red;
                                      s.boardFont.color = Qt::blue;
                                      s.boardFont.font.setFamily(QStringLiteral("IPAGothic"));
                                      s.boardFont.font.setPointSize(36);
                                      s.boardFont.font.setBold(true);
                                      s.boardFont.font.setItalic(true);
                                      s.boardFont.font.setUnderline(true);
                                      s.boardFont.font.setStrikeOut(true);
                                  });
    QTest::newRow("LF line ends") << true << QStringLiteral("[Window]\nLeft=10\n[Tab]\nPage=3\n")
                                  << startDefaultsWith([](Settings& s) {
                                         s.windowLeft = 10;
                                         s.shownPage = 3;
                                     });
    // 0x190 is 1 * 256 + 9 * 16 = 400.
    QTest::newRow("hexadecimal 0x") << true << QStringLiteral("[Window]\r\nHeight=0x190\r\n")
                                    << startDefaultsWith([](Settings& s) { s.windowHeight = 400; });
    // Both spellings of the prefix and both cases of the digits count: 0X1f is 31 and $1A is 26.
    // $190 is 400 again, but the expected settings do not set the height, so the row relies on 400
    // being the starting height.
    QTest::newRow("hexadecimal 0X and $")
        << true << QStringLiteral("[Window]\r\nLeft=0X1f\r\nTop=$1A\r\nHeight=$190\r\n")
        << startDefaultsWith([](Settings& s) {
               s.windowLeft = 31;
               s.windowTop = 26;
           });
    // Ten digits are more than 32 bits need, but leading zeros add nothing, so the value is 16 and
    // not an overflow.
    QTest::newRow("hexadecimal with leading zeros")
        << true << QStringLiteral("[Window]\r\nLeft=$0000000010\r\n")
        << startDefaultsWith([](Settings& s) { s.windowLeft = 16; });
    // Eight hexadecimal digits are taken as the bits of a signed 32-bit number, so values from
    // $80000000 up come out negative.
    QTest::newRow("hexadecimal all ones is -1")
        << true << QStringLiteral("[Window]\r\nLeft=$FFFFFFFF\r\n")
        << startDefaultsWith([](Settings& s) { s.windowLeft = -1; });
    QTest::newRow("0x alone") << true << QStringLiteral("[Window]\r\nHeight=0x\r\n")
                              << startDefaults();
    QTest::newRow("$ alone") << true << QStringLiteral("[Window]\r\nHeight=$\r\n")
                             << startDefaults();
    // A sign is allowed before decimal digits only, as the row with +7 and -5 shows.
    QTest::newRow("sign before hexadecimal")
        << true << QStringLiteral("[Window]\r\nLeft=-$10\r\nTop=-0x10\r\n") << startDefaults();
    // The whole value has to be a number. Reading the digits up to the first letter would give 300
    // and 12 here.
    QTest::newRow("trailing text")
        << true << QStringLiteral("[Window]\r\nHeight=300px\r\nTop=12px\r\n") << startDefaults();
    QTest::newRow("not a number") << true
                                  << QStringLiteral("[Window]\r\nLeft=abc\r\n[Tab]\r\nPage=x\r\n")
                                  << startDefaults();
    QTest::newRow("decimal fraction")
        << true << QStringLiteral("[Window]\r\nHeight=300.0\r\n") << startDefaults();
    QTest::newRow("empty values") << true
                                  << QStringLiteral("[Window]\r\nHeight=\r\n[Tab]\r\nPage=\r\n")
                                  << startDefaults();
    QTest::newRow("signs") << true << QStringLiteral("[Window]\r\nLeft=+7\r\nTop=-5\r\n")
                           << startDefaultsWith([](Settings& s) {
                                  s.windowLeft = 7;
                                  s.windowTop = -5;
                              });
    QTest::newRow("32-bit limits")
        << true << QStringLiteral("[Window]\r\nLeft=-2147483648\r\nTop=2147483647\r\n")
        << startDefaultsWith([](Settings& s) {
               s.windowLeft = -2147483648;
               s.windowTop = 2147483647;
           });
    // Each value lies just outside the range and gives the default, neither wrapped nor clipped.
    // Cutting $100000001 to 32 bits would give 1.
    QTest::newRow("beyond 32 bits")
        << true
        << QStringLiteral("[Window]\r\nHeight=2147483648\r\nLeft=-2147483649\r\nTop=$100000001\r\n")
        << startDefaults();
    // Switches are read as numbers, and one that is not zero means on. Words such as yes or true
    // are no numbers and leave the default, as the next row shows.
    QTest::newRow("Bold 2 is true")
        << true << QStringLiteral("[Font]\r\nBold=2\r\n")
        << startDefaultsWith([](Settings& s) { s.boardFont.font.setBold(true); });
    QTest::newRow("Bold yes is the default")
        << true << QStringLiteral("[Font]\r\nBold=yes\r\n[Data]\r\n連続=true\r\n")
        << startDefaults();
    // Letter case is ignored in section and key names, while the value keeps its own: the family
    // stays IPAGothic.
    QTest::newRow("names in other letter case")
        << true
        << QStringLiteral("[window]\r\nleft=5\r\nHEIGHT=500\r\n[FONT]\r\nnAmE=IPAGothic\r\n")
        << startDefaultsWith([](Settings& s) {
               s.windowLeft = 5;
               s.windowHeight = 500;
               s.boardFont.font.setFamily(QStringLiteral("IPAGothic"));
           });
    // Blanks and tabs are dropped at both ends of a section name, a key and a value, but those
    // inside a value stay, as paths may contain them.
    QTest::newRow("blanks around names and values")
        << true
        << QStringLiteral("[ Window ]\r\n  Left =  5 \t\r\n[Data]\r\nFileName = /a b/c d.dat  \r\n")
        << startDefaultsWith([](Settings& s) {
               s.windowLeft = 5;
               s.rosterFile = QStringLiteral("/a b/c d.dat");
               s.rosterFolder = QStringLiteral("/a b/");
           });
    // Only the first = separates the key from the value, so later ones belong to the value.
    QTest::newRow("value after the first =")
        << true << QStringLiteral("[Font]\r\nName=a=b\r\n") << startDefaultsWith([](Settings& s) {
               s.boardFont.font.setFamily(QStringLiteral("a=b"));
           });
    // An empty name counts as no name, so the file and the folder both keep their defaults.
    QTest::newRow("empty file name")
        << true << QStringLiteral("[Data]\r\nFileName=\r\n") << startDefaults();
    // With no slash in the name the folder becomes "/", not an empty string and not the default
    // folder.
    QTest::newRow("file name without a folder")
        << true << QStringLiteral("[Data]\r\nFileName=組.dat\r\n")
        << startDefaultsWith([](Settings& s) {
               s.rosterFile = QStringLiteral("組.dat");
               s.rosterFolder = QStringLiteral("/");
           });
    // Of the 3003 characters the first 2047 are kept: "/d/" and 2044 times the letter a. The value
    // is shortened, not refused, and the folder still comes out whole.
    QTest::newRow("value cut after 2047 characters")
        << true << QStringLiteral("[Data]\r\nFileName=") + longName + QStringLiteral("\r\n")
        << startDefaultsWith([&](Settings& s) {
               s.rosterFile = longName.left(2047);
               s.rosterFolder = QStringLiteral("/d/");
           });
    // Makes the expected settings for the rows that differ only in FileName. The folder is given
    // separately so that each row spells out what should be derived.
    auto fileNamed = [](const QString& name, const QString& folder) {
        return startDefaultsWith([=](Settings& s) {
            s.rosterFile = name;
            s.rosterFolder = folder;
        });
    };
    // Shift_JIS has no emoji, so a name holding one can stand in the file only as a URL whose
    // escapes are UTF-8 bytes: %E5%B9%B4 is 年 and the four bytes after it are the emoji.
    QTest::newRow("file URL")
        << true
        << QStringLiteral("[Data]\r\nFileName=file:///home/t/2%E5%B9%B4%F0%9F%98%80.dat\r\n")
        << fileNamed(QStringLiteral("/home/t/2年😀.dat"), QStringLiteral("/home/t/"));
    // Escapes are decoded only in a file URL. In a plain path %20 is part of the name, and
    // decoding it would point to another file.
    QTest::newRow("percent sign in a plain name")
        << true << QStringLiteral("[Data]\r\nFileName=/home/t/a%20b.dat\r\n")
        << fileNamed(QStringLiteral("/home/t/a%20b.dat"), QStringLiteral("/home/t/"));
    // %ZZ is no hexadecimal byte, so the URL cannot be decoded. The text is then kept unchanged as
    // the name, and its folder is again what stands before the last slash.
    QTest::newRow("file URL with a broken escape reads as it stands")
        << true << QStringLiteral("[Data]\r\nFileName=file:///home/t/%ZZ.dat\r\n")
        << fileNamed(QStringLiteral("file:///home/t/%ZZ.dat"), QStringLiteral("file:///home/t/"));
    // The escape is well formed here, but the byte FF occurs nowhere in UTF-8. Decoding it anyway
    // would put a replacement character into the name.
    QTest::newRow("file URL of no UTF-8 reads as it stands")
        << true << QStringLiteral("[Data]\r\nFileName=file:///home/t/%FF.dat\r\n")
        << fileNamed(QStringLiteral("file:///home/t/%FF.dat"), QStringLiteral("file:///home/t/"));
    // The first section of a name and the first key in it count. The second [Window] is not joined
    // to the first, so Top=4 is not found and the top keeps its default.
    QTest::newRow("first of two sections and keys")
        << true << QStringLiteral("[Window]\r\nLeft=1\r\nLeft=2\r\n[Window]\r\nLeft=3\r\nTop=4\r\n")
        << startDefaultsWith([](Settings& s) { s.windowLeft = 1; });
    QTest::newRow("keys outside their section")
        << true << QStringLiteral("Left=9\r\n[Tab]\r\nTop=9\r\nHeight=9\r\n") << startDefaults();
    QTest::newRow("board screen and rounds")
        << true << QStringLiteral("[Board]\r\nScreen=HDMI-1\r\n[Draw]\r\nRound=1\r\n")
        << startDefaultsWith([](Settings& s) {
               s.boardScreen = QStringLiteral("HDMI-1");
               s.roundsWithoutRepeats = true;
           });
    QTest::newRow("rounds not a number")
        << true << QStringLiteral("[Draw]\r\nRound=yes\r\n") << startDefaults();
    // Zero is a valid number, so the reader has to check the range as well: a font needs a size
    // above zero.
    QTest::newRow("point size not above zero")
        << true << QStringLiteral("[Font]\r\nSize=0\r\n") << startDefaults();
}

void TestSettingsReading::readsSettings()
{
    QFETCH(bool, fileExists);
    QFETCH(QString, text);
    QFETCH(Settings, expected);

    const QString path = pathIn(QStringLiteral("read.ini"));
    // The row before may have left its file here, and the row without a file needs the path to be
    // free.
    QFile::remove(path);
    if (fileExists)
        QVERIFY(writeFile(path, sjis(text)));

    const Settings actual = readSettings(path, defaultFolder);
    // The message shows both settings in full, because a bare failed comparison would not tell
    // which value differs.
    QVERIFY2(actual == expected,
             qPrintable(describe(actual) + "\nexpected\n" + describe(expected)));
}

void TestSettingsReading::readsStylesAsAWhole()
{
    const QString path = pathIn(QStringLiteral("styles.ini"));
    // Only one of the style keys is there. It has to take effect without the others, and must not
    // switch them on.
    QVERIFY(writeFile(path, "[Font]\r\nItalic=1\r\n"));

    const Settings settings = readSettings(path, defaultFolder);

    QVERIFY(settings.boardFont.font.italic());
    QVERIFY(!settings.boardFont.font.bold()); // a missing key gives its default
    QVERIFY(!settings.boardFont.font.underline());
    QCOMPARE(settings.windowLeft, 0);
}

void TestSettingsReading::profileNamesAndValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // The key with full-width letters and the empty Key are there for the rows below that look for
    // them. The first row asks for "data" although the file says [Data], so it also checks that
    // case is ignored in section names.
    const QString file = QStringLiteral("[Data]\r\n連続=1\r\nＳＩＺＥ=2\r\nKey=\r\n");
    QTest::newRow("kanji key") << file << "data"
                               << "連続"
                               << "1";
    QTest::newRow("other kanji") << file << "Data"
                                 << "連結"
                                 << "missing";
    // Only ASCII letters match in either case. Full-width ones have to be written exactly as in
    // the file, as the next row does.
    QTest::newRow("full-width letters do not fold") << file << "Data"
                                                    << "ｓｉｚｅ"
                                                    << "missing";
    QTest::newRow("full-width letters match exactly") << file << "Data"
                                                      << "ＳＩＺＥ"
                                                      << "2";
    // The key exists, so its empty text is returned and not the fallback. Turning an empty number
    // into a default happens later, in readSettings.
    QTest::newRow("empty value is not missing") << file << "Data"
                                                << "key"
                                                << "";
    QTest::newRow("missing section") << file << "Font"
                                     << "Key"
                                     << "missing";
    QTest::newRow("section without closing bracket")
        << QStringLiteral("[Data\r\nKey=1\r\n") << "Data"
        << "Key"
        << "1";
    QTest::newRow("comment lines are not keys")
        << QStringLiteral("[Data]\r\n; Key\r\nKey=1\r\n") << "Data"
        << "Key"
        << "1";
}

void TestSettingsReading::profileNamesAndValues()
{
    QFETCH(QString, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    const ProfileFile file = ProfileFile::fromBytes(sjis(text));
    // "missing" is the fallback given to readString, so a row expecting it says that the section
    // or the key was not found.
    QCOMPARE(file.readString(section, key, QStringLiteral("missing")), expected);
}

// Binary garbage around the keys and a value of 100,000 characters: what does not read gives
// its default and what does reads.
void TestSettingsReading::garbageAndHugeValuesGiveDefaults()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tobirako.ini"));
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    QRandomGenerator random(2026);
    QByteArray garbage(200000, '\0');
    for (char& byte : garbage)
        byte = char(random.bounded(256));
    // The line end after the garbage lets [Window] start a line of its own. The long Left value is
    // made of digits but far beyond 32 bits, even when cut to 2047 characters, and Page is no
    // number. Top stands between them to show that reading finds its way again after an overlong
    // line.
    const QByteArray file = garbage + "\r\n[Window]\r\nLeft=" + QByteArray(100000, '7') +
                            "\r\nTop=120\r\n[Tab]\r\nPage=" + QByteArray(100000, 'x') + "\r\n" +
                            garbage;
    QVERIFY(writeFile(path, file));
    const Settings read = readSettings(path, dir.path() + u'/');
    // A file that does not exist gives the plain defaults. The folder has to be the same as above,
    // so that defaults depending on it agree.
    const Settings defaults =
        readSettings(dir.filePath(QStringLiteral("none.ini")), dir.path() + u'/');
    QCOMPARE(read.windowLeft, defaults.windowLeft);
    QCOMPARE(read.windowTop, 120);
    QCOMPARE(read.shownPage, defaults.shownPage);
    QCOMPARE(read.rosterFile, defaults.rosterFile);

    // Written back, the file stays readable.
    QVERIFY(writeSettings(path, read));
    // Writing had to cope with the garbage as well, and Top must still be found after it.
    QCOMPARE(readSettings(path, dir.path() + u'/').windowTop, 120);
}

// A named pipe would keep the program from ever showing its window (and from ever closing), a
// device would give bytes until the memory runs out: they read as no settings at all, and
// closing leaves them as they are, as it does a file larger than any profile.
void TestSettingsReading::onlyARegularFileOfAProfilesSizeIsRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("link to a named pipe") << "link to fifo";
    QTest::newRow("link to an endless device") << "link to /dev/zero";
    QTest::newRow("larger than a profile") << "large";
}

void TestSettingsReading::onlyARegularFileOfAProfilesSizeIsRead()
{
    QFETCH(QString, kind);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tobirako.ini"));
    const QString fifo = folder.filePath(QStringLiteral("pipe"));
    QByteArray large;
    // A pipe without a writer blocks whoever opens it for reading in the usual way, so a reader
    // that does not look at the kind of file first would hang here and not just fail.
    if (kind == u"fifo") {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == u"link to fifo") {
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // The link stands where the settings file is expected, so the check has to follow it to
        // the pipe at its end.
        QVERIFY(QFile::link(fifo, path));
    } else if (kind == u"link to /dev/zero") {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else {
        // The filler alone has the largest size allowed, so the text around it takes the file over
        // the limit. Left=5 stands at the very start: reading just the first part of the file
        // would find it, and the comparison with the defaults would fail.
        large = "[Window]\r\nLeft=5\r\n;" + QByteArray(ProfileFile::maxFileSize, 'x') + "\r\n";
        QVERIFY(writeFile(path, large));
    }
    const QFileInfo before(path);

    ProfileFile file;
    // The result is Unreadable, and readSettings then gives the same as for an empty file. Nothing
    // of the contents may get through.
    QCOMPARE(file.load(path), ProfileFile::LoadResult::Unreadable);
    QCOMPARE(readSettings(path, defaultFolder), startDefaults());

    Settings changed = startDefaults();
    changed.windowLeft = 99;
    // Writing must report failure. Going ahead would replace the link or the pipe, or lose what
    // the large file holds.
    QVERIFY(!writeSettings(path, changed));
    const QFileInfo after(path);
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.symLinkTarget(), before.symLinkTarget());
    QCOMPARE(after.isFile(), before.isFile());
    // Only the large file is read back. Doing the same with a pipe would wait for ever, and the
    // endless device would never come to an end.
    if (!large.isEmpty())
        QCOMPARE(readFile(path), large);
    // Counts what is in the folder, so that a temporary file left by the refused write is noticed.
    // QDir leaves out pipes unless System is given. The case of the link to a pipe has two
    // entries, the pipe and the link, while /dev/zero lies outside the folder.
    QCOMPARE(QDir(folder.path())
                 .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
                 .size(),
             kind == u"link to fifo" ? 2 : 1);
}

// No GUI application is set up, so the fonts in Settings are only compared as values here and
// nothing is drawn.
QTEST_GUILESS_MAIN(TestSettingsReading)
#include "tst_settingsreading.moc"
