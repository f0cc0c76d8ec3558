#include "shell/func.h"

#include <QTest>

// The path routines behind the window title, the document's folder and the settings file's name.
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
};

void TestFunc::addPathDelimiter_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    QTest::newRow("without") << "/a/b"
                             << "/a/b/";
    QTest::newRow("with") << "/a/b/"
                          << "/a/b/";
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
    QTest::newRow("dot in a folder") << "/opt/v1.2/tobirako"
                                     << "/opt/v1.2/tobirako.ini";
    QTest::newRow("hidden file") << "/opt/t/.tobirako"
                                 << "/opt/t/.tobirako.ini";
    QTest::newRow("no folder") << "tobirako"
                               << "tobirako.ini";
}

void TestFunc::withExtension()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(::withExtension(path, QStringLiteral(".ini")), expected);
}

QTEST_GUILESS_MAIN(TestFunc)
#include "tst_func.moc"
