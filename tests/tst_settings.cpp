/*
 * Checks how settings travel between a Shift-JIS profile file and a Settings value, and how the
 * program picks the folder for that file. Reading tests write bytes, call readSettings or
 * ProfileFile and compare the whole result with the defaults plus the expected changes; writing
 * tests compare the bytes left on disk and often read them back. The folder tests hand paths and
 * yes-or-no facts to SettingsLocation, so most of their paths need not exist. Real files go into
 * temporary folders, and a Qt warning during a test makes it fail.
 */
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

// Lets a Settings value be a column of test data, which is stored in a QVariant.
Q_DECLARE_METATYPE(Settings)

namespace {

// Ends with a slash because file names are appended to it directly. The folder is used as text and
// never has to exist.
const QString defaultFolder = QStringLiteral("/school/");

// The test sources hold their texts in Unicode; the settings file is Shift-JIS, so file contents
// pass through here on their way to disk or into a comparison.
QByteArray sjis(const QString& text)
{
    return ShiftJis::encode(text);
}

// What a start without any settings file reads.
Settings startDefaults()
{
    Settings settings;
    settings.rosterFile = defaultFolder + QStringLiteral("新規.dat");
    settings.rosterFolder = defaultFolder;
    return settings;
}

// Applies one change to the defaults. A data row thus names just the fields that differ, while the
// comparison still covers the others and catches a key that spills into the wrong field.
Settings startDefaultsWith(const std::function<void(Settings&)>& change)
{
    Settings settings = startDefaults();
    change(settings);
    return settings;
}

// Turns settings into one line for a failure message. The roster file is cut to 60 characters to
// keep the long-name rows readable, so two names that differ later look alike here although the
// comparison sees the difference.
QString describe(const Settings& s)
{
    const QFont& font = s.boardFont.font;
    return QStringLiteral("left %1 top %2 height %3 file '%4' dir '%5' page %6 back %7 "
                          "continuous %8 colour %9 face '%10' size %11 b%12 i%13 u%14 s%15")
               .arg(s.windowLeft)
               .arg(s.windowTop)
               .arg(s.windowHeight)
               .arg(s.rosterFile.left(60), s.rosterFolder)
               .arg(s.shownPage)
               .arg(s.boardColor.name())
               .arg(s.continuousNumbering)
               .arg(s.boardFont.color.name(), font.family())
               .arg(font.pointSize())
               .arg(font.bold())
               .arg(font.italic())
               .arg(font.underline())
               .arg(font.strikeOut()) +
           QStringLiteral(" screen '%1' rounds %2").arg(s.boardScreen).arg(s.roundsWithoutRepeats);
}

} // namespace

// The settings file: reading every key with its defaults, writing it back in place, and where it
// lives.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readsSettings_data();
    void readsSettings();
    void readsStylesAsAWhole();
    void profileNamesAndValues_data();
    void profileNamesAndValues();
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
    void onlyARegularFileOfAProfilesSizeIsRead_data();
    void onlyARegularFileOfAProfilesSizeIsRead();
    void folderDecision_data();
    void folderDecision();
    void folderProbe();
    void settingsBesideTheProgramAreRead_data();
    void settingsBesideTheProgramAreRead();
    void firstWriteElsewhereKeepsWhatTheFileReadHeld();
    void garbageAndHugeValuesGiveDefaults();
    void systemPaths_data();
    void systemPaths();
    void installedLayout();
    void buildFolderKeepsNoFiles();
    void helpFile();

private:
    // One folder for the whole run, removed with the test object. Tests share it, so each uses a
    // file name of its own, and one that runs over data rows has to reset its file.
    QTemporaryDir temporary;
    QString pathIn(const QString& name) const { return temporary.filePath(name); }
};

// Qt Test forgets the pattern when a test function ends, so it is set again before each one. The
// single dot matches any message that has text.
void TestSettings::init()
{
    // The program prints nothing: a font or file warning on the terminal is a fault too.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
}

