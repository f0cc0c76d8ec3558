#include "recordsupport.h"

#include "core/history/RecordDatabase.h"
#include "core/history/RecordMove.h"
#include "ui/shell/DataFileDialog.h"
#include "ui/shell/MainWindow.h"
#include "ui/widgets/MessageBoxes.h"

#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <future>
#include <optional>

// The record's files among the program's other files: the file dialogs never touch them, even
// shown on the record's own folder.
class TestRecordFiles : public QObject
{
    Q_OBJECT

private slots:
    void dialogOnTheRecordsFolderLosesNoCall();
    void recordFilesAreNotListed();
    void recordFilesAreNotChosen_data();
    void recordFilesAreNotChosen();

    void recordLivesWithTheProgramsData();
    void oldRecordIsMovedOnce();
    void recordInUseIsNotMoved();
    void failedMoveKeepsTheOldRecord();
    void copiesStartedTogetherMoveItOnce();
    void startUpRecordsWhereTheRecordIs();

private:
    QTemporaryDir dir;
    QString recordFile() const { return dir.filePath(Record::databaseFileName); }
};

namespace {

const Record::StudentId student{1, QStringLiteral("生徒A")};

// Another running copy of the program: records calls on a page of its own, then lets go of
// the record, as a copy closed at the end of a class does.
bool anotherCopyRecords(const QString& record, int calls)
{
    QProcess other;
    other.start(QStringLiteral(RECORD_WRITER),
                {record, QStringLiteral("2組"), QString::number(calls)});
    return other.waitForFinished(60000) && other.exitStatus() == QProcess::NormalExit &&
           other.exitCode() == 0;
}

// The dialog has listed the folder: every file in it has the kind of file it shows.
bool listedWholly(const QFileDialog& dialog, const QString& folder)
{
    const auto* files = dialog.findChild<QFileSystemModel*>();
    if (!files)
        return false;
    const QStringList names = QDir(folder).entryList(QDir::Files);
    return !names.isEmpty() && std::all_of(names.begin(), names.end(), [&](const QString& name) {
        const QModelIndex listed = files->index(QDir(folder).filePath(name));
        return listed.isValid() && !files->type(listed).isEmpty();
    });
}

const QStringList recordFiles{QStringLiteral("tobirako-history.sqlite"),
                              QStringLiteral("tobirako-history.sqlite-wal"),
                              QStringLiteral("tobirako-history.sqlite-shm")};

// The names the dialog shows in its folder.
QStringList shownNames(const QFileDialog& dialog)
{
    const auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    for (int row = 0; view && row < view->model()->rowCount(view->rootIndex()); ++row)
        names << view->model()->index(row, 0, view->rootIndex()).data().toString();
    names.sort();
    return names;
}

QStringList messagesShown;
void recordMessage(const MessageBoxes::Shown& shown)
{
    messagesShown << shown.text;
}

int callsIn(const QString& record)
{
    OwnConnection reader(record);
    return reader.value(QStringLiteral("SELECT count(*) FROM calls")).toInt();
}

// The folders of an earlier version's record (beside the settings) and of the record now.
struct RecordFolders
{
    QTemporaryDir root;
    QString settings() const { return root.filePath(QStringLiteral("config")); }
    QString data() const { return root.filePath(QStringLiteral("data")); }
    QString oldRecord() const { return QDir(settings()).filePath(Record::databaseFileName); }
    QString newRecord() const { return QDir(data()).filePath(Record::databaseFileName); }
    bool hasOldRecordWith(int calls)
    {
        if (!QDir().mkpath(settings()))
            return false;
        writeSomeCalls(oldRecord(), calls);
        return callsIn(oldRecord()) == calls;
    }
};

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// On Linux, closing any handle of a file drops every lock the process holds on it: a dialog
// that opened the record's files to list them would let the other copy take the log away
// from under this one, and the calls of one of them would be lost.
void TestRecordFiles::dialogOnTheRecordsFolderLosesNoCall()
{
    std::optional<Record::RecordDatabase> database(std::in_place, recordFile());
    Record::Draw draw{{QStringLiteral("/class.dat"), QStringLiteral("1組")}, {{student, 10}}};
    QVERIFY(database->recordCall(draw, student) > 0);
    QVERIFY(anotherCopyRecords(recordFile(), 3));
    QVERIFY(QFileInfo::exists(recordFile() + QStringLiteral("-wal")));

    {
        DataFileDialog dialog(nullptr, QStringLiteral("データファイルの読み込み"), dir.path(),
                              QFileDialog::AcceptOpen);
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(listedWholly(dialog, dir.path()), 30000);
    }

    // Each copy in turn, as two teachers' copies call on their classes.
    for (int turn = 0; turn < 2; ++turn) {
        QVERIFY(anotherCopyRecords(recordFile(), 3));
        QVERIFY(database->recordCall(draw, student) > 0);
        QVERIFY(database->recordCall(draw, student) > 0);
    }
    database.reset();
    OwnConnection reader(recordFile());
    QCOMPARE(reader.rows(QStringLiteral("SELECT page, count(*) FROM calls GROUP BY page"
                                        " ORDER BY page")),
             (QList<QVariantList>{{"1組", 5}, {"2組", 9}}));
}

void TestRecordFiles::recordFilesAreNotListed()
{
    QTemporaryDir folder;
    for (const QString& name : recordFiles + QStringList{"名簿.dat", "名簿.txt"})
        QVERIFY(writeBytes(QDir(folder.path()).filePath(name), "SQLite format 3"));
    DataFileDialog dialog(nullptr, QStringLiteral("データファイルの読み込み"), folder.path(),
                          QFileDialog::AcceptOpen);
    dialog.selectNameFilter(QStringLiteral("全てのファイル(*.*) (*)"));
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(shownNames(dialog).contains(QStringLiteral("名簿.txt")), 30000);
    QCOMPARE(shownNames(dialog), (QStringList{"名簿.dat", "名簿.txt"}));
}

void TestRecordFiles::recordFilesAreNotChosen_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::newRow("opened") << int(QFileDialog::AcceptOpen) << recordFiles[0];
    QTest::newRow("saved over") << int(QFileDialog::AcceptSave) << recordFiles[0];
    QTest::newRow("its log saved over") << int(QFileDialog::AcceptSave) << recordFiles[1];
}

