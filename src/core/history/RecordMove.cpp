#include "core/history/RecordMove.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace Record {

namespace {

// A connection of its own, gone with the move.
class MoveConnection
{
public:
    explicit MoveConnection(const QString& file)
        : name(QStringLiteral("tobirako-record-move-%1").arg(made.fetchAndAddRelaxed(1))),
          db(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name))
    {
        db.setDatabaseName(file);
    }
    ~MoveConnection()
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    MoveConnection(const MoveConnection&) = delete;
    MoveConnection& operator=(const MoveConnection&) = delete;

    bool open() { return db.open() || fail(db.lastError()); }
    // Runs each statement in turn; false at the first that fails.
    bool run(std::initializer_list<QString> statements)
    {
        QSqlQuery query(db);
        for (const QString& sql : statements) {
            if (!query.exec(sql))
                return fail(query.lastError());
        }
        return true;
    }
    QVariant value(const QString& sql)
    {
        QSqlQuery query(db);
        if (!query.exec(sql) || !query.next()) {
            fail(query.lastError());
            return {};
        }
        return query.value(0);
    }
    bool vacuumInto(const QString& file)
    {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("VACUUM INTO ?"));
        query.addBindValue(file);
        return query.exec() || fail(query.lastError());
    }

    bool busy() const { return error.nativeErrorCode() == QLatin1String("5"); }
    QString detail() const { return error.text(); }

private:
    bool fail(const QSqlError& met)
    {
        error = met;
        return false;
    }

    static inline QAtomicInteger<quint64> made;
    const QString name;
    QSqlDatabase db;
    QSqlError error;
};

// Written through to the disk, so that a power cut after the rename cannot leave a name that
// points at a file whose blocks never arrived.
bool syncToDisk(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

RecordMove failed(const QString& detail)
{
    return {RecordMove::Outcome::Failed, detail};
}

bool nothingToMove(const QString& oldFile, const QString& newFile)
{
    return QFileInfo::exists(newFile) || !QFileInfo(oldFile).isFile();
}

// Why the copy cannot stand for the old record; nothing when it can.
QString faultOfCopy(MoveConnection& old, const QString& copy)
{
    if (!old.vacuumInto(copy))
        return old.detail();
    MoveConnection made(copy);
    if (!made.open())
        return made.detail();
    if (made.value(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"))
        return QStringLiteral("写しが壊れています");
    const QString version = QStringLiteral("PRAGMA user_version");
    if (made.value(version) != old.value(version))
        return QStringLiteral("写しの版が違います");
    return {};
}

// Under the old record's exclusive lock: the copy made, checked, written through to the disk
// and linked under the new name. The copy's own name goes whatever happens.
RecordMove copyInto(MoveConnection& old, const QString& newFile)
{
    const QString copy = newFile + QStringLiteral(".moving");
    const QString folder = QFileInfo(newFile).absolutePath();
    QFile::remove(copy); // left by a move cut short
    QString fault = faultOfCopy(old, copy);
    if (fault.isEmpty() && !(syncToDisk(copy) && syncToDisk(folder)))
        fault = QStringLiteral("写しをディスクに書き込めません");
    // A link, not a rename: a record that appeared at the name meanwhile is never replaced.
    if (fault.isEmpty() &&
        ::link(QFile::encodeName(copy).constData(), QFile::encodeName(newFile).constData()) != 0)
        fault = QStringLiteral("%1 を作れません").arg(newFile);
    QFile::remove(copy);
    syncToDisk(folder);
    return fault.isEmpty() ? RecordMove{RecordMove::Outcome::Moved, {}} : failed(fault);
}

} // namespace

QString standardRecordFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString movedRecordName(const QString& oldFile)
{
    return oldFile + QStringLiteral(".moved");
}

RecordMove moveRecord(const QString& oldFile, const QString& newFile)
{
    if (nothingToMove(oldFile, newFile))
        return {};
    const QString newFolder = QFileInfo(newFile).absolutePath();
    if (!QDir().mkpath(newFolder))
        return failed(QStringLiteral("フォルダ \"%1\" を作れません").arg(newFolder));
    // A second program started at the same moment waits here, then finds the move done.
    QLockFile moving(newFile + QStringLiteral(".lock"));
    if (!moving.tryLock(30000))
        return {RecordMove::Outcome::InUse, QStringLiteral("ほかのトビラコが移動中です")};
    if (nothingToMove(oldFile, newFile))
        return {};

    // Held exclusively until the old file has its new name, so that no other program writes a
    // call into it after the copy was made.
    MoveConnection old(oldFile);
    if (!old.open() || !old.run({QStringLiteral("PRAGMA busy_timeout = 0"),
                                 QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"),
                                 QStringLiteral("BEGIN EXCLUSIVE"), QStringLiteral("COMMIT")}))
        return {old.busy() ? RecordMove::Outcome::InUse : RecordMove::Outcome::Failed,
                old.detail()};
    // Everything in the file itself, and no log left under the old name once it is renamed.
    // Should the move fail after all, the record is set back to its log when next opened.
    if (old.value(QStringLiteral("PRAGMA journal_mode = DELETE")).toString() !=
        QLatin1String("delete"))
        return failed(QStringLiteral("ログを閉じられません"));
    const RecordMove copied = copyInto(old, newFile);
    if (copied.outcome != RecordMove::Outcome::Moved)
        return copied;
    QString kept = movedRecordName(oldFile);
    for (int number = 2; QFileInfo::exists(kept); ++number)
        kept = movedRecordName(oldFile) + u'.' + QString::number(number);
    // Should the rename fail, the old record stays where it was, whole: it is not read again.
    QFile::rename(oldFile, kept);
    return copied;
}

} // namespace Record