// Each row gives the text of a file and the settings it must read as. fileExists tells a missing
// file from an empty one; both give the defaults.
void TestSettings::readsSettings_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Settings>("expected");

    // 3 + 3000 characters, well beyond the 2047 that a value may have.
    const QString longName = QStringLiteral("/d/") + QString(3000, u'a');

    QTest::newRow("no file") << false << QString() << startDefaults();
    QTest::newRow("empty file") << true << QString() << startDefaults();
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
                                      // The folder is not a key of its own: it is the file name up
                                      // to and including the last slash.
                                      s.rosterFolder = QStringLiteral("/home/先生/");
                                      s.continuousNumbering = true;
                                      s.shownPage = 2;
                                      // Colours are stored with red in the lowest byte: 255 is red
                                      // and 16711680, or 0xFF0000, is blue. QColor's own rgb()
                                      // order is the reverse, so the two ends would be swapped
                                      // without a conversion.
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
    QTest::newRow("hexadecimal 0x") << true << QStringLiteral("[Window]\r\nHeight=0x190\r\n")
                                    << startDefaultsWith([](Settings& s) { s.windowHeight = 400; });
    // 0X1f is 31 and $1A is 26. $190 is 400, the default height, so it is missing from the
    // changes.
    QTest::newRow("hexadecimal 0X and $")
        << true << QStringLiteral("[Window]\r\nLeft=0X1f\r\nTop=$1A\r\nHeight=$190\r\n")
        << startDefaultsWith([](Settings& s) {
               s.windowLeft = 31;
               s.windowTop = 26;
           });
    // Ten digits, but the value is 16: leading zeros do not count towards the 32 bits.
    QTest::newRow("hexadecimal with leading zeros")
        << true << QStringLiteral("[Window]\r\nLeft=$0000000010\r\n")
        << startDefaultsWith([](Settings& s) { s.windowLeft = 16; });
    // Hexadecimal is taken as a 32-bit pattern, so FFFFFFFF is -1 and not a value out of range.
    QTest::newRow("hexadecimal all ones is -1")
        << true << QStringLiteral("[Window]\r\nLeft=$FFFFFFFF\r\n")
        << startDefaultsWith([](Settings& s) { s.windowLeft = -1; });
    // A prefix with no digits after it is no number, so the default stays rather than 0.
    QTest::newRow("0x alone") << true << QStringLiteral("[Window]\r\nHeight=0x\r\n")
                              << startDefaults();
    QTest::newRow("$ alone") << true << QStringLiteral("[Window]\r\nHeight=$\r\n")
                             << startDefaults();
    // A sign is accepted before decimals only; -$10 does not become -16.
    QTest::newRow("sign before hexadecimal")
        << true << QStringLiteral("[Window]\r\nLeft=-$10\r\nTop=-0x10\r\n") << startDefaults();
    // The whole value has to be a number. 300px is not read as 300, which the default height of
    // 400 makes visible.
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
    // The smallest and the largest number that still read; the next row goes one step past each.
    QTest::newRow("32-bit limits")
        << true << QStringLiteral("[Window]\r\nLeft=-2147483648\r\nTop=2147483647\r\n")
        << startDefaultsWith([](Settings& s) {
               s.windowLeft = -2147483648;
               s.windowTop = 2147483647;
           });
    // Out of range gives the default, neither the nearest limit nor the lower 32 bits. Cut to 32
    // bits, $100000001 would pass as 1.
    QTest::newRow("beyond 32 bits")
        << true
        << QStringLiteral("[Window]\r\nHeight=2147483648\r\nLeft=-2147483649\r\nTop=$100000001\r\n")
        << startDefaults();
    // Flags are read as numbers, so 2 turns bold on, while a word such as yes or true is no number
    // and leaves the default.
    QTest::newRow("Bold 2 is true")
        << true << QStringLiteral("[Font]\r\nBold=2\r\n")
        << startDefaultsWith([](Settings& s) { s.boardFont.font.setBold(true); });
    QTest::newRow("Bold yes is the default")
        << true << QStringLiteral("[Font]\r\nBold=yes\r\n[Data]\r\n連続=true\r\n")
        << startDefaults();
    QTest::newRow("names in other letter case")
        << true
        << QStringLiteral("[window]\r\nleft=5\r\nHEIGHT=500\r\n[FONT]\r\nnAmE=IPAGothic\r\n")
        << startDefaultsWith([](Settings& s) {
               s.windowLeft = 5;
               s.windowHeight = 500;
               s.boardFont.font.setFamily(QStringLiteral("IPAGothic"));
           });
    // Blanks and tabs are trimmed at the ends of section names, keys and values. Those inside a
    // value stay, as in "/a b/c d.dat".
    QTest::newRow("blanks around names and values")
        << true
        << QStringLiteral("[ Window ]\r\n  Left =  5 \t\r\n[Data]\r\nFileName = /a b/c d.dat  \r\n")
        << startDefaultsWith([](Settings& s) {
               s.windowLeft = 5;
               s.rosterFile = QStringLiteral("/a b/c d.dat");
               s.rosterFolder = QStringLiteral("/a b/");
           });
    // Only the first = divides the line, so a value may contain more of them.
    QTest::newRow("value after the first =")
        << true << QStringLiteral("[Font]\r\nName=a=b\r\n") << startDefaultsWith([](Settings& s) {
               s.boardFont.font.setFamily(QStringLiteral("a=b"));
           });
    // An empty name counts as no name and gives the untitled file in the default folder.
    QTest::newRow("empty file name")
        << true << QStringLiteral("[Data]\r\nFileName=\r\n") << startDefaults();
    // Without a slash there is no folder to take from the name; the result is "/", not the default
    // folder.
    QTest::newRow("file name without a folder")
        << true << QStringLiteral("[Data]\r\nFileName=組.dat\r\n")
        << startDefaultsWith([](Settings& s) {
               s.rosterFile = QStringLiteral("組.dat");
               s.rosterFolder = QStringLiteral("/");
           });
    // The cut falls inside the last part of the name, so the folder is still /d/.
    QTest::newRow("value cut after 2047 characters")
        << true << QStringLiteral("[Data]\r\nFileName=") + longName + QStringLiteral("\r\n")
        << startDefaultsWith([&](Settings& s) {
               s.rosterFile = longName.left(2047);
               s.rosterFolder = QStringLiteral("/d/");
           });
    // For rows that differ in the file name and its folder. The folder is passed separately so
    // that the expectation does not repeat the rule being tested.
    auto fileNamed = [](const QString& name, const QString& folder) {
        return startDefaultsWith([=](Settings& s) {
            s.rosterFile = name;
            s.rosterFolder = folder;
        });
    };
    // The escapes are UTF-8 bytes: E5 B9 B4 is 年 and F0 9F 98 80 is the emoji. Neither the scheme
    // nor the escapes remain in the name.
    QTest::newRow("file URL")
        << true
        << QStringLiteral("[Data]\r\nFileName=file:///home/t/2%E5%B9%B4%F0%9F%98%80.dat\r\n")
        << fileNamed(QStringLiteral("/home/t/2年😀.dat"), QStringLiteral("/home/t/"));
    QTest::newRow("percent sign in a plain name")
        << true << QStringLiteral("[Data]\r\nFileName=/home/t/a%20b.dat\r\n")
        << fileNamed(QStringLiteral("/home/t/a%20b.dat"), QStringLiteral("/home/t/"));
    // ZZ are no hexadecimal digits. The text is then taken whole as a name, scheme included, and
    // its folder is cut from that same text.
    QTest::newRow("file URL with a broken escape reads as it stands")
        << true << QStringLiteral("[Data]\r\nFileName=file:///home/t/%ZZ.dat\r\n")
        << fileNamed(QStringLiteral("file:///home/t/%ZZ.dat"), QStringLiteral("file:///home/t/"));
    // FF is a valid escape but occurs in no UTF-8 text, so decoding would lose the name.
    QTest::newRow("file URL of no UTF-8 reads as it stands")
        << true << QStringLiteral("[Data]\r\nFileName=file:///home/t/%FF.dat\r\n")
        << fileNamed(QStringLiteral("file:///home/t/%FF.dat"), QStringLiteral("file:///home/t/"));
    // The first key wins within a section and the first section among those of one name. Top=4
    // stands only in the second [Window], so it is not found and the top stays at its default.
    QTest::newRow("first of two sections and keys")
        << true << QStringLiteral("[Window]\r\nLeft=1\r\nLeft=2\r\n[Window]\r\nLeft=3\r\nTop=4\r\n")
        << startDefaultsWith([](Settings& s) { s.windowLeft = 1; });
    // A key counts only in its own section: Left stands before any section, Top and Height under
    // [Tab].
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
    // A size of 0 is a readable number but no usable point size, so the default replaces it.
    QTest::newRow("point size not above zero")
        << true << QStringLiteral("[Font]\r\nSize=0\r\n") << startDefaults();
}