// Typed by name, the record's files are refused with a message, and the dialog stays open.
void TestRecordFiles::recordFilesAreNotChosen()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QTemporaryDir folder;
    for (const QString& name : recordFiles)
        QVERIFY(writeBytes(QDir(folder.path()).filePath(name), "SQLite format 3"));
    messagesShown.clear();
    MessageBoxes::setHook(recordMessage);
    DataFileDialog dialog(nullptr, QStringLiteral("データファイルの保存"), folder.path(),
                          QFileDialog::AcceptMode(mode));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.show();
    auto* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(nameField);
    nameField->setText(typed);
    dialog.accept();
    MessageBoxes::setHook(nullptr);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), 0);
    QCOMPARE(messagesShown.size(), 1);
    QVERIFY(messagesShown.first().startsWith(typed));
}

// Neither beside the settings file nor beside a portable program: where the desktop keeps the
// program's data.
void TestRecordFiles::recordLivesWithTheProgramsData()
{
    QStandardPaths::setTestModeEnabled(true);
    MainWindow::Places places{QStringLiteral("/home/sensei/.config/tobirako/tobirako.ini"),
                              QStringLiteral("/home/sensei/Documents/")};
    QCOMPARE(places.recordFile(),
             QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                 QStringLiteral("/tobirako-history.sqlite"));
    QVERIFY(!places.recordFile().startsWith(QStringLiteral("/home/sensei/.config/")));
    places.recordFolder = QStringLiteral("/tmp/test");
    QCOMPARE(places.recordFile(), QStringLiteral("/tmp/test/tobirako-history.sqlite"));
    QStandardPaths::setTestModeEnabled(false);
}

