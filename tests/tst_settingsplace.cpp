/*
 * Checks the rules that decide where the program reads and writes its settings file, where
 * untitled files go and where the help is found. Facts about the executable (folder writable,
 * installed, in a build tree) go into keepsFilesBeside, and its yes or no goes into
 * settingsPathFor and untitledFolderFor, which turn it into paths. The table-driven tests pass
 * those facts as plain values, so paths such as /usr/bin need not exist, while tests that need
 * real folders build them in temporary directories. The test functions share no state, so their
 * order does not matter.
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

// Where the settings file lives: beside the program or in the user's folder, installed or
// built, and where the help is.
class TestSettingsPlace : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void folderDecision_data();
    void folderDecision();
    void folderProbe();
    void settingsBesideTheProgramAreRead_data();
    void settingsBesideTheProgramAreRead();
    void firstWriteElsewhereKeepsWhatTheFileReadHeld();
    void systemPaths_data();
    void systemPaths();
    void installedLayout();
    void buildFolderKeepsNoFiles();
    void helpFile();

private:
    QTemporaryDir temporary;
    QString pathIn(const QString& name) const { return temporary.filePath(name); }
};

// Qt Test calls this before each test function and each data row. The pattern is dropped when a
// test function ends, so setting it once for the whole class would cover too little.
void TestSettingsPlace::init()
{
    // The program prints nothing: a font or file warning on the terminal is a fault too.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
}

// Files stay beside the executable only if its folder can be written, it is not installed and it
// lies in no system folder. A row that breaks one of these conditions expects the user's
// configuration and documents folders instead. The expected untitled folder ends in a slash, while
// the folders passed in do not.
void TestSettingsPlace::folderDecision_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("settingsPath");
    QTest::addColumn<QString>("untitledFolder");

    // folderDecision() passes the same two folders, so they have to be changed in both places.
    const QString config = QStringLiteral("/home/t/.config/tobirako");
    const QString documents = QStringLiteral("/home/t/文書");

    QTest::newRow("beside the executable")
        << "/opt/tobirako/tobirako" << true << false << "/opt/tobirako/tobirako.ini"
        << "/opt/tobirako/";
    // The extension is replaced, not added to: tobirako.bin gives tobirako.ini and not
    // tobirako.bin.ini.
    QTest::newRow("extension replaced")
        << "/opt/v1.2/tobirako.bin" << true << false << "/opt/v1.2/tobirako.ini"
        << "/opt/v1.2/";
    // The dot must be looked for in the file name alone. Cutting at the last dot of the whole path
    // would give /opt/v1.ini here.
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
    // The folder can be written and /opt is no system folder, so the installed flag alone sends
    // the files to the user's folders.
    QTest::newRow("installed elsewhere, writable") << "/opt/school/bin/tobirako" << true << true
                                                   << config + "/tobirako.ini" << documents + "/";
}

void TestSettingsPlace::folderDecision()
{
    QFETCH(QString, executable);
    QFETCH(bool, writable);
    QFETCH(bool, installed);
    QFETCH(QString, settingsPath);
    QFETCH(QString, untitledFolder);

    const QString config = QStringLiteral("/home/t/.config/tobirako");
    const QString documents = QStringLiteral("/home/t/文書");
    // The one answer goes into both calls below, so the settings and the untitled files have to
    // end up on the same side.
    const bool beside = SettingsLocation::keepsFilesBeside(executable, writable, installed);
    QCOMPARE(SettingsLocation::settingsPathFor(executable, beside, config), settingsPath);
    QCOMPARE(SettingsLocation::untitledFolderFor(executable, beside, documents), untitledFolder);
}

void TestSettingsPlace::folderProbe()
{
    QTemporaryDir folder;
    QVERIFY(SettingsLocation::isFolderWritable(folder.path()));
    QVERIFY(SettingsLocation::isFolderWritable(folder.path() + QStringLiteral("/")));
    // Hidden entries count too, so a probe file whose name starts with a dot would also be
    // noticed.
    QVERIFY2(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             "the probe left a file behind");

    const QString plainFile = folder.filePath(QStringLiteral("tobirako"));
    QVERIFY(writeFile(plainFile, "x"));
    // The file can be written, but it is no folder, so the answer has to be no. The same holds for
    // a missing folder and for a path that leads through a plain file.
    QVERIFY(!SettingsLocation::isFolderWritable(plainFile));
    QVERIFY(!SettingsLocation::isFolderWritable(folder.filePath(QStringLiteral("missing"))));
    QVERIFY(!SettingsLocation::isFolderWritable(plainFile + QStringLiteral("/below")));
    // Qt takes an empty path for the current folder in places, so the empty string is checked on
    // its own: it must not count as writable.
    QVERIFY(!SettingsLocation::isFolderWritable(QString()));
}

// A program in a folder the user cannot write writes its settings to the user's folder; before it
// ever has, the settings put beside it are read, whether or not its folder can be written.
void TestSettingsPlace::settingsBesideTheProgramAreRead_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("writtenExists");
    QTest::addColumn<bool>("besideExists");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("written");

    const QString config = QStringLiteral("/home/t/.config/tobirako/tobirako.ini");
    const QString share = QStringLiteral("/mnt/share/tobirako/tobirako");
    const QString beside = QStringLiteral("/mnt/share/tobirako/tobirako.ini");
    // The path read and the path written differ in this case: the file beside the program is read,
    // and the next write goes to the user's folder.
    QTest::newRow("folder not writable, file beside")
        << share << false << false << true << beside << config;
    // Once the user's own file exists it wins, even though the one beside the program is still
    // there.
    QTest::newRow("folder not writable, written before")
        << share << false << true << true << config << config;
    // With neither file there, the path to be written is also the one to read.
    QTest::newRow("folder not writable, nothing beside")
        << share << false << false << false << config << config;
    QTest::newRow("folder writable") << share << true << false << true << beside << beside;
    QTest::newRow("installed, file beside")
        << "/usr/bin/tobirako" << false << false << true << "/usr/bin/tobirako.ini" << config;
}

void TestSettingsPlace::settingsBesideTheProgramAreRead()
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
    // Passing true gives the path beside the program whatever keepsFilesBeside answered, so it can
    // be offered as the second place to read from.
    const QString besidePath = SettingsLocation::settingsPathFor(executable, true, config);
    QCOMPARE(writtenPath, written);
    QCOMPARE(
        SettingsLocation::settingsFileToRead(writtenPath, writtenExists, besidePath, besideExists),
        read);
}

// The first file written in the user's folder takes over what the one beside the program holds
// besides the settings; once it exists, it alone is written, and the one beside stays as it was.
void TestSettingsPlace::firstWriteElsewhereKeepsWhatTheFileReadHeld()
{
    QTemporaryDir folder;
    const QString beside = folder.filePath(QStringLiteral("program/tobirako.ini"));
    const QString own = folder.filePath(QStringLiteral("config/tobirako.ini"));
    // Only the program folder is made. The config folder does not exist yet, so the first write
    // has to create it.
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("program")));
    // The literal is UTF-8 as in this source, and sjis() turns it into the bytes of a settings
    // file. It holds a comment line and a section the program does not know, which are the parts
    // that could get lost.
    const QByteArray handedOut = "; 2年の先生へ\r\n[Window]\r\nLeft=30\r\n[学校]\r\n名前=東\r\n";
    QVERIFY(writeFile(beside, sjis(QString::fromUtf8(handedOut))));

    Settings settings = readSettings(beside, defaultFolder);
    QCOMPARE(settings.windowLeft, 30);
    settings.windowLeft = 40;
    // The third argument names the file whose contents are taken over while the first one does not
    // exist yet. Left changes from 30 to 40 in its old place, and the comment above it stays the
    // first line.
    QVERIFY(writeSettings(own, settings, beside));
    const QString written = ShiftJis::decode(readFile(own));
    QVERIFY(written.startsWith(QStringLiteral("; 2年の先生へ\r\n[Window]\r\nLeft=40\r\n")));
    QVERIFY(written.contains(QStringLiteral("[学校]\r\n名前=東\r\n")));
    QCOMPARE(readFile(beside), sjis(QString::fromUtf8(handedOut)));

    settings.windowLeft = 50;
    // The file beside the program gets a section that the user's file lacks. If the second write
    // still took over from there, [Other] would turn up in the user's file.
    QVERIFY(writeFile(beside, "[Other]\r\nKey=1\r\n"));
    QVERIFY(writeSettings(own, settings, beside));
    QCOMPARE(readSettings(own, defaultFolder).windowLeft, 50);
    QVERIFY(!readFile(own).contains("[Other]"));
}

void TestSettingsPlace::systemPaths_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("system");

    QTest::newRow("/usr/bin") << "/usr/bin/tobirako" << true;
    QTest::newRow("/usr/local/bin") << "/usr/local/bin/tobirako" << true;
    QTest::newRow("/bin") << "/bin/tobirako" << true;
    QTest::newRow("/sbin") << "/sbin/tobirako" << true;
    // The path is cleaned before it is judged: /usr/../home/t/tobirako is really /home/t/tobirako.
    // The next row goes the other way and ends up in /usr/bin.
    QTest::newRow("climbing out of /usr") << "/usr/../home/t/tobirako" << false;
    QTest::newRow("climbing into /usr") << "/home/../usr/bin/tobirako" << true;
    // A system folder has to match as a whole name. Comparing only the first letters would take
    // /usrlocal for /usr.
    QTest::newRow("a folder named like one") << "/usrlocal/tobirako" << false;
    QTest::newRow("/opt") << "/opt/tobirako/tobirako" << false;
    QTest::newRow("home") << "/home/t/bin/tobirako" << false;
    // The name usr counts only at the top of the path, not further down.
    QTest::newRow("a stick") << "/media/t/USB/usr/tobirako" << false;
}

void TestSettingsPlace::systemPaths()
{
    QFETCH(QString, executable);
    QFETCH(bool, system);
    QCOMPARE(SettingsLocation::isSystemPath(executable), system);
}

// An installation into a prefix the user can write (a test, a school's shared folder) is still an
// installation: its shared folder beside the executable's folder tells it.
void TestSettingsPlace::installedLayout()
{
    QTemporaryDir prefix;
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    const QString executable = prefix.filePath(QStringLiteral("bin/tobirako"));
    QVERIFY(writeFile(executable, "x"));

    // The path goes up from bin to the prefix and down to share/tobirako. It is worked out whether
    // or not that folder exists, so callers have to ask isDir() themselves to learn if the program
    // is installed.
    const QString dataFolder = SettingsLocation::installedDataFolderFor(executable);
    QCOMPARE(dataFolder, prefix.filePath(QStringLiteral("share/tobirako")));
    QVERIFY(!QFileInfo(dataFolder).isDir());
    QVERIFY(SettingsLocation::keepsFilesBeside(
        executable, SettingsLocation::isFolderWritable(prefix.filePath(QStringLiteral("bin"))),
        QFileInfo(dataFolder).isDir()));

    // The bin folder stays writable throughout, so making this folder is the only thing that turns
    // the answer from beside to the user's folder. Each check makes a new QFileInfo, because one
    // object keeps what it has once found out.
    QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/tobirako")));
    QVERIFY(QFileInfo(dataFolder).isDir());
    QVERIFY(!SettingsLocation::keepsFilesBeside(
        executable, SettingsLocation::isFolderWritable(prefix.filePath(QStringLiteral("bin"))),
        QFileInfo(dataFolder).isDir()));

    QCOMPARE(SettingsLocation::installedDataFolderFor(QStringLiteral("/usr/bin/tobirako")),
             QStringLiteral("/usr/share/tobirako"));
}

// The program a build of the source tree made keeps the teacher's files where the installed one
// does, not in the build folder that cleaning the tree deletes; the same program copied to a
// folder of its own keeps them beside it.
void TestSettingsPlace::buildFolderKeepsNoFiles()
{
    QTemporaryDir tree;
    QVERIFY(QDir(tree.path()).mkpath(QStringLiteral("build")));
    QVERIFY(QDir(tree.path()).mkpath(QStringLiteral("copy")));
    const QString built = tree.filePath(QStringLiteral("build/tobirako"));
    const QString copied = tree.filePath(QStringLiteral("copy/tobirako"));
    QVERIFY(writeFile(built, "x"));
    QVERIFY(writeFile(copied, "x"));
    // This file beside the executable is the only difference between the two folders, and it is
    // what marks a build folder.
    QVERIFY(writeFile(tree.filePath(QStringLiteral("build/CMakeCache.txt")), "# cache"));

    const QString config = QStringLiteral("/home/t/.config/tobirako");
    for (const QString& executable : {built, copied}) {
        const bool inBuild = SettingsLocation::isBuildFolder(executable);
        QCOMPARE(inBuild, executable == built);
        // Both folders can be written and neither program counts as installed, so the fourth
        // argument alone decides. The built program gets the configuration folder, the copied one
        // copy/tobirako.ini.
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

void TestSettingsPlace::helpFile()
{
    // The flag says whether the program is installed: without it the help lies beside the
    // executable, with it in share/tobirako under the same prefix. No folders are made here, as
    // the answer comes from the path and the flag.
    QCOMPARE(SettingsLocation::helpFileFor(QStringLiteral("/home/t/build/tobirako"), false),
             QStringLiteral("/home/t/build/tobirako.hlp"));
    QCOMPARE(SettingsLocation::helpFileFor(QStringLiteral("/usr/bin/tobirako"), true),
             QStringLiteral("/usr/share/tobirako/tobirako.hlp"));
    // The extension of the executable does not get into the name of the help file.
    QCOMPARE(SettingsLocation::helpFileFor(QStringLiteral("/opt/school/bin/tobirako.bin"), true),
             QStringLiteral("/opt/school/share/tobirako/tobirako.hlp"));
}

// The main function made here sets up no GUI application, so the tests run without a display.
QTEST_GUILESS_MAIN(TestSettingsPlace)
#include "tst_settingsplace.moc"