void TestSettings::readsSettings()
{
    QFETCH(bool, fileExists);
    QFETCH(QString, text);
    QFETCH(Settings, expected);

    const QString path = pathIn(QStringLiteral("read.ini"));
    // The data rows share this path; without the removal "no file" could find the file of an
    // earlier row.
    QFile::remove(path);
    if (fileExists)
        QVERIFY(writeFile(path, sjis(text)));

    // The path need not exist. Reading reports no error; it hands back settings filled up with
    // defaults.
    const Settings actual = readSettings(path, defaultFolder);
    QVERIFY2(actual == expected,
             qPrintable(describe(actual) + "\nexpected\n" + describe(expected)));
}

// A section that is present but holds one key must not switch the neighbouring styles on or change
// settings of other sections.
void TestSettings::readsStylesAsAWhole()
{
    const QString path = pathIn(QStringLiteral("styles.ini"));
    QVERIFY(writeFile(path, "[Font]\r\nItalic=1\r\n"));

    const Settings settings = readSettings(path, defaultFolder);

    QVERIFY(settings.boardFont.font.italic());
    QVERIFY(!settings.boardFont.font.bold()); // a missing key gives its default
    QVERIFY(!settings.boardFont.font.underline());
    QCOMPARE(settings.windowLeft, 0);
}

// Looks names up in ProfileFile directly, below the level of Settings, where the fallback text
// shows whether a key was found.
void TestSettings::profileNamesAndValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QString file = QStringLiteral("[Data]\r\n連続=1\r\nＳＩＺＥ=2\r\nKey=\r\n");
    QTest::newRow("kanji key") << file << "data"
                               << "連続"
                               << "1";
    // Shares its first character with the key in the file, so a match on part of a name would show
    // up here.
    QTest::newRow("other kanji") << file << "Data"
                                 << "連結"
                                 << "missing";
    // Letter case is ignored for ASCII letters, as "data" finds [Data] above, but full-width
    // letters have to be the same characters.
    QTest::newRow("full-width letters do not fold") << file << "Data"
                                                    << "ｓｉｚｅ"
                                                    << "missing";
    QTest::newRow("full-width letters match exactly") << file << "Data"
                                                      << "ＳＩＺＥ"
                                                      << "2";
    // The key exists, so its empty text is returned and not the fallback. Replacing an empty value
    // by a default is left to readSettings.
    QTest::newRow("empty value is not missing") << file << "Data"
                                                << "key"
                                                << "";
    QTest::newRow("missing section") << file << "Font"
                                     << "Key"
                                     << "missing";
    // A section line that lacks its bracket still opens the section, so the keys under it are not
    // lost.
    QTest::newRow("section without closing bracket")
        << QStringLiteral("[Data\r\nKey=1\r\n") << "Data"
        << "Key"
        << "1";
    QTest::newRow("comment lines are not keys")
        << QStringLiteral("[Data]\r\n; Key\r\nKey=1\r\n") << "Data"
        << "Key"
        << "1";
}

void TestSettings::profileNamesAndValues()
{
    QFETCH(QString, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    // The bytes go straight into a ProfileFile, with no file on disk. "missing" is the fallback
    // for an absent key and occurs in none of the texts.
    const ProfileFile file = ProfileFile::fromBytes(sjis(text));
    QCOMPARE(file.readString(section, key, QStringLiteral("missing")), expected);
}

// Each row writes the value V under one key and gives the exact bytes of the whole file
// afterwards, so a change to any neighbouring line shows too.
void TestSettings::writesKeysInPlace_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("after");

    // The section and key are found regardless of letter case. The line is written anew with the
    // key as the caller spells it and without its blanks: "K = old " becomes "k=V".
    QTest::newRow("replaced in place") << QByteArray("[A]\r\nx=1\r\nK = old \r\ny=2\r\n") << "a"
                                       << "k" << QByteArray("[A]\r\nx=1\r\nk=V\r\ny=2\r\n");
    // Reading takes the first of two equal keys, so that is the one to replace; changing the
    // second would have no effect on the next start.
    QTest::newRow("only the first of two keys") << QByteArray("[A]\r\nK=1\r\nK=2\r\n") << "A"
                                                << "K" << QByteArray("[A]\r\nK=V\r\nK=2\r\n");
    // The new line joins the keys of its section. Put just before [B], it would stand behind the
    // blank lines that part the two sections.
    QTest::newRow("new key after the last key, before blank lines")
        << QByteArray("[A]\r\nx=1\r\n\r\n\r\n[B]\r\ny=2\r\n") << "A"
        << "K" << QByteArray("[A]\r\nx=1\r\nK=V\r\n\r\n\r\n[B]\r\ny=2\r\n");
    QTest::newRow("new key after the last key, before a comment")
        << QByteArray("[A]\r\nx=1\r\n; note\r\n") << "A"
        << "K" << QByteArray("[A]\r\nx=1\r\nK=V\r\n; note\r\n");
    // With no key to follow, the new one goes directly under the section line.
    QTest::newRow("new key in an empty section") << QByteArray("[A]\r\n\r\n[B]\r\n") << "A"
                                                 << "K" << QByteArray("[A]\r\nK=V\r\n\r\n[B]\r\n");
    // A blank line is added to set the new section apart.
    QTest::newRow("new section at the end")
        << QByteArray("[A]\r\nx=1\r\n") << "B"
        << "K" << QByteArray("[A]\r\nx=1\r\n\r\n[B]\r\nK=V\r\n");
    // The file already ends in a blank line, so no second one is added.
    QTest::newRow("new section after a blank line")
        << QByteArray("[A]\r\nx=1\r\n\r\n") << "B"
        << "K" << QByteArray("[A]\r\nx=1\r\n\r\n[B]\r\nK=V\r\n");
    QTest::newRow("new section into an empty file") << QByteArray() << "B"
                                                    << "K" << QByteArray("[B]\r\nK=V\r\n");
    // The last line gets its line end first; otherwise the new key would run on as x=1K=V.
    QTest::newRow("last line without line end") << QByteArray("[A]\r\nx=1") << "A"
                                                << "K" << QByteArray("[A]\r\nx=1\r\nK=V\r\n");
    // Line ends are made uniform for the whole file, not just for the line that changes.
    QTest::newRow("LF lines come back as CR LF") << QByteArray("[A]\nx=1\n") << "A"
                                                 << "x" << QByteArray("[A]\r\nx=V\r\n");
    // Lines that are not changed keep their bytes. Decoding and encoding this comment again could
    // not give back the bytes that are no characters.
    QTest::newRow("bytes that are not Shift-JIS kept as they were")
        << QByteArray("; \x81\x20\xff\r\n[A]\r\n") << "A"
        << "K" << QByteArray("; \x81\x20\xff\r\n[A]\r\nK=V\r\n");
}

