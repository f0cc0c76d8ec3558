#include "core/history/RecordDatabase.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTimeZone>
#include <QVariant>

#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

namespace Record {

namespace {

const QString driverName = QStringLiteral("QSQLITE");

// Another program writes a call in a few milliseconds; a second is long past any of them, and
// short enough that the board does not seem to hang when a lock never goes.
constexpr int lockWaitMilliseconds = 1000;

// SQLite's primary result codes that tell what is wrong.
enum SqliteCode {
    Busy = 5,
    Locked = 6,
    ReadOnly = 8,
    Corrupt = 11,
    Full = 13,
    CantOpen = 14,
    NotADatabase = 26,
};

// Each step takes the schema from the version before it to its own; a file of version n runs
// the steps after n, all in one transaction with the new version number.
const QList<QStringList>& migrationSteps()
{
    static const QList<QStringList> steps{
        // 1: calls, the draws that made them with each student's tickets, and absences.
        {
            QStringLiteral("CREATE TABLE draws ("
                           " id INTEGER PRIMARY KEY,"
                           " roster_file TEXT NOT NULL,"
                           " page TEXT NOT NULL,"
                           " started_at TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE draw_shares ("
                           " draw_id INTEGER NOT NULL REFERENCES draws (id),"
                           " number INTEGER NOT NULL,"
                           " name TEXT NOT NULL,"
                           " tickets INTEGER NOT NULL)"),
            QStringLiteral("CREATE INDEX draw_shares_by_draw ON draw_shares (draw_id)"),
            QStringLiteral("CREATE TABLE calls ("
                           " id INTEGER PRIMARY KEY,"
                           " called_at TEXT NOT NULL,"     // local time, ISO 8601 with the offset
                           " called_utc INTEGER NOT NULL," // milliseconds since 1970, for order
                           " roster_file TEXT NOT NULL,"
                           " page TEXT NOT NULL,"
                           " number INTEGER NOT NULL,"
                           " name TEXT NOT NULL,"
                           " draw_id INTEGER REFERENCES draws (id))"),
            QStringLiteral("CREATE INDEX calls_by_page ON calls (roster_file, page, called_utc)"),
            QStringLiteral("CREATE TABLE absences ("
                           " roster_file TEXT NOT NULL,"
                           " page TEXT NOT NULL,"
                           " day TEXT NOT NULL," // local date, ISO 8601
                           " number INTEGER NOT NULL,"
                           " name TEXT NOT NULL,"
                           " PRIMARY KEY (roster_file, page, day, number, name)) WITHOUT ROWID"),
        },
        // 2: when each page's round without repeats began.
        {
            QStringLiteral("CREATE TABLE rounds ("
                           " roster_file TEXT NOT NULL,"
                           " page TEXT NOT NULL,"
                           " started_utc INTEGER NOT NULL," // milliseconds since 1970
                           " PRIMARY KEY (roster_file, page)) WITHOUT ROWID"),
        },
        // 3: pages that share a name in their file kept apart by their occurrence (what was
        // recorded before is the first page of its name's), and pages retired from their file.
        {
            QStringLiteral("ALTER TABLE draws ADD COLUMN occurrence INTEGER NOT NULL DEFAULT 1"),
            QStringLiteral("ALTER TABLE calls ADD COLUMN occurrence INTEGER NOT NULL DEFAULT 1"),
            QStringLiteral("DROP INDEX calls_by_page"),
            QStringLiteral("CREATE INDEX calls_by_page"
                           " ON calls (roster_file, page, occurrence, called_utc)"),
            QStringLiteral("CREATE TABLE absences_by_occurrence ("
                           " roster_file TEXT NOT NULL,"
                           " page TEXT NOT NULL,"
                           " occurrence INTEGER NOT NULL,"
                           " day TEXT NOT NULL,"
                           " number INTEGER NOT NULL,"
                           " name TEXT NOT NULL,"
                           " PRIMARY KEY (roster_file, page, occurrence, day, number, name))"
                           " WITHOUT ROWID"),
            QStringLiteral("INSERT INTO absences_by_occurrence"
                           " SELECT roster_file, page, 1, day, number, name FROM absences"),
            QStringLiteral("DROP TABLE absences"),
            QStringLiteral("ALTER TABLE absences_by_occurrence RENAME TO absences"),
            QStringLiteral("CREATE TABLE rounds_by_occurrence ("
                           " roster_file TEXT NOT NULL,"
                           " page TEXT NOT NULL,"
                           " occurrence INTEGER NOT NULL,"
                           " started_utc INTEGER NOT NULL,"
                           " PRIMARY KEY (roster_file, page, occurrence)) WITHOUT ROWID"),
            QStringLiteral("INSERT INTO rounds_by_occurrence"
                           " SELECT roster_file, page, 1, started_utc FROM rounds"),
            QStringLiteral("DROP TABLE rounds"),
            QStringLiteral("ALTER TABLE rounds_by_occurrence RENAME TO rounds"),
            // A retired page's rows carry the negative of its id here as their occurrence.
            QStringLiteral("CREATE TABLE retired_pages ("
                           " id INTEGER PRIMARY KEY,"
                           " roster_file TEXT NOT NULL,"
                           " page TEXT NOT NULL,"
                           " occurrence INTEGER NOT NULL,"
                           " retired_utc INTEGER NOT NULL)"), // milliseconds since 1970
        },
    };
    return steps;
}

QString connectionName()
{
    static QAtomicInteger<quint64> made;
    return QStringLiteral("tobirako-history-%1").arg(made.fetchAndAddRelaxed(1));
}

// "2024-05-01T10:15:30+09:00". Written out here, since Qt writes an offset of zero as "Z": the
// offset is always there to read, also on a machine whose clock runs at UTC.
QString isoWithOffset(const QDateTime& time)
{
    const int offset = time.offsetFromUtc();
    const int minutes = qAbs(offset) / 60;
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The start of a day in the same zone as `like`.
QDateTime startOfDay(QDate day, const QDateTime& like)
{
    if (like.timeSpec() == Qt::TimeZone)
        return day.startOfDay(like.timeZone());
    return day.startOfDay(like.timeSpec(), like.offsetFromUtc());
}

// A text column never holds NULL: an empty name or file is an empty text.
QVariant text(const QString& value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

int primaryCode(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xff : -1;
}

QString errorText(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

// Runs a prepared statement: the error of its preparation when that failed (running it anyway
// would only say that the parameters do not match), else the error of its run.
QSqlError executed(QSqlQuery& query)
{
    if (query.lastError().isValid())
        return query.lastError();
    if (!query.exec())
        return query.lastError();
    return {};
}

// A free name beside the file for keeping it: "tobirako-history-broken-20240501-101530.sqlite".
QString keepingName(const QString& path, const QDateTime& now)
{
    const QFileInfo info(path);
    const QString stem = info.dir().filePath(info.completeBaseName() + QStringLiteral("-broken-") +
                                             now.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    QString candidate = stem + suffix;
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = stem + QStringLiteral("-%1").arg(n) + suffix;
    return candidate;
}

// The write-ahead log and the shared-memory index belong to the file and go with it.
const QStringList companionSuffixes{QStringLiteral("-wal"), QStringLiteral("-shm")};

} // namespace

class RecordDatabase::Connection
{
public:
    Connection() : name(connectionName()), db(QSqlDatabase::addDatabase(driverName, name)) {}
    ~Connection()
    {
        insertCall.reset();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString name;
    QSqlDatabase db;
    // Prepared once: recording a call is the one operation that must be quick.
    std::unique_ptr<QSqlQuery> insertCall;
};

RecordDatabase::RecordDatabase(QString file, Clock clock)
    : path(std::move(file)), clock(std::move(clock))
{}

RecordDatabase::~RecordDatabase() = default;

void RecordDatabase::setClock(Clock newClock)
{
    clock = std::move(newClock);
}

QDateTime RecordDatabase::now() const
{
    return clock ? clock() : QDateTime::currentDateTime();
}

QDateTime RecordDatabase::periodStart(Period period) const
{
    const QDateTime current = now();
    const QDate today = current.date();
    switch (period) {
    case Period::Today:
        return startOfDay(today, current);
    case Period::ThisWeek:
        return startOfDay(today.addDays(1 - today.dayOfWeek()), current);
    case Period::All:
        break;
    }
    return {};
}

QDateTime RecordDatabase::nextDayStart() const
{
    const QDateTime current = now();
    return startOfDay(current.date().addDays(1), current);
}

int RecordDatabase::schemaVersion()
{
    return int(migrationSteps().size());
}

bool RecordDatabase::openOrCreate()
{
    return ensureOpen(Need::Write) && succeeded();
}

bool RecordDatabase::startAfresh()
{
    awaitingFresh = false;
    return openOrCreate() && writeUnwritten();
}

void RecordDatabase::closeFor(const Fault& why)
{
    unusable = true;
    fault = why;
    closedBy = why;
}

bool RecordDatabase::succeeded()
{
    fault = {};
    return true;
}

bool RecordDatabase::notDone(Fault::Effect effect)
{
    fault.effect = effect;
    fault.unwritten = unwrittenCount();
    return false;
}

bool RecordDatabase::ensureOpen(Need need)
{
    if (unusable || awaitingFresh) {
        fault = {}; // told already
        return false;
    }
    if (need == Need::Write && readOnly) {
        fault = {Fault::Kind::ReadOnly, path, {}, {}};
        return false;
    }
    if (connection)
        return true;
    const QFileInfo info(path);
    if (need == Need::Read && !info.exists() && !info.isSymLink()) {
        fault = {};
        return false; // nothing recorded yet
    }
    if (open())
        return true;
    return need == Need::Read ? notDone(Fault::Effect::NotRead) : false;
}

bool RecordDatabase::open()
{
    const QFileInfo info(path);
    // SQLite would wait forever reading a FIFO, and cannot use a folder or a device.
    if (info.exists() && !info.isFile()) {
        closeFor({Fault::Kind::NotAFile,
                  path,
                  info.isDir() ? QStringLiteral("フォルダ") : QStringLiteral("特殊なファイル"),
                  {}});
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(driverName)) {
        closeFor({Fault::Kind::CannotOpen,
                  path,
                  QStringLiteral("SQLite のドライバが見つかりません"),
                  {}});
        return false;
    }
    if (!QDir().mkpath(info.absolutePath())) {
        closeFor({Fault::Kind::CannotOpen,
                  path,
                  QStringLiteral("フォルダ \"%1\" を作れません").arg(info.absolutePath()),
                  {}});
        return false;
    }

    connection = std::make_unique<Connection>();
    QSqlDatabase& db = connection->db;
    db.setDatabaseName(path);
    if (!db.open()) {
        const QSqlError error = db.lastError();
        close();
        return failedWith(primaryCode(error) < 0 ? CantOpen : primaryCode(error), errorText(error));
    }
    QSqlQuery setUp(db);
    const bool ready =
        setUp.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(lockWaitMilliseconds))
            ? migrate()
            : failed(setUp);
    // A lock or a passing failure: opened and brought up to date again at the next need, never
    // used half upgraded. A lasting fault keeps what it found, a file set aside is closed.
    if (!ready && !fault.isLasting())
        close();
    return ready;
}

namespace {

// The first value of a statement's first row, or nullopt with the error.
std::optional<QVariant> valueOf(QSqlQuery& query, const QString& sql)
{
    if (!query.exec(sql) || !query.next())
        return std::nullopt;
    const QVariant value = query.value(0);
    query.finish();
    return value;
}

} // namespace

// Nothing is written before the file has shown that it is ours and not newer: a file that is
// refused or set aside stays exactly as it was found.
bool RecordDatabase::migrate()
{
    QSqlQuery query(connection->db);
    const std::optional<QVariant> version = valueOf(query, QStringLiteral("PRAGMA user_version"));
    if (!version)
        return failed(query);
    const int found = version->toInt();
    if (found > schemaVersion()) {
        close();
        closeFor({Fault::Kind::NewerVersion, path, QString::number(found), {}});
        return false;
    }
    if (found == 0) {
        // Another program's database at our name is kept aside like a broken one.
        const std::optional<QVariant> objects =
            valueOf(query, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (!objects)
            return failed(query);
        if (objects->toInt() > 0) {
            setAside(QStringLiteral("トビラコの呼び出し履歴ではありません"));
            return false;
        }
    }
    // A power cut loses nothing committed: the log is synced at every commit.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode = WAL")) ||
        !query.exec(QStringLiteral("PRAGMA synchronous = FULL")))
        return failed(query);
    if (found == schemaVersion())
        return succeeded();

    // The steps after the file's version, and the new version, in one transaction; a program
    // started at the same moment waits, then finds the work done.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return failed(query);
    const auto fail = [this](const QSqlQuery& failedQuery) {
        const QSqlError error = failedQuery.lastError();
        QSqlQuery(connection->db).exec(QStringLiteral("ROLLBACK"));
        return failedWith(primaryCode(error), errorText(error));
    };
    const std::optional<QVariant> current = valueOf(query, QStringLiteral("PRAGMA user_version"));
    if (!current)
        return fail(query);
    if (current->toInt() > schemaVersion()) {
        QSqlQuery(connection->db).exec(QStringLiteral("ROLLBACK"));
        close();
        closeFor({Fault::Kind::NewerVersion, path, current->toString(), {}});
        return false;
    }
    const QList<QStringList>& steps = migrationSteps();
    for (qsizetype step = current->toInt(); step < steps.size(); ++step) {
        for (const QString& statement : steps[step]) {
            if (!query.exec(statement))
                return fail(query);
        }
    }
    if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion())) ||
        !query.exec(QStringLiteral("COMMIT")))
        return fail(query);
    return succeeded();
}

void RecordDatabase::close()
{
    connection.reset();
}

bool RecordDatabase::failed(const QSqlQuery& query)
{
    const QSqlError error = query.lastError();
    return failedWith(primaryCode(error), errorText(error));
}

bool RecordDatabase::failedWith(int sqliteCode, const QString& text)
{
    switch (sqliteCode) {
    case Busy:
    case Locked:
        fault = {Fault::Kind::Locked, path, text, {}};
        break;
    case ReadOnly:
        readOnly = true;
        fault = {Fault::Kind::ReadOnly, path, text, {}};
        break;
    case Full:
        fault = {Fault::Kind::Full, path, text, {}};
        break;
    case Corrupt:
        setAside(QStringLiteral("壊れています"));
        break;
    case NotADatabase:
        setAside(QStringLiteral("SQLite のデータベースではありません"));
        break;
    case CantOpen:
        close();
        closeFor({Fault::Kind::CannotOpen, path, text, {}});
        break;
    default:
        fault = {Fault::Kind::Failed, path, text, {}};
        break;
    }
    return false;
}

// Never deleted: the file and its log are renamed, and the record waits for startAfresh().
void RecordDatabase::setAside(const QString& why)
{
    close();
    drawRows.clear();
    callRows.clear();
    const QString kept = keepingName(path, now());
    if (!QFile::rename(path, kept)) {
        closeFor({Fault::Kind::CannotSetAside, path, why, {}});
        return;
    }
    for (const QString& suffix : companionSuffixes) {
        if (QFileInfo::exists(path + suffix))
            QFile::rename(path + suffix, kept + suffix);
    }
    awaitingFresh = true;
    fault = {Fault::Kind::SetAside, path, why, kept};
}

QSqlQuery RecordDatabase::prepared(const QString& sql)
{
    QSqlQuery query(connection->db);
    query.setForwardOnly(true);
    query.prepare(sql);
    return query;
}

bool RecordDatabase::run(QSqlQuery& query)
{
    const QSqlError error = executed(query);
    if (error.isValid())
        return failedWith(primaryCode(error), errorText(error));
    return succeeded();
}

bool RecordDatabase::readRows(QSqlQuery& select, const std::function<void(const QSqlQuery&)>& row)
{
    if (!run(select))
        return notDone(Fault::Effect::NotRead);
    while (select.next())
        row(select);
    if (select.lastError().isValid()) {
        failed(select);
        return notDone(Fault::Effect::NotRead);
    }
    return true;
}

bool RecordDatabase::writeInOne(const std::function<QSqlError()>& work)
{
    QSqlDatabase& db = connection->db;
    QSqlQuery begin(db);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return failed(begin);
    QSqlError error = work();
    if (!error.isValid()) {
        QSqlQuery commit(db);
        if (commit.exec(QStringLiteral("COMMIT")))
            return true;
        error = commit.lastError();
    }
    connection->insertCall.reset(); // its error would stay with it
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    return failedWith(primaryCode(error), errorText(error));
}

void RecordDatabase::stamp(Draw& draw)
{
    if (draw.serial != 0)
        return;
    draw.serial = ++lastSerial;
    draw.startedAt = now();
}

QSqlError RecordDatabase::insertDraw(const Draw& draw, qint64& row)
{
    QSqlQuery insert = prepared(QStringLiteral(
        "INSERT INTO draws (roster_file, page, occurrence, started_at) VALUES (?, ?, ?, ?)"));
    insert.addBindValue(text(draw.page.rosterFile));
    insert.addBindValue(text(draw.page.page));
    insert.addBindValue(draw.page.occurrence);
    insert.addBindValue(isoWithOffset(draw.startedAt));
    if (const QSqlError error = executed(insert); error.isValid())
        return error;
    row = insert.lastInsertId().toLongLong();
    QSqlQuery insertShare = prepared(QStringLiteral(
        "INSERT INTO draw_shares (draw_id, number, name, tickets) VALUES (?, ?, ?, ?)"));
    for (const Share& share : draw.shares) {
        insertShare.bindValue(0, row);
        insertShare.bindValue(1, share.student.number);
        insertShare.bindValue(2, text(share.student.name));
        insertShare.bindValue(3, share.tickets);
        if (const QSqlError error = executed(insertShare); error.isValid())
            return error;
    }
    return {};
}

QSqlError RecordDatabase::insertCall(const Unwritten& call, qint64 drawRow, qint64& row)
{
    std::unique_ptr<QSqlQuery>& insert = connection->insertCall;
    if (!insert) {
        insert = std::make_unique<QSqlQuery>(
            prepared(QStringLiteral("INSERT INTO calls (called_at, called_utc, roster_file, page,"
                                    " occurrence, number, name, draw_id)"
                                    " VALUES (?, ?, ?, ?, ?, ?, ?, ?)")));
    }
    insert->bindValue(0, isoWithOffset(call.at));
    insert->bindValue(1, call.at.toMSecsSinceEpoch());
    insert->bindValue(2, text(call.draw.page.rosterFile));
    insert->bindValue(3, text(call.draw.page.page));
    insert->bindValue(4, call.draw.page.occurrence);
    insert->bindValue(5, call.student.number);
    insert->bindValue(6, text(call.student.name));
    insert->bindValue(7, drawRow);
    if (const QSqlError error = executed(*insert); error.isValid())
        return error;
    row = insert->lastInsertId().toLongLong();
    insert->finish();
    return {};
}

// All that waits in one transaction, in the order it was made: rows are known, and taken off
// the list, only once they are committed, so each is written once.
bool RecordDatabase::writeUnwritten()
{
    if (unwritten.isEmpty())
        return succeeded();
    if (!ensureOpen(Need::Write))
        return notDone(Fault::Effect::Kept);
    QHash<qint64, qint64> newDraws;
    QHash<qint64, qint64> newCalls;
    QList<qint64> takenBack;
    const bool written = writeInOne([&]() -> QSqlError {
        for (const Unwritten& item : std::as_const(unwritten)) {
            if (item.kind == Unwritten::Kind::TakeBack) {
                // A call of a file set aside since is left there as it was.
                const qint64 row = callRows.value(item.call);
                if (row == 0)
                    continue;
                QSqlQuery remove = prepared(QStringLiteral("DELETE FROM calls WHERE id = ?"));
                remove.addBindValue(row);
                if (const QSqlError error = executed(remove); error.isValid())
                    return error;
                takenBack.append(item.call);
                continue;
            }
            qint64 drawRow = drawRows.value(item.draw.serial, newDraws.value(item.draw.serial));
            if (drawRow == 0) {
                if (const QSqlError error = insertDraw(item.draw, drawRow); error.isValid())
                    return error;
                newDraws.insert(item.draw.serial, drawRow);
            }
            qint64 row = 0;
            if (const QSqlError error = insertCall(item, drawRow, row); error.isValid())
                return error;
            newCalls.insert(item.call, row);
        }
        return {};
    });
    if (!written)
        return notDone(Fault::Effect::Kept);
    drawRows.insert(newDraws);
    callRows.insert(newCalls);
    for (const qint64 call : std::as_const(takenBack))
        callRows.remove(call);
    unwritten.clear();
    return succeeded();
}

bool RecordDatabase::beginDraw(Draw& draw)
{
    stamp(draw);
    draw.id = drawRows.value(draw.serial);
    if (draw.id != 0)
        return succeeded();
    if (!writeUnwritten() || !ensureOpen(Need::Write))
        return notDone(Fault::Effect::Kept);
    qint64 row = 0;
    if (!writeInOne([&] { return insertDraw(draw, row); }))
        return notDone(Fault::Effect::Kept);
    drawRows.insert(draw.serial, row);
    draw.id = row;
    return succeeded();
}

qint64 RecordDatabase::recordCall(Draw& draw, const StudentId& student)
{
    if (closedForWriting()) {
        ensureOpen(Need::Write); // says why, unless it was told already
        return 0;
    }
    stamp(draw);
    const qint64 call = --lastWaitingCall;
    unwritten.append({Unwritten::Kind::Call, call, draw, student, now()});
    if (writeUnwritten()) {
        draw.id = drawRows.value(draw.serial);
        const qint64 row = callRows.take(call);
        callRows.insert(row, row); // answered by its row: known by that from now on
        return row;
    }
    if (closedForWriting()) { // found just now: this one is not kept
        unwritten.removeLast();
        fault.unwritten = unwrittenCount();
        return 0;
    }
    return call;
}

bool RecordDatabase::removeCall(qint64 call)
{
    const auto waiting = std::find_if(unwritten.begin(), unwritten.end(), [call](const auto& item) {
        return item.kind == Unwritten::Kind::Call && item.call == call;
    });
    if (waiting != unwritten.end()) {
        unwritten.erase(waiting);
        return succeeded();
    }
    if (closedForWriting()) {
        ensureOpen(Need::Write);
        return false;
    }
    if (!callRows.contains(call))
        return succeeded(); // never written, or in a file set aside since
    unwritten.append({Unwritten::Kind::TakeBack, call, {}, {}, {}});
    if (writeUnwritten())
        return true;
    if (closedForWriting())
        unwritten.removeLast();
    return notDone(Fault::Effect::Kept);
}

QList<StudentId> RecordDatabase::absentToday(const PageKey& page)
{
    if (!ensureOpen(Need::Read))
        return {};
    QSqlQuery select = prepared(QStringLiteral("SELECT number, name FROM absences"
                                               " WHERE roster_file = ? AND page = ?"
                                               " AND occurrence = ? AND day = ?"
                                               " ORDER BY number, name"));
    select.addBindValue(text(page.rosterFile));
    select.addBindValue(text(page.page));
    select.addBindValue(page.occurrence);
    select.addBindValue(now().date().toString(Qt::ISODate));
    QList<StudentId> absent;
    if (!readRows(select, [&absent](const QSqlQuery& row) {
            absent.append({row.value(0).toInt(), row.value(1).toString()});
        }))
        return {};
    return absent;
}

QList<qint32> RecordDatabase::calledThisRound(const PageKey& page)
{
    if (!ensureOpen(Need::Read))
        return {};
    QSqlQuery select = prepared(
        QStringLiteral("SELECT DISTINCT number FROM calls WHERE roster_file = ? AND page = ?"
                       " AND occurrence = ? AND called_utc >= (SELECT started_utc FROM rounds"
                       "  WHERE roster_file = ? AND page = ? AND occurrence = ?)"
                       " ORDER BY number"));
    for (int twice = 0; twice < 2; ++twice) {
        select.addBindValue(text(page.rosterFile));
        select.addBindValue(text(page.page));
        select.addBindValue(page.occurrence);
    }
    QList<qint32> called;
    if (!readRows(select, [&called](const QSqlQuery& row) { called.append(row.value(0).toInt()); }))
        return {};
    return called;
}

bool RecordDatabase::startRound(const PageKey& page)
{
    if (!ensureOpen(Need::Write))
        return false;
    QSqlQuery start = prepared(
        QStringLiteral("INSERT OR REPLACE INTO rounds (roster_file, page, occurrence, started_utc)"
                       " VALUES (?, ?, ?, ?)"));
    start.addBindValue(text(page.rosterFile));
    start.addBindValue(text(page.page));
    start.addBindValue(page.occurrence);
    start.addBindValue(now().toMSecsSinceEpoch());
    return run(start);
}

bool RecordDatabase::setAbsentToday(const PageKey& page, const StudentId& student, bool absent)
{
    // A chance for what waits, which goes first; while it cannot be written, neither can this.
    if (!writeUnwritten() || !ensureOpen(Need::Write))
        return notDone(Fault::Effect::NotRecorded);
    QSqlQuery change = prepared(
        absent ? QStringLiteral("INSERT OR IGNORE INTO absences (roster_file, page, occurrence,"
                                " day, number, name) VALUES (?, ?, ?, ?, ?, ?)")
               : QStringLiteral("DELETE FROM absences WHERE roster_file = ? AND page = ?"
                                " AND occurrence = ? AND day = ? AND number = ? AND name = ?"));
    change.addBindValue(text(page.rosterFile));
    change.addBindValue(text(page.page));
    change.addBindValue(page.occurrence);
    change.addBindValue(now().date().toString(Qt::ISODate));
    change.addBindValue(student.number);
    change.addBindValue(text(student.name));
    return run(change);
}

namespace {

qint64 sinceOf(const QDateTime& start)
{
    return start.isValid() ? start.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

} // namespace

QSqlQuery RecordDatabase::callsOf(const PageKey& page, Period period)
{
    return selectOfPeriod(
        QStringLiteral("SELECT replace(substr(called_at, 1, 19), 'T', ' '), number, name FROM calls"
                       " WHERE roster_file = ? AND page = ? AND occurrence = ? AND called_utc >= ?"
                       " ORDER BY called_utc DESC, id DESC"),
        page, period);
}

QSqlQuery RecordDatabase::countsOf(const PageKey& page, Period period)
{
    // With one max() in a group, SQLite takes the group's other bare columns from the row that
    // holds the maximum: the time of the last call as it was written.
    return selectOfPeriod(
        QStringLiteral(
            "SELECT number, name, calls, replace(substr(last_at, 1, 19), 'T', ' ') FROM"
            " (SELECT number, name, count(*) AS calls, called_at AS last_at, max(called_utc)"
            "  FROM calls WHERE roster_file = ? AND page = ? AND occurrence = ?"
            "  AND called_utc >= ?"
            "  GROUP BY number, name)"
            " ORDER BY number, name"),
        page, period);
}

// A statement over a page's calls since a period began, run: its four values bound in order.
QSqlQuery RecordDatabase::selectOfPeriod(const QString& sql, const PageKey& page, Period period)
{
    if (!ensureOpen(Need::Read))
        return QSqlQuery();
    QSqlQuery select = prepared(sql);
    select.addBindValue(text(page.rosterFile));
    select.addBindValue(text(page.page));
    select.addBindValue(page.occurrence);
    select.addBindValue(sinceOf(periodStart(period)));
    if (!run(select))
        return QSqlQuery();
    return select;
}

QList<StudentCalls> RecordDatabase::callsAndExpected(const PageKey& page, Period period)
{
    if (!ensureOpen(Need::Read))
        return {};
    const qint64 since = sinceOf(periodStart(period));
    QSqlQuery counts = prepared(
        QStringLiteral("SELECT number, name, count(*) FROM calls"
                       " WHERE roster_file = ? AND page = ? AND occurrence = ? AND called_utc >= ?"
                       " GROUP BY number, name"));
    // Every call adds each student's share of its draw's tickets.
    QSqlQuery expected = prepared(
        QStringLiteral("WITH made AS (SELECT draw_id, count(*) AS n FROM calls"
                       "  WHERE roster_file = ? AND page = ? AND occurrence = ? AND called_utc >= ?"
                       "  AND draw_id IS NOT NULL"
                       "  GROUP BY draw_id),"
                       " totals AS (SELECT draw_id, sum(tickets) AS t FROM draw_shares"
                       "  WHERE draw_id IN (SELECT draw_id FROM made) GROUP BY draw_id)"
                       " SELECT s.number, s.name, sum(made.n * CAST(s.tickets AS REAL) / totals.t)"
                       " FROM made JOIN totals ON totals.draw_id = made.draw_id"
                       " JOIN draw_shares AS s ON s.draw_id = made.draw_id"
                       " WHERE totals.t > 0 GROUP BY s.number, s.name"));
    for (QSqlQuery* query : {&counts, &expected}) {
        query->addBindValue(text(page.rosterFile));
        query->addBindValue(text(page.page));
        query->addBindValue(page.occurrence);
        query->addBindValue(since);
    }
    QList<StudentCalls> rows;
    QHash<QString, qsizetype> rowOf;
    const auto rowFor = [&](const StudentId& student) -> StudentCalls& {
        const QString key = QString::number(student.number) + u'\t' + student.name;
        const auto found = rowOf.constFind(key);
        if (found != rowOf.cend())
            return rows[*found];
        rowOf.insert(key, rows.size());
        rows.append({student, 0, 0});
        return rows.last();
    };
    if (!run(counts))
        return {};
    while (counts.next())
        rowFor({counts.value(0).toInt(), counts.value(1).toString()}).calls =
            counts.value(2).toLongLong();
    if (!run(expected))
        return {};
    while (expected.next())
        rowFor({expected.value(0).toInt(), expected.value(1).toString()}).expected =
            expected.value(2).toDouble();
    for (const QSqlQuery* query : {&counts, &expected}) {
        if (query->lastError().isValid()) {
            failed(*query);
            return {};
        }
    }
    std::sort(rows.begin(), rows.end(), [](const StudentCalls& a, const StudentCalls& b) {
        return std::tie(a.student.number, a.student.name) <
               std::tie(b.student.number, b.student.name);
    });
    return rows;
}

namespace {

// Every table whose rows belong to a page.
const QStringList pageTables{QStringLiteral("draws"), QStringLiteral("calls"),
                             QStringLiteral("absences"), QStringLiteral("rounds")};

// Where a move's rows wait while other moves land: no file's path begins with this character.
QString waitingFile(qsizetype move)
{
    return u'\x01' + QString::number(move);
}

// Runs a statement with its values; the error that stopped it, none when it ran.
QSqlError execWith(QSqlQuery& query, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    return query.exec() ? QSqlError() : query.lastError();
}

} // namespace

bool RecordDatabase::readRecordedKeys(
    const QString& rosterFile, const std::function<void(const PageKey&, qint64 lastUsed)>& key)
{
    if (!ensureOpen(Need::Read))
        return !fault.isFault();
    // Each table grouped on its own, so that the calls are read through their index.
    const QString filter = rosterFile.isNull()
                               ? QStringLiteral(" WHERE occurrence > 0")
                               : QStringLiteral(" WHERE roster_file = ? AND occurrence > 0");
    const auto keysOf = [&filter](const QString& table, const QString& used) {
        return QStringLiteral("SELECT roster_file, page, occurrence, %1 AS used FROM %2%3"
                              " GROUP BY roster_file, page, occurrence")
            .arg(used, table, filter);
    };
    const QString sql =
        QStringLiteral("SELECT roster_file, page, occurrence, max(used) FROM (%1 UNION ALL %2"
                       " UNION ALL %3 UNION ALL %4)"
                       " GROUP BY roster_file, page, occurrence"
                       " ORDER BY roster_file, page, occurrence")
            .arg(keysOf(QStringLiteral("calls"), QStringLiteral("max(called_utc)")),
                 keysOf(QStringLiteral("rounds"), QStringLiteral("max(started_utc)")),
                 keysOf(QStringLiteral("absences"), QStringLiteral("0")),
                 keysOf(QStringLiteral("draws"), QStringLiteral("0")));
    QSqlQuery select = prepared(sql);
    if (!rosterFile.isNull()) {
        for (int table = 0; table < 4; ++table)
            select.addBindValue(rosterFile);
    }
    return readRows(select, [&key](const QSqlQuery& row) {
        key({row.value(0).toString(), row.value(1).toString(), row.value(2).toInt()},
            row.value(3).toLongLong());
    });
}

QList<PageKey> RecordDatabase::recordedPages(const QString& rosterFile)
{
    QList<PageKey> pages;
    readRecordedKeys(text(rosterFile).toString(),
                     [&pages](const PageKey& page, qint64) { pages.append(page); });
    return pages;
}

QList<RecordedFile> RecordDatabase::recordedFiles()
{
    QList<RecordedFile> files;
    readRecordedKeys({}, [&files](const PageKey& page, qint64 lastUsed) {
        if (files.isEmpty() || files.last().rosterFile != page.rosterFile)
            files.append({page.rosterFile, {}, 0});
        files.last().pages.append(page);
        files.last().lastUsed = std::max(files.last().lastUsed, lastUsed);
    });
    return files;
}

bool RecordDatabase::inTransaction(const std::function<QSqlError()>& statements)
{
    if (!ensureOpen(Need::Write))
        return false;
    QSqlQuery control(connection->db);
    if (!control.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return failed(control);
    QSqlError error = statements();
    if (!error.isValid() && !control.exec(QStringLiteral("COMMIT")))
        error = control.lastError();
    if (error.isValid()) {
        QSqlQuery(connection->db).exec(QStringLiteral("ROLLBACK"));
        return failedWith(primaryCode(error), errorText(error));
    }
    return succeeded();
}

// Every move's rows wait under a file of their own first (lift), then go to their new key
// (place), so that a move may land where another one leaves.
QSqlError RecordDatabase::lift(const QList<PageMove>& moves)
{
    for (const QString& table : pageTables) {
        QSqlQuery lift =
            prepared(QStringLiteral("UPDATE %1 SET roster_file = ?"
                                    " WHERE roster_file = ? AND page = ? AND occurrence = ?")
                         .arg(table));
        for (qsizetype i = 0; i < moves.size(); ++i) {
            const PageKey& from = moves[i].from;
            const QSqlError error = execWith(
                lift, {waitingFile(i), text(from.rosterFile), text(from.page), from.occurrence});
            if (error.isValid())
                return error;
        }
    }
    return {};
}

QSqlError RecordDatabase::place(const QList<PageMove>& moves)
{
    for (const QString& table : pageTables) {
        // A page that lands on rows of its new key (left by another program) joins them; of
        // two rounds or marks alike, one is kept.
        QSqlQuery place = prepared(QStringLiteral("UPDATE OR REPLACE %1 SET roster_file = ?,"
                                                  " page = ?, occurrence = ? WHERE roster_file = ?")
                                       .arg(table));
        for (qsizetype i = 0; i < moves.size(); ++i) {
            const PageKey& to = moves[i].to;
            const QSqlError error = execWith(
                place, {text(to.rosterFile), text(to.page), to.occurrence, waitingFile(i)});
            if (error.isValid())
                return error;
        }
    }
    return {};
}

// Each key's rows go to a retired page of their own, noted with the time; a key without rows
// retires nothing.
QSqlError RecordDatabase::retire(const QList<PageKey>& keys, QList<PageMove>& retirements)
{
    QSqlQuery note = prepared(QStringLiteral("INSERT INTO retired_pages"
                                             " (roster_file, page, occurrence, retired_utc)"
                                             " VALUES (?, ?, ?, ?)"));
    QSqlQuery forget = prepared(QStringLiteral("DELETE FROM retired_pages WHERE id = ?"));
    for (const PageKey& key : keys) {
        QSqlError error = execWith(note, {text(key.rosterFile), text(key.page), key.occurrence,
                                          now().toMSecsSinceEpoch()});
        if (error.isValid())
            return error;
        const PageKey retired{key.rosterFile, key.page, -int(note.lastInsertId().toLongLong())};
        int rows = 0;
        for (const QString& table : pageTables) {
            QSqlQuery move = prepared(QStringLiteral("UPDATE %1 SET occurrence = ?"
                                                     " WHERE roster_file = ? AND page = ?"
                                                     " AND occurrence = ?")
                                          .arg(table));
            error = execWith(
                move, {retired.occurrence, text(key.rosterFile), text(key.page), key.occurrence});
            if (error.isValid())
                return error;
            rows += move.numRowsAffected();
        }
        if (rows > 0) {
            retirements.append({key, retired});
            continue;
        }
        error = execWith(forget, {-retired.occurrence});
        if (error.isValid())
            return error;
    }
    return {};
}

// Without a file nothing is recorded to move or retire, and none is made for that.
bool RecordDatabase::nothingRecorded() const
{
    const QFileInfo info(path);
    return !info.exists() && !info.isSymLink();
}

bool RecordDatabase::retireAndMovePages(const QList<PageKey>& retired, QList<PageMove>& moves)
{
    moves.removeIf([](const PageMove& move) { return move.from == move.to; });
    if (nothingRecorded())
        return succeeded();
    QList<PageMove> retirements;
    const bool done = inTransaction([&]() -> QSqlError {
        retirements.clear();
        // Lifted first, so that a key a move leaves retires nothing of the page that left it.
        if (QSqlError error = lift(moves); error.isValid())
            return error;
        if (QSqlError error = retire(retired, retirements); error.isValid())
            return error;
        return place(moves);
    });
    if (done)
        moves.append(retirements);
    return done;
}

bool RecordDatabase::movePages(const QList<PageMove>& moves)
{
    if (nothingRecorded())
        return succeeded();
    return inTransaction([&]() -> QSqlError {
        if (QSqlError error = lift(moves); error.isValid())
            return error;
        return place(moves);
    });
}

QList<PageMove> RecordDatabase::movesBack(const QList<PageMove>& moves)
{
    QList<PageMove> back;
    back.reserve(moves.size());
    for (const PageMove& move : moves)
        back.append({move.to, move.from});
    return back;
}

bool RecordDatabase::moveFile(const QString& from, const QString& to)
{
    if (from == to || nothingRecorded())
        return succeeded();
    const QList<PageKey> replaced = recordedPages(to);
    if (lastFault().isFault())
        return false;
    return inTransaction([&]() -> QSqlError {
        QList<PageMove> retirements;
        if (QSqlError error = retire(replaced, retirements); error.isValid())
            return error;
        for (const QString& table : pageTables + QStringList{QStringLiteral("retired_pages")}) {
            QSqlQuery rename = prepared(
                QStringLiteral("UPDATE %1 SET roster_file = ? WHERE roster_file = ?").arg(table));
            if (QSqlError error = execWith(rename, {text(to), text(from)}); error.isValid())
                return error;
        }
        return {};
    });
}

} // namespace Record