void TestRecordFiles::oldRecordIsMovedOnce()
{
    RecordFolders folders;
    QVERIFY(folders.hasOldRecordWith(3));
    using Outcome = Record::RecordMove::Outcome;
    QCOMPARE(Record::moveRecord(folders.oldRecord(), folders.newRecord()).outcome, Outcome::Moved);
    QCOMPARE(callsIn(folders.newRecord()), 3);
    QVERIFY(!QFileInfo::exists(folders.oldRecord()));
    QCOMPARE(callsIn(Record::movedRecordName(folders.oldRecord())), 3);
    QCOMPARE(QDir(folders.settings()).entryList(QDir::Files),
             QStringList{QFileInfo(Record::movedRecordName(folders.oldRecord())).fileName()});

    // The next start finds the record moved.
    writeSomeCalls(folders.newRecord(), 1);
    QCOMPARE(Record::moveRecord(folders.oldRecord(), folders.newRecord()).outcome,
             Outcome::NothingToMove);
    QCOMPARE(callsIn(folders.newRecord()), 4);
    QCOMPARE(QDir(folders.data()).entryList(QDir::Files), QStringList{Record::databaseFileName});
}

// Another program still records into the old file: moving it now would lose its next calls.
void TestRecordFiles::recordInUseIsNotMoved()
{
    RecordFolders folders;
    QVERIFY(folders.hasOldRecordWith(2));
    {
        Record::RecordDatabase other(folders.oldRecord());
        Record::Draw draw{{QStringLiteral("/class.dat"), QStringLiteral("1組")}, {{student, 10}}};
        QVERIFY(other.recordCall(draw, student) > 0);
        QCOMPARE(Record::moveRecord(folders.oldRecord(), folders.newRecord()).outcome,
                 Record::RecordMove::Outcome::InUse);
        QVERIFY(other.recordCall(draw, student) > 0);
    }
    QVERIFY(!QFileInfo::exists(folders.newRecord()));
    QCOMPARE(callsIn(folders.oldRecord()), 4);
    QCOMPARE(Record::moveRecord(folders.oldRecord(), folders.newRecord()).outcome,
             Record::RecordMove::Outcome::Moved);
    QCOMPARE(callsIn(folders.newRecord()), 4);
}

void TestRecordFiles::failedMoveKeepsTheOldRecord()
{
    RecordFolders folders;
    QVERIFY(folders.hasOldRecordWith(2));
    QVERIFY(writeBytes(folders.data(), "a file where the folder would be"));
    const Record::RecordMove move = Record::moveRecord(folders.oldRecord(), folders.newRecord());
    QCOMPARE(move.outcome, Record::RecordMove::Outcome::Failed);
    QVERIFY(!move.detail.isEmpty());
    QCOMPARE(callsIn(folders.oldRecord()), 2);
    QVERIFY(!QFileInfo::exists(Record::movedRecordName(folders.oldRecord())));
}

void TestRecordFiles::copiesStartedTogetherMoveItOnce()
{
    RecordFolders folders;
    QVERIFY(folders.hasOldRecordWith(3));
    auto move = [&] {
        return Record::moveRecord(folders.oldRecord(), folders.newRecord());
    };
    std::future<Record::RecordMove> first = std::async(std::launch::async, move);
    std::future<Record::RecordMove> second = std::async(std::launch::async, move);
    const QList<Record::RecordMove::Outcome> outcomes{first.get().outcome, second.get().outcome};
    QCOMPARE(outcomes.count(Record::RecordMove::Outcome::Moved), 1);
    QCOMPARE(outcomes.count(Record::RecordMove::Outcome::NothingToMove), 1);
    QCOMPARE(callsIn(folders.newRecord()), 3);
    QCOMPARE(QDir(folders.settings()).entryList(QDir::Files),
             QStringList{QFileInfo(Record::movedRecordName(folders.oldRecord())).fileName()});
}

// The window records where the record now is; into the old one while it cannot move.
void TestRecordFiles::startUpRecordsWhereTheRecordIs()
{
    RecordFolders folders;
    QVERIFY(folders.hasOldRecordWith(1));
    MainWindow::Places places{QDir(folders.settings()).filePath(QStringLiteral("tobirako.ini")),
                              folders.settings() + u'/'};
    places.recordFolder = folders.data();
    {
        Record::RecordDatabase other(folders.oldRecord());
        QVERIFY(other.openOrCreate());
        MainWindow::Places whileInUse = places;
        whileInUse.moveRecordFromSettingsFolder();
        QCOMPARE(whileInUse.recordFile(), folders.oldRecord());
    }
    places.moveRecordFromSettingsFolder();
    QCOMPARE(places.recordFile(), folders.newRecord());
    QCOMPARE(callsIn(folders.newRecord()), 1);
}

QTEST_MAIN(TestRecordFiles)
#include "tst_recordfiles.moc"