void TestSettings::writesKeysInPlace()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QByteArray, after);

    ProfileFile file = ProfileFile::fromBytes(before);
    QVERIFY(file.writeString(section, key, QStringLiteral("V")));
    QCOMPARE(file.toBytes(), after);
}

// Fixes the layout of a newly made file: the order of sections and keys, the blank line between
// sections, flags as 0 or 1 and CR LF at each line end. The first comparison expects no [Board] or
// [Draw], because those options are still at their defaults.
void TestSettings::freshFileBytes()
{
    Settings settings = startDefaults();
    settings.windowLeft = 12;
    settings.windowTop = -3;
    settings.windowHeight = 500;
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
    // A file already there would be edited in place, and its order of keys would win over the one
    // expected here.
    QFile::remove(path);
    QVERIFY(writeSettings(path, settings));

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

    // Reading back closes the circle: values such as the negative top and the Shift-JIS file name
    // survive both directions.
    const Settings readBack = readSettings(path, defaultFolder);
    QVERIFY2(readBack == settings, qPrintable(describe(readBack)));

    // The options of the draw are written once chosen, and kept when turned off again.
    settings.roundsWithoutRepeats = true;
    settings.boardScreen = QStringLiteral("HDMI-1");
    QVERIFY(writeSettings(path, settings));
    settings.roundsWithoutRepeats = false;
    settings.boardScreen.clear();
    QVERIFY(writeSettings(path, settings));
    // The two sections are added behind the existing ones. Once there, they stay with an empty
    // screen and a round of 0, which replace the earlier choice; dropping the write for defaults
    // would leave HDMI-1 and 1 in force.
    QCOMPARE(readFile(path), expected + sjis(QStringLiteral("\r\n[Board]\r\nScreen=\r\n"
                                                            "\r\n[Draw]\r\nRound=0\r\n")));
}

// Writes over a file with comments, an unknown key, an unknown section and keys in an unusual
// order. Known keys change where they stand, and what is unknown is left alone.
void TestSettings::keepsWhatItDoesNotKnow()
{
    const QString path = pathIn(QStringLiteral("known.ini"));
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

    // Most settings stay at their defaults on purpose: they are written all the same, as Top=0 and
    // Height=400 in the result show.
    Settings settings = startDefaults();
    settings.windowLeft = 10;
    settings.rosterFile = QStringLiteral("/d/a.dat");
    settings.shownPage = 0;
    QVERIFY(writeSettings(path, settings));

    // Left keeps its line under [window], whose spelling stays, and loses its blanks. Top and
    // Height follow Width, the last key there. Back changes below its comment and the missing font
    // keys follow it. [Data] and [Tab] did not exist and come at the end, with the file's own last
    // blank line as the first divider.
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
void TestSettings::valuesTheFileCannotHold_data()
{
    // Only what needs it is escaped: 組 exists in Shift-JIS and stands as itself in the recorded
    // URL, next to the escaped emoji.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("recorded");

    QTest::newRow("emoji") << QStringLiteral("/home/t/組😀.dat")
                           << QStringLiteral("file:///home/t/組%F0%9F%98%80.dat");
    QTest::newRow("letter outside code page 932")
        << QStringLiteral("/home/t/𠮷野.dat")
        << QStringLiteral("file:///home/t/%F0%A0%AE%B7野.dat");
    QTest::newRow("hangul") << QStringLiteral("/home/t/한국.dat")
                            << QStringLiteral("file:///home/t/%ED%95%9C%EA%B5%AD.dat");
    // Written as it is, the break would end the value at /home/t/a and leave b.dat as a line of
    // its own.
    QTest::newRow("line break") << QStringLiteral("/home/t/a\nb.dat")
                                << QStringLiteral("file:///home/t/a%0Ab.dat");
    // Reading trims the ends of a value, so a blank there survives only as %20.
    QTest::newRow("trailing blank")
        << QStringLiteral("/home/t/a.dat ") << QStringLiteral("file:///home/t/a.dat%20");
    QTest::newRow("leading blank")
        << QStringLiteral(" /home/t/a.dat") << QStringLiteral("file://%20/home/t/a.dat");
    // The percent sign itself becomes %25, or decoding would take it for an escape. A bare # or ?
    // would end the path for a program that reads URLs.
    QTest::newRow("what a URL does not take as itself")
        << QStringLiteral("/home/t/100% 😀 #1?[a].dat")
        << QStringLiteral("file:///home/t/100%25%20%F0%9F%98%80%20%231%3F%5Ba%5D.dat");
    QTest::newRow("begins like a file URL")
        << QStringLiteral("file:///home/t/a.dat") << QStringLiteral("file://file:///home/t/a.dat");
    QTest::newRow("long, but fits encoded")
        << QStringLiteral("/home/t/") + QString(2000, u'a') + QStringLiteral("😀")
        << QStringLiteral("file:///home/t/") + QString(2000, u'a') + QStringLiteral("%F0%9F%98%80");
}

void TestSettings::valuesTheFileCannotHold()
{
    QFETCH(QString, fileName);
    QFETCH(QString, recorded);

    const QString path = pathIn(QStringLiteral("unheld.ini"));
    // An older name stands in the file, so the test also shows that it is replaced.
    QVERIFY(writeFile(path, "[Data]\r\nFileName=/home/t/old.dat\r\n"));

    Settings settings = startDefaults();
    settings.rosterFile = fileName;
    QVERIFY(writeSettings(path, settings));

    const QByteArray written = readFile(path);
    // "[Data]" and its line end take 8 bytes. Searching from there finds the end of the FileName
    // line, and the comparison covers the section line and that value.
    QCOMPARE(written.left(written.indexOf("\r\n", 8)),
             sjis(QStringLiteral("[Data]\r\nFileName=") + recorded));
    const Settings read = readSettings(path, defaultFolder);
    QCOMPARE(read.rosterFile, fileName);
    QCOMPARE(read.rosterFolder, fileName.left(fileName.lastIndexOf(u'/') + 1));
    // QUrl serves as the other program that reads the URL. The rows that do not start with a slash
    // are no absolute paths and are checked by the program's own reading alone.
    if (fileName.startsWith(u'/'))
        QCOMPARE(QUrl(recorded).toLocalFile(), fileName);
}

// Too long even as a URL, or a text that is no whole characters: written empty, so that the next
// start is untitled rather than pointing at a cut or a mangled name; the window tells the teacher.
void TestSettings::fileNameBeyondAValueIsForgotten_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("longer than a value") << QStringLiteral("/home/t/") + QString(2100, u'a');
    // As plain text it has 1948 characters and would fit, but the emoji have to be escaped: 15 +
    // 1900 + 20 x 12 = 2155, above 2047.
    QTest::newRow("too long once encoded")
        << QStringLiteral("/home/t/") + QString(1900, u'a') + QStringLiteral("😀").repeated(20);
    // Half of a surrogate pair is no character and has no UTF-8 form, so even the URL cannot carry
    // it.
    QTest::newRow("lone surrogate")
        << QStringLiteral("/home/t/a") + QChar(0xD800) + QStringLiteral(".dat");
}

