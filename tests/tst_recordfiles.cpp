#include "historyfiles.h"

#include "core/history/HistoryDatabase.h"
#include "ui/shell/DataFileDialog.h"
#include "ui/widgets/MessageBoxes.h"

#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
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

private:
    QTemporaryDir dir;
    QString recordFile() const { return dir.filePath(History::databaseFileName); }
};

namespace {

const History::StudentId student{1, QStringLiteral("生徒A")};

// Another running copy of the program: records calls on a page of its own, then lets go of
// the record, as a copy closed at the end of a class does.
bool anotherCopyRecords(const QString& record, int calls)
{
    QProcess other;
    other.start(QStringLiteral(HISTORY_WRITER),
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
    std::optional<History::HistoryDatabase> history(std::in_place, recordFile());
    History::Draw draw{{QStringLiteral("/class.dat"), QStringLiteral("1組")}, {{student, 10}}};
    QVERIFY(history->recordCall(draw, student) > 0);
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
        QVERIFY(history->recordCall(draw, student) > 0);
        QVERIFY(history->recordCall(draw, student) > 0);
    }
    history.reset();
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

QTEST_MAIN(TestRecordFiles)
#include "tst_recordfiles.moc"
