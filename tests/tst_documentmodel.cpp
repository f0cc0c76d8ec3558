#include "testfiles.h"

#include "core/workbook/Document.h"

#include <QTemporaryDir>
#include <QTest>

// The document and its file: the untitled rule, the title, and which reads and writes change
// the document's name.
class TestDocumentModel : public QObject
{
    Q_OBJECT

private slots:
    void untitledRule_data();
    void untitledRule();
    void openKeepsEverythingUnlessTheFileReads();
    void startUpKeepsWhatAFailedReadLeft();
    void saveAsRenamesOnlyWhenWritten();

private:
    QTemporaryDir dir;
    QString file(const QString& name) const { return dir.filePath(name); }
    QString folder() const { return dir.path() + u'/'; }
};

void TestDocumentModel::untitledRule_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("untitled");
    QTest::addColumn<QString>("title");

    QTest::newRow("untitled") << "/home/t/新規.dat"
                              << "/home/t/" << true << "トビラコ  -新規.dat-";
    QTest::newRow("named") << "/home/t/3年.dat"
                           << "/home/t/" << false << "トビラコ  -3年.dat-";
    QTest::newRow("untitled elsewhere") << "/media/stick/新規.dat"
                                        << "/home/t/" << false << "トビラコ  -新規.dat-";
    QTest::newRow("case matters") << "/home/t/新規.DAT"
                                  << "/home/t/" << false << "トビラコ  -新規.DAT-";
}

void TestDocumentModel::untitledRule()
{
    QFETCH(QString, fileName);
    QFETCH(QString, folder);
    QFETCH(bool, untitled);
    QFETCH(QString, title);
    Document document;
    document.setRecordedName(fileName, folder);
    QCOMPARE(document.isUntitled(), untitled);
    QCOMPARE(document.title(), title);
    document.makeUntitled();
    QVERIFY(document.isUntitled());
    QCOMPARE(document.fileName(), folder + QStringLiteral("新規.dat"));
}

void TestDocumentModel::openKeepsEverythingUnlessTheFileReads()
{
    Document document;
    document.workbook() = workbookWithPages({QStringLiteral("1組")});
    document.workbook().students[0][0].name = QStringLiteral("残る生徒");
    document.rename(file(QStringLiteral("a.dat")));
    const Workbook before = document.workbook();

    QVERIFY(writeFile(file(QStringLiteral("broken.dat")), QByteArray("\"x\"\r\nwide\r\n")));
    for (const QString& name : {QStringLiteral("missing.dat"), QStringLiteral("broken.dat")}) {
        const DataFile::ReadResult result = document.open(file(name));
        QVERIFY(result.outcome != DataFile::ReadResult::Outcome::Ok);
        QVERIFY(document.workbook().students == before.students);
        QCOMPARE(document.workbook().tabNames, before.tabNames);
        QCOMPARE(document.fileName(), file(QStringLiteral("a.dat")));
    }

    Workbook other = workbookWithPages({QStringLiteral("2組"), QStringLiteral("3組")});
    QVERIFY(DataFile::write(file(QStringLiteral("other.dat")), other).ok);
    QCOMPARE(document.open(file(QStringLiteral("other.dat"))).outcome,
             DataFile::ReadResult::Outcome::Ok);
    QCOMPARE(document.workbook().tabNames, other.tabNames);
    QCOMPARE(document.fileName(), file(QStringLiteral("other.dat")));
    QCOMPARE(document.folder(), folder());
}

// What could be read is shown, but only the save dialog may write it back.
void TestDocumentModel::startUpKeepsWhatAFailedReadLeft()
{
    QVERIFY(writeFile(file(QStringLiteral("half.dat")), QByteArray("\"x\"\r\nwide\r\n")));
    Document document;
    document.setRecordedName(file(QStringLiteral("half.dat")), folder());
    const DataFile::ReadResult result = document.load(document.fileName());
    QCOMPARE(result.outcome, DataFile::ReadResult::Outcome::Failed);
    QCOMPARE(document.workbook().tabNames, QStringList{QStringLiteral("x")});
    QVERIFY(document.saveNeedsDialog());
    QVERIFY(document.saveAs(file(QStringLiteral("whole.dat"))).ok);
    QVERIFY(!document.saveNeedsDialog());
}

void TestDocumentModel::saveAsRenamesOnlyWhenWritten()
{
    Document document;
    document.rename(file(QStringLiteral("a.dat")));
    QVERIFY(!document.saveAs(folder() + QStringLiteral("no/such/folder/b.dat")).ok);
    QCOMPARE(document.fileName(), file(QStringLiteral("a.dat")));
    QVERIFY(document.save(file(QStringLiteral("copy.dat"))).ok);
    QCOMPARE(document.fileName(), file(QStringLiteral("a.dat")));
    QVERIFY(document.saveAs(file(QStringLiteral("b.dat"))).ok);
    QCOMPARE(document.fileName(), file(QStringLiteral("b.dat")));
}

QTEST_GUILESS_MAIN(TestDocumentModel)
#include "tst_documentmodel.moc"