void TestSettings::fileNameBeyondAValueIsForgotten()
{
    QFETCH(QString, fileName);

    // The window can ask the same question before writing: the result is empty when a name cannot
    // be recorded.
    QVERIFY(!fileNameToRecord(fileName));
    const QString path = pathIn(QStringLiteral("forgotten.ini"));
    QVERIFY(writeFile(path, "[Data]\r\nFileName=/home/t/old.dat\r\n"));
    Settings settings = startDefaults();
    settings.rosterFile = fileName;
    // The write still succeeds. One name that cannot be kept must not cost the other settings.
    QVERIFY(writeSettings(path, settings));
    QVERIFY(readFile(path).startsWith("[Data]\r\nFileName=\r\n"));
    QCOMPARE(readSettings(path, defaultFolder).rosterFile, defaultFolder + "新規.dat");
}

// Shift-JIS has no hangul. A face name is not turned into a URL or emptied as a file name would
// be; the line in the file is left as it was, and the write still reports success.
void TestSettings::faceNameTheFileCannotHoldKeepsTheOldOne()
{
    const QString path = pathIn(QStringLiteral("face.ini"));
    QVERIFY(writeFile(path, "[Font]\r\nName=IPAGothic\r\n"));

    Settings settings = startDefaults();
    settings.boardFont.font.setFamily(QStringLiteral("나눔고딕"));
    QVERIFY(writeSettings(path, settings));

    QCOMPARE(readSettings(path, defaultFolder).boardFont.font.family(), "IPAGothic");
}

void TestSettings::failedWriteLeavesOldFile()
{
    // A folder of its own, because its entries are listed at the end.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tobirako.ini"));
    const QByteArray old = "[Window]\r\nLeft=1\r\n";
    QVERIFY(writeFile(path, old));

    Settings settings = startDefaults();
    settings.windowLeft = 99;
    // Starts as true, so the check below can pass only if writeSettings really returned false.
    bool written = true;
    {
        // The new contents are larger than the old file, so the write cannot be completed under
        // this limit. The block ends the limit before the checks that follow.
        const FileSizeLimit limit(old.size());
        written = writeSettings(path, settings);
    }

    QVERIFY(!written);
    QCOMPARE(readFile(path), old);
    // Nothing may be left beside the old file. Hidden entries are listed too, since a temporary
    // file can have a name that begins with a dot.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("tobirako.ini")});
}

void TestSettings::unwritablePlaceGivesFalse()
{
    // Permission bits do not stop every user; a folder that is a plain file stops them all.
    const QString notAFolder = pathIn(QStringLiteral("plain-file"));
    QVERIFY(writeFile(notAFolder, "x"));

    // The path leads through a plain file, so the folder can be neither opened nor created.
    QVERIFY(!writeSettings(notAFolder + QStringLiteral("/tobirako.ini"), startDefaults()));
    QCOMPARE(readFile(notAFolder), QByteArray("x"));
}

// Missing and Unreadable have to stay apart: a missing file may be created, while writing over one
// that could not be read would destroy contents nobody has seen.
void TestSettings::unreadableFileIsNotOverwritten()
{
    const QString missing = pathIn(QStringLiteral("missing.ini"));
    const QString existing = pathIn(QStringLiteral("existing.ini"));
    const QString unreadable = pathIn(QStringLiteral("folder.ini"));
    QVERIFY(writeFile(existing, "[A]\r\n"));
    QVERIFY(QDir().mkpath(unreadable));
    // With an entry inside, the check at the end can tell an untouched folder from one that was
    // removed and made again.
    QVERIFY(writeFile(unreadable + QStringLiteral("/inside"), "x"));

    ProfileFile file;
    QCOMPARE(file.load(missing), ProfileFile::LoadResult::Missing);
    QCOMPARE(file.load(existing), ProfileFile::LoadResult::Loaded);
    QCOMPARE(file.load(unreadable), ProfileFile::LoadResult::Unreadable);

    // Writing starts from what the file holds, so a file that cannot be loaded ends the attempt
    // with false.
    QVERIFY(!writeSettings(unreadable, startDefaults()));
    QVERIFY(QFileInfo(unreadable).isDir());
    QCOMPARE(readFile(unreadable + QStringLiteral("/inside")), QByteArray("x"));
}

