#include "testfiles.h"

#include "core/settings/RosterPrefetch.h"
#include "core/settings/SettingsFile.h"
#include "core/system/Paths.h"
#include "core/workbook/Document.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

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
    void readApartIsTakenAsStartUpReadsIt_data();
    void readApartIsTakenAsStartUpReadsIt();
    void prefetchGivesOnlyTheRecordedFile();
    void saveAsRenamesOnlyWhenWritten();
    void stampIsOfTheBytesRead_data();
    void stampIsOfTheBytesRead();
    void pipeSwappedInDoesNotBlockTheRead_data();
    void pipeSwappedInDoesNotBlockTheRead();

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

void TestDocumentModel::readApartIsTakenAsStartUpReadsIt_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("whole") << "whole.dat";
    QTest::newRow("half") << "half.dat";
    QTest::newRow("missing") << "missing.dat";
    QTest::newRow("a folder") << "folder.dat";
}

// Read on another thread and taken at start-up, a file leaves the document as start-up's own
// read of it does: what could be read, whether only the save dialog may write it, and what a
// later write by someone else is told against.
void TestDocumentModel::readApartIsTakenAsStartUpReadsIt()
{
    QFETCH(QString, name);
    QVERIFY(DataFile::write(file(QStringLiteral("whole.dat")),
                            workbookWithPages({QStringLiteral("1組"), QStringLiteral("2組")}))
                .ok);
    QVERIFY(writeFile(file(QStringLiteral("half.dat")), QByteArray("\"x\"\r\nwide\r\n")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder.dat")));
    const QString path = file(name);

    Document loaded;
    const DataFile::ReadResult loadedResult = loaded.load(path);
    Document adopted;
    const DataFile::ReadResult adoptedResult = adopted.adopt(Document::readApart(path));
    QCOMPARE(adoptedResult.outcome, loadedResult.outcome);
    QCOMPARE(adoptedResult.stage, loadedResult.stage);
    QVERIFY(adopted.workbook() == loaded.workbook());
    QCOMPARE(adopted.saveNeedsDialog(), loaded.saveNeedsDialog());
    adopted.setRecordedName(path, folder());
    loaded.setRecordedName(path, folder());
    QVERIFY(!adopted.changedOnDisk());
    if (name == QStringLiteral("whole.dat")) {
        QVERIFY(writeFile(path, QByteArray("\"changed\"\r\n")));
        QVERIFY(adopted.changedOnDisk());
        QVERIFY(loaded.changedOnDisk());
    }

    // A document already changed reads the file again rather than take the read.
    Document changed;
    changed.workbook().tabNames = QStringList{QStringLiteral("編集中")};
    Document::Read stale = Document::readApart(path);
    stale.book.tabNames = QStringList{QStringLiteral("古い読み")};
    changed.adopt(std::move(stale));
    Document again;
    again.workbook().tabNames = QStringList{QStringLiteral("編集中")};
    again.load(path);
    QVERIFY(changed.workbook() == again.workbook());
}

// The roster file the settings record, read while the window is built: taken once, and only
// for that file.
void TestDocumentModel::prefetchGivesOnlyTheRecordedFile()
{
    const QString roster = file(QStringLiteral("クラス.dat"));
    const Workbook written = workbookWithPages({QStringLiteral("1組")});
    QVERIFY(DataFile::write(roster, written).ok);
    const QString ini = file(QStringLiteral("tobirako.ini"));
    Settings settings;
    settings.rosterFile = roster;
    QVERIFY(writeSettings(ini, settings));

    RosterPrefetch prefetch(ini, folder());
    const std::optional<Document::Read> read = prefetch.take(roster);
    QVERIFY(read.has_value());
    QCOMPARE(read->result.outcome, DataFile::ReadResult::Outcome::Ok);
    QVERIFY(read->book == written);
    QVERIFY(!prefetch.take(roster).has_value());

    RosterPrefetch another(ini, folder());
    QVERIFY(!another.take(file(QStringLiteral("別の.dat"))).has_value());
    RosterPrefetch noSettings(file(QStringLiteral("none.ini")), folder());
    QVERIFY(!noSettings.take(roster).has_value());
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

namespace {

enum class ReadKind { StartUp, ReadAhead, OpenCommand };

// Reads the file as start-up, start-up's read ahead or the open command reads it.
DataFile::ReadResult readAs(ReadKind kind, Document& document, const QString& path)
{
    switch (kind) {
    case ReadKind::StartUp:
        document.setRecordedName(path, folderPart(path));
        return document.load(path);
    case ReadKind::ReadAhead:
        document.setRecordedName(path, folderPart(path));
        return document.adopt(Document::readApart(path));
    case ReadKind::OpenCommand:
        return document.open(path);
    }
    return {};
}

void addReadKinds()
{
    QTest::addColumn<ReadKind>("kind");
    QTest::newRow("start-up") << ReadKind::StartUp;
    QTest::newRow("read ahead") << ReadKind::ReadAhead;
    QTest::newRow("open command") << ReadKind::OpenCommand;
}

// Set for one test: the moments go back to none however the test ends.
struct ReadMomentsSet
{
    explicit ReadMomentsSet(DataFile::ReadMoments moments)
    {
        DataFile::setReadMoments(std::move(moments));
    }
    ~ReadMomentsSet() { DataFile::setReadMoments({}); }
};

} // namespace

Q_DECLARE_METATYPE(ReadKind)

void TestDocumentModel::stampIsOfTheBytesRead_data()
{
    addReadKinds();
}

// Another roster renamed over the file while it is read: the document holds what it read, so
// the file on disk is another and a save has to ask first.
void TestDocumentModel::stampIsOfTheBytesRead()
{
    QFETCH(ReadKind, kind);
    const QString path = file(QStringLiteral("名簿.dat"));
    const QString other = file(QStringLiteral("別の名簿.dat"));
    QVERIFY(DataFile::write(other, workbookWithPages({QStringLiteral("B組")})).ok);
    QVERIFY(DataFile::write(path, workbookWithPages({QStringLiteral("A組")})).ok);
    const ReadMomentsSet renamedWhileRead({{}, [&] {
                                               ::rename(QFile::encodeName(other).constData(),
                                                        QFile::encodeName(path).constData());
                                           }});

    Document document;
    QCOMPARE(readAs(kind, document, path).outcome, DataFile::ReadResult::Outcome::Ok);
    QCOMPARE(document.workbook().tabNames, QStringList{QStringLiteral("A組")});
    QVERIFY(!QFileInfo::exists(other));
    QVERIFY(document.changedOnDisk());
}

void TestDocumentModel::pipeSwappedInDoesNotBlockTheRead_data()
{
    addReadKinds();
}

// A named pipe put at the file's name just before it is opened: the read refuses it at once,
// where opening it to read would wait for a writer that never comes.
void TestDocumentModel::pipeSwappedInDoesNotBlockTheRead()
{
    QFETCH(ReadKind, kind);
    const QString path = file(QStringLiteral("名簿.dat"));
    const QString pipe = file(QStringLiteral("pipe"));
    QVERIFY(DataFile::write(path, workbookWithPages({QStringLiteral("A組")})).ok);
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const ReadMomentsSet swappedBeforeOpening({[&] {
                                                   ::rename(QFile::encodeName(pipe).constData(),
                                                            QFile::encodeName(path).constData());
                                               },
                                               {}});

    Document document;
    std::future<DataFile::ReadResult> reading =
        std::async(std::launch::async, [&] { return readAs(kind, document, path); });
    // A read that waits is let go by a writer opening the pipe, so that the suite fails
    // rather than hangs.
    if (reading.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        ::close(::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK));
        reading.wait();
        QFAIL("the read waited on a named pipe");
    }
    QCOMPARE(reading.get().outcome, DataFile::ReadResult::Outcome::Failed);
    QVERIFY(document.workbook() == Workbook());
    QVERIFY(!document.changedOnDisk());
}

QTEST_GUILESS_MAIN(TestDocumentModel)
#include "tst_documentmodel.moc"
