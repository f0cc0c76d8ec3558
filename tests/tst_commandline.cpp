#include "BuildInfo.h"

#include <QProcess>
#include <QTest>

// The built program as a terminal starts it: --help and --version print and end it, before any
// window (so also without a display); a command line it cannot take is named, with exit status 1,
// and so is a display that cannot be opened. Qt's own options go to Qt.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void answersAndRefusals_data();
    void answersAndRefusals();
};

namespace {

const QString program = QStringLiteral(PROGRAM_FILE);

// The help as the manual page describes it: the usage line with the program as it was called,
// the two options and the file.
const QString help = QStringLiteral("Usage: %1 [options] [file]\n").arg(program);

} // namespace

void TestCommandLine::answersAndRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("display");    // false: no display of any kind, nor the offscreen one
    QTest::addColumn<QString>("printed"); // the beginning of standard output
    QTest::addColumn<QStringList>("helpLines");
    QTest::addColumn<QString>("refusal"); // standard error
    QTest::addColumn<int>("exitCode");

    const QString version = QStringLiteral("tobirako %1\n").arg(QLatin1String(BuildInfo::version));
    const QStringList helpLines{"  -h, --help ", "  -v, --version ", "  file "};
    QTest::newRow("--version") << QStringList{"--version"} << true << version << QStringList()
                               << QString() << 0;
    QTest::newRow("-v, no display")
        << QStringList{"-v"} << false << version << QStringList() << QString() << 0;
    QTest::newRow("--help") << QStringList{"--help"} << true << help << helpLines << QString() << 0;
    QTest::newRow("-h, no display")
        << QStringList{"-h"} << false << help << helpLines << QString() << 0;
    QTest::newRow("--help with a file")
        << QStringList{"a.dat", "--help"} << false << help << helpLines << QString() << 0;
    QTest::newRow("an unknown option")
        << QStringList{"--no-such-option"} << true << QString() << QStringList()
        << QStringLiteral("tobirako: Unknown option 'no-such-option'.\n") << 1;
    QTest::newRow("an unknown option, no display")
        << QStringList{"a.dat", "-x"} << false << QString() << QStringList()
        << QStringLiteral("tobirako: Unknown option 'x'.\n") << 1;
    QTest::newRow("two files, no display")
        << QStringList{"a.dat", "b.dat"} << false << QString() << QStringList()
        << QStringLiteral("tobirako: Only one file can be opened, not also 'b.dat'.\n") << 1;
    QTest::newRow("--help-all, no display")
        << QStringList{"--help-all"} << false << help << helpLines << QString() << 0;
    // Qt's own options are Qt's: neither refused nor taken for files.
    QTest::newRow("Qt's options with --version, no display")
        << QStringList{"-platform", "offscreen", "-style", "fusion", "-reverse", "--version"}
        << false << version << QStringList() << QString() << 0;
    QTest::newRow("Qt's options and an unknown one, no display")
        << QStringList{"-style=fusion", "--reverse", "-x"} << false << QString() << QStringList()
        << QStringLiteral("tobirako: Unknown option 'x'.\n") << 1;
    QTest::newRow("a Qt option's value is no file")
        << QStringList{"-platform", "offscreen", "a.dat", "b.dat"} << false << QString()
        << QStringList()
        << QStringLiteral("tobirako: Only one file can be opened, not also 'b.dat'.\n") << 1;
    QTest::newRow("no display to open")
        << QStringList() << false << QString() << QStringList()
        << QStringLiteral("tobirako: No display could be opened; on a machine without one, start"
                          " it as \"xvfb-run -a tobirako\".\n")
        << 1;
    QTest::newRow("two files") << QStringList{"a.dat", "b.dat"} << true << QString()
                               << QStringList()
                               << QStringLiteral(
                                      "tobirako: Only one file can be opened, not also 'b.dat'.\n")
                               << 1;
}

void TestCommandLine::answersAndRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    QFETCH(QString, printed);
    QFETCH(QStringList, helpLines);
    QFETCH(QString, refusal);
    QFETCH(int, exitCode);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (display) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QLatin1String(name));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    QVERIFY(process.waitForFinished(20000));
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    QCOMPARE(errors, refusal);
    if (helpLines.isEmpty())
        QCOMPARE(output, printed);
    else
        QVERIFY2(output.startsWith(printed), qPrintable(output));
    for (const QString& line : helpLines)
        QVERIFY2(output.contains(u'\n' + line), qPrintable(line));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