// A named pipe would keep the program from ever showing its window (and from ever closing), a
// device would give bytes until the memory runs out: they read as no settings at all, and
// closing leaves them as they are, as it does a file larger than any profile.
void TestSettings::onlyARegularFileOfAProfilesSizeIsRead_data()
{
    // The kind selects how the test builds the path. The links show that what counts is the
    // target, not the entry itself.
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("link to a named pipe") << "link to fifo";
    QTest::newRow("link to an endless device") << "link to /dev/zero";
    QTest::newRow("larger than a profile") << "large";
}

void TestSettings::onlyARegularFileOfAProfilesSizeIsRead()
{
    QFETCH(QString, kind);
    // A new folder for each row, because the entries are counted at the end and each row puts
    // something else under the same name.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tobirako.ini"));
    const QString fifo = folder.filePath(QStringLiteral("pipe"));
    QByteArray large;
    if (kind == u"fifo") {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == u"link to fifo") {
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(QFile::link(fifo, path));
    } else if (kind == u"link to /dev/zero") {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else {
        // The start is a valid profile with Left=5, and the long comment line pushes the size past
        // the limit. Reading just the first part would give 5 and fail the comparison with the
        // defaults below.
        large = "[Window]\r\nLeft=5\r\n;" + QByteArray(ProfileFile::maxFileSize, 'x') + "\r\n";
        QVERIFY(writeFile(path, large));
    }
    const QFileInfo before(path);

    ProfileFile file;
    // For the pipe the call has to return at all: opening one for reading normally waits for a
    // writer, and here none exists.
    QCOMPARE(file.load(path), ProfileFile::LoadResult::Unreadable);
    QCOMPARE(readSettings(path, defaultFolder), startDefaults());

    Settings changed = startDefaults();
    changed.windowLeft = 99;
    QVERIFY(!writeSettings(path, changed));
    const QFileInfo after(path);
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.symLinkTarget(), before.symLinkTarget());
    QCOMPARE(after.isFile(), before.isFile());
    // Only the large file is read back. Reading the pipe would wait, and the device never ends.
    if (!large.isEmpty())
        QCOMPARE(readFile(path), large);
    // QDir::System is needed for the pipe to be listed. The linked pipe makes two entries, the
    // other kinds one; a further entry would be a temporary file left behind.
    QCOMPARE(QDir(folder.path())
                 .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
                 .size(),
             kind == u"link to fifo" ? 2 : 1);
}

// Writable and installed are handed in as facts, so a row can describe any machine without its
// folders existing. The last two columns go together: files are either both beside the program or
// both in the user's own folders.
void TestSettings::folderDecision_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("settingsPath");
    QTest::addColumn<QString>("untitledFolder");

    // The test function holds the same two paths and passes them in; a change here has to be made
    // there as well.
    const QString config = QStringLiteral("/home/t/.config/tobirako");
    const QString documents = QStringLiteral("/home/t/文書");

    QTest::newRow("beside the executable")
        << "/opt/tobirako/tobirako" << true << false << "/opt/tobirako/tobirako.ini"
        << "/opt/tobirako/";
    // The last extension of the file name gives way to .ini; the dot in the folder v1.2 is left
    // alone.
    QTest::newRow("extension replaced")
        << "/opt/v1.2/tobirako.bin" << true << false << "/opt/v1.2/tobirako.ini"
        << "/opt/v1.2/";
    // The program's name has no dot, so .ini is appended. Cutting at the last dot of the whole
    // path would give /opt/v1.ini.
    QTest::newRow("dot in the folder only")
        << "/opt/v1.2/tobirako" << true << false << "/opt/v1.2/tobirako.ini"
        << "/opt/v1.2/";
    QTest::newRow("on a stick") << "/media/t/USB/tobirako/tobirako" << true << false
                                << "/media/t/USB/tobirako/tobirako.ini"
                                << "/media/t/USB/tobirako/";
    QTest::newRow("folder not writable")
        << "/usr/bin/tobirako" << false << false << config + "/tobirako.ini" << documents + "/";
    QTest::newRow("folder not writable, extension replaced")
        << "/usr/bin/tobirako.bin" << false << false << config + "/tobirako.ini" << documents + "/";
    // Root can write every folder of the system.
    QTest::newRow("system folder writable")
        << "/usr/bin/tobirako" << true << false << config + "/tobirako.ini" << documents + "/";
    QTest::newRow("system folder writable, installed")
        << "/usr/bin/tobirako" << true << true << config + "/tobirako.ini" << documents + "/";
    QTest::newRow("local system folder writable") << "/usr/local/bin/tobirako" << true << false
                                                  << config + "/tobirako.ini" << documents + "/";
    // The folder is writable and not one of the system's, so the installed flag alone decides.
    QTest::newRow("installed elsewhere, writable") << "/opt/school/bin/tobirako" << true << true
                                                   << config + "/tobirako.ini" << documents + "/";
}

void TestSettings::folderDecision()
{
    QFETCH(QString, executable);
    QFETCH(bool, writable);
    QFETCH(bool, installed);
    QFETCH(QString, settingsPath);
    QFETCH(QString, untitledFolder);

    const QString config = QStringLiteral("/home/t/.config/tobirako");
    const QString documents = QStringLiteral("/home/t/文書");
    // One decision feeds both paths below, so the settings and the untitled roster cannot be sent
    // to different places by different rules.
    const bool beside = SettingsLocation::keepsFilesBeside(executable, writable, installed);
    QCOMPARE(SettingsLocation::settingsPathFor(executable, beside, config), settingsPath);
    QCOMPARE(SettingsLocation::untitledFolderFor(executable, beside, documents), untitledFolder);
}

// A program in a folder the user cannot write writes its settings to the user's folder; before it
// ever has, the settings put beside it are read, whether or not its folder can be written.
void TestSettings::settingsBesideTheProgramAreRead_data()
{
    // The file to read and the file to write are separate answers. They differ where the program's
    // folder is not writable, nothing has been written yet and a file lies beside the program.
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("writtenExists");
    QTest::addColumn<bool>("besideExists");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("written");

    const QString config = QStringLiteral("/home/t/.config/tobirako/tobirako.ini");
    const QString share = QStringLiteral("/mnt/share/tobirako/tobirako");
    const QString beside = QStringLiteral("/mnt/share/tobirako/tobirako.ini");
    QTest::newRow("folder not writable, file beside")
        << share << false << false << true << beside << config;
    // Once the user's own file exists it wins, and the one beside the program is no longer read.
    QTest::newRow("folder not writable, written before")
        << share << false << true << true << config << config;
    // With neither file there, the answer is the path that will be written; reading it gives the
    // defaults.
    QTest::newRow("folder not writable, nothing beside")
        << share << false << false << false << config << config;
    QTest::newRow("folder writable") << share << true << false << true << beside << beside;
    // Even in a system folder a file beside the program is read, although none is written there.
    QTest::newRow("installed, file beside")
        << "/usr/bin/tobirako" << false << false << true << "/usr/bin/tobirako.ini" << config;
}

void TestSettings::settingsBesideTheProgramAreRead()
{
    QFETCH(QString, executable);
    QFETCH(bool, writable);
    QFETCH(bool, writtenExists);
    QFETCH(bool, besideExists);
    QFETCH(QString, read);
    QFETCH(QString, written);

    const QString config = QStringLiteral("/home/t/.config/tobirako");
    const bool keptBeside = SettingsLocation::keepsFilesBeside(executable, writable, false);
    const QString writtenPath = SettingsLocation::settingsPathFor(executable, keptBeside, config);
    // Passing true asks for the path beside the program whatever was decided above, because
    // reading may look there when writing may not.
    const QString besidePath = SettingsLocation::settingsPathFor(executable, true, config);
    QCOMPARE(writtenPath, written);
    QCOMPARE(
        SettingsLocation::settingsFileToRead(writtenPath, writtenExists, besidePath, besideExists),
        read);
}

// The first file written in the user's folder takes over what the one beside the program holds
// besides the settings; once it exists, it alone is written, and the one beside stays as it was.
void TestSettings::firstWriteElsewhereKeepsWhatTheFileReadHeld()
{
    QTemporaryDir folder;
    const QString beside = folder.filePath(QStringLiteral("program/tobirako.ini"));
    const QString own = folder.filePath(QStringLiteral("config/tobirako.ini"));
    // Only the program folder is made. The config folder does not exist yet, so the first write
    // has to create it.
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("program")));
    // A comment, a known key and a section the program does not know: all three have to appear in
    // the new file.
    const QByteArray handedOut = "; 2年の先生へ\r\n[Window]\r\nLeft=30\r\n[学校]\r\n名前=東\r\n";
    QVERIFY(writeFile(beside, sjis(QString::fromUtf8(handedOut))));

    Settings settings = readSettings(beside, defaultFolder);
    QCOMPARE(settings.windowLeft, 30);
    settings.windowLeft = 40;
    // The third argument is the file that was read. As the user's own file does not exist, its
    // contents are the starting point of the new one.
    QVERIFY(writeSettings(own, settings, beside));
    const QString written = ShiftJis::decode(readFile(own));
    QVERIFY(written.startsWith(QStringLiteral("; 2年の先生へ\r\n[Window]\r\nLeft=40\r\n")));
    QVERIFY(written.contains(QStringLiteral("[学校]\r\n名前=東\r\n")));
    QCOMPARE(readFile(beside), sjis(QString::fromUtf8(handedOut)));

    settings.windowLeft = 50;
    // The file beside the program now holds something recognisable. If the second write started
    // from it again, [Other] would turn up in the user's file.
    QVERIFY(writeFile(beside, "[Other]\r\nKey=1\r\n"));
    QVERIFY(writeSettings(own, settings, beside));
    QCOMPARE(readSettings(own, defaultFolder).windowLeft, 50);
    QVERIFY(!readFile(own).contains("[Other]"));
}

void TestSettings::folderProbe()
{
    QTemporaryDir folder;
    // Given with and without the closing slash, since callers may have either form.
    QVERIFY(SettingsLocation::isFolderWritable(folder.path()));
    QVERIFY(SettingsLocation::isFolderWritable(folder.path() + QStringLiteral("/")));
    // The probe may create something to find out, but it has to be gone again; hidden entries
    // count too.
    QVERIFY2(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             "the probe left a file behind");

    // What cannot hold files is not writable: a plain file, a folder that does not exist, a path
    // leading through a file, and an empty path.
    const QString plainFile = folder.filePath(QStringLiteral("tobirako"));
    QVERIFY(writeFile(plainFile, "x"));
    QVERIFY(!SettingsLocation::isFolderWritable(plainFile));
    QVERIFY(!SettingsLocation::isFolderWritable(folder.filePath(QStringLiteral("missing"))));
    QVERIFY(!SettingsLocation::isFolderWritable(plainFile + QStringLiteral("/below")));
    QVERIFY(!SettingsLocation::isFolderWritable(QString()));
}

// Binary garbage around the keys and a value of 100,000 characters: what does not read gives
// its default and what does reads.
void TestSettings::garbageAndHugeValuesGiveDefaults()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tobirako.ini"));
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    QRandomGenerator random(2026);
    QByteArray garbage(200000, '\0');
    for (char& byte : garbage)
        byte = char(random.bounded(256));
    // The line end after the first garbage lets [Window] begin a line of its own. Left is far too
    // large and Page is letters, so both fall back; Top stands between them and has to be found.
    const QByteArray file = garbage + "\r\n[Window]\r\nLeft=" + QByteArray(100000, '7') +
                            "\r\nTop=120\r\n[Tab]\r\nPage=" + QByteArray(100000, 'x') + "\r\n" +
                            garbage;
    QVERIFY(writeFile(path, file));
    const Settings read = readSettings(path, dir.path() + u'/');
    // The defaults come from reading a file that does not exist, with the same folder, so the
    // expected roster name matches.
    const Settings defaults =
        readSettings(dir.filePath(QStringLiteral("none.ini")), dir.path() + u'/');
    QCOMPARE(read.windowLeft, defaults.windowLeft);
    QCOMPARE(read.windowTop, 120);
    QCOMPARE(read.shownPage, defaults.shownPage);
    QCOMPARE(read.rosterFile, defaults.rosterFile);

    // Written back, the file stays readable.
    QVERIFY(writeSettings(path, read));
    QCOMPARE(readSettings(path, dir.path() + u'/').windowTop, 120);
}

// The first folder of the path decides once the .. steps are resolved: /usr/../home/t leads to
// /home, and /home/../usr/bin leads into /usr.
void TestSettings::systemPaths_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("system");

    QTest::newRow("/usr/bin") << "/usr/bin/tobirako" << true;
    QTest::newRow("/usr/local/bin") << "/usr/local/bin/tobirako" << true;
    QTest::newRow("/bin") << "/bin/tobirako" << true;
    QTest::newRow("/sbin") << "/sbin/tobirako" << true;
    QTest::newRow("climbing out of /usr") << "/usr/../home/t/tobirako" << false;
    QTest::newRow("climbing into /usr") << "/home/../usr/bin/tobirako" << true;
    // The name has to match as a whole folder; a bare comparison of the first letters would take
    // /usrlocal for /usr.
    QTest::newRow("a folder named like one") << "/usrlocal/tobirako" << false;
    QTest::newRow("/opt") << "/opt/tobirako/tobirako" << false;
    QTest::newRow("home") << "/home/t/bin/tobirako" << false;
    // A folder called usr further down, as on a stick, does not make a system path.
    QTest::newRow("a stick") << "/media/t/USB/usr/tobirako" << false;
}

void TestSettings::systemPaths()
{
    QFETCH(QString, executable);
    QFETCH(bool, system);
    QCOMPARE(SettingsLocation::isSystemPath(executable), system);
}

// An installation into a prefix the user can write (a test, a school's shared folder) is still an
// installation: its shared folder beside the executable's folder tells it.
void TestSettings::installedLayout()
{
    QTemporaryDir prefix;
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    const QString executable = prefix.filePath(QStringLiteral("bin/tobirako"));
    QVERIFY(writeFile(executable, "x"));

    // Worked out from the path alone, bin/tobirako giving share/tobirako in the same prefix.
    // Whether the folder exists is asked separately.
    const QString dataFolder = SettingsLocation::installedDataFolderFor(executable);
    QCOMPARE(dataFolder, prefix.filePath(QStringLiteral("share/tobirako")));
    QVERIFY(!QFileInfo(dataFolder).isDir());
    // Without the shared folder the same program in the same writable place counts as a copy that
    // keeps its files beside it.
    QVERIFY(SettingsLocation::keepsFilesBeside(
        executable, SettingsLocation::isFolderWritable(prefix.filePath(QStringLiteral("bin"))),
        QFileInfo(dataFolder).isDir()));

    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/tobirako")));
    QVERIFY(QFileInfo(dataFolder).isDir());
    // Creating the shared folder is the one thing that has changed, and it turns the answer
    // around.
    QVERIFY(!SettingsLocation::keepsFilesBeside(
        executable, SettingsLocation::isFolderWritable(prefix.filePath(QStringLiteral("bin"))),
        QFileInfo(dataFolder).isDir()));

    QCOMPARE(SettingsLocation::installedDataFolderFor(QStringLiteral("/usr/bin/tobirako")),
             QStringLiteral("/usr/share/tobirako"));
}

// The program a build of the source tree made keeps the teacher's files where the installed one
// does, not in the build folder that cleaning the tree deletes; the same program copied to a
// folder of its own keeps them beside it.
void TestSettings::buildFolderKeepsNoFiles()
{
    QTemporaryDir tree;
    QVERIFY(QDir(tree.path()).mkpath(QStringLiteral("build")));
    QVERIFY(QDir(tree.path()).mkpath(QStringLiteral("copy")));
    const QString built = tree.filePath(QStringLiteral("build/tobirako"));
    const QString copied = tree.filePath(QStringLiteral("copy/tobirako"));
    QVERIFY(writeFile(built, "x"));
    QVERIFY(writeFile(copied, "x"));
    // This file marks the folder as a build folder; the copy folder gets none and is otherwise
    // alike.
    QVERIFY(writeFile(tree.filePath(QStringLiteral("build/CMakeCache.txt")), "# cache"));

    const QString config = QStringLiteral("/home/t/.config/tobirako");
    // Both programs lie in writable folders and are passed as not installed, so the result can
    // differ only through inBuild.
    for (const QString& executable : {built, copied}) {
        const bool inBuild = SettingsLocation::isBuildFolder(executable);
        QCOMPARE(inBuild, executable == built);
        const bool beside = SettingsLocation::keepsFilesBeside(
            executable, SettingsLocation::isFolderWritable(folderPart(executable)), false, inBuild);
        QCOMPARE(SettingsLocation::settingsPathFor(executable, beside, config),
                 inBuild ? config + QStringLiteral("/tobirako.ini")
                         : tree.filePath(QStringLiteral("copy/tobirako.ini")));
    }
    // The help stays beside the built program, where the build puts it.
    QCOMPARE(SettingsLocation::helpFileFor(built, false),
             tree.filePath(QStringLiteral("build/tobirako.hlp")));
}

// Not installed, the help lies beside the program; installed, it lies in the shared folder of the
// same prefix. In the last case the .bin is dropped, so the name is still tobirako.hlp.
void TestSettings::helpFile()
{
    QCOMPARE(SettingsLocation::helpFileFor(QStringLiteral("/home/t/build/tobirako"), false),
             QStringLiteral("/home/t/build/tobirako.hlp"));
    QCOMPARE(SettingsLocation::helpFileFor(QStringLiteral("/usr/bin/tobirako"), true),
             QStringLiteral("/usr/share/tobirako/tobirako.hlp"));
    QCOMPARE(SettingsLocation::helpFileFor(QStringLiteral("/opt/school/bin/tobirako.bin"), true),
             QStringLiteral("/opt/school/share/tobirako/tobirako.hlp"));
}

// Runs with a QCoreApplication, so fonts and colours are used here as plain values and no test may
// count on a screen or on a font being installed.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
