/*
 * Exercises the record of calls, absences, rounds and draws that the program keeps in an SQLite
 * file, and with it the arithmetic of shares and chances and the CSV text. init() gives each test
 * function and data row a fresh temporary folder and a clock set by hand, so that times, periods
 * and file names come out exact. Database tests drive a RecordDatabase at a path in that folder,
 * and many then read the same file through a separate OwnConnection, which sees only what was
 * committed. Trouble is caused from outside, with locks, page limits, permissions and odd files.
 * lastFault() has to be read before the next operation, because a later one replaces what it says.
 */
#include "recordsupport.h"
#include "testfiles.h"

#include "core/history/Attendance.h"
#include "core/history/PageKeys.h"
#include "core/history/RecordDatabase.h"
#include "core/history/RecordTables.h"
#include "core/system/AppError.h"
#include "core/text/CsvText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <optional>

#include <sys/stat.h>

using namespace Record;

namespace {

// The third field, the occurrence, keeps its default of 1, meaning the first page of that name;
// savedElsewhereTheRecordGoesAlong() reads a page made this way back as "1組#1". No test creates a
// file at this path: it serves only as a key.
const PageKey page1{QStringLiteral("/学校/2024年度.dat"), QStringLiteral("1組")};

// A roster page as the grid shows it: rows of number, name and total.
struct Page
{
    struct Row
    {
        QString number;
        QString name;
        QString total;
    };
    // Keyed by grid row. Rows may be left out, and a row that is left out reads as three empty
    // texts.
    QMap<int, Row> rows;

    // The returned function holds a pointer to this Page and not a copy. It sees rows changed
    // after the call, and the Page must outlive it.
    GridCells cells() const
    {
        return [this](int col, int row) {
            // QMap::value() gives a default Row for an unknown key without inserting it, so asking
            // for row 0 or 4 leaves the map as it was.
            const Row entry = rows.value(row);
            switch (col) {
            case NumberColumn:
                return entry.number;
            case NameColumn:
                return entry.name;
            case TotalColumn:
                return entry.total;
            default:
                return QString();
            }
        };
    }
};

// A draw that is not stored yet, with 0 for its id. beginDraw(), or failing that the first
// recordCall(), stores it and puts the real id into the same object, so tests keep one Draw
// variable and pass it on.
Draw drawOf(const PageKey& page, const QList<Share>& shares)
{
    return {page, shares, 0};
}

// Reads only the head, so that the 4 GB file of the "huge" case can be compared without loading
// it. A file that does not open gives an empty array.
QByteArray firstBytes(const QString& path, qint64 count)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(count) : QByteArray();
}

// What keeps the record from taking writes, until end(): another program's lock, or a disk
// that is full for the record's own connection (its page limit at the pages it has).
class Obstacle
{
public:
    // A kind other than "lock" means the full disk. QVERIFY leaves just the function it stands in
    // by a plain return, which is why the helpers using it are constructors or return void.
    Obstacle(const QString& kind, const QString& file)
    {
        if (kind == QStringLiteral("lock")) {
            // The lock needs a connection of its own, since a transaction does not shut out the
            // connection that began it. EXCLUSIVE takes the write lock at once, where a plain
            // BEGIN would take none before its first statement.
            holder.emplace(file);
            QVERIFY(holder->exec(QStringLiteral("BEGIN EXCLUSIVE")));
        } else {
            // max_page_count holds for one connection and is not stored in the file, so it has to
            // be set on the connection of the record under test. If the file has 12 pages, the
            // limit becomes 12 and a write that needs a 13th fails as on a full disk. Writes that
            // fit into existing pages would still go through.
            QSqlQuery full(recordConnection());
            QVERIFY(full.exec(QStringLiteral("PRAGMA page_count")) && full.next());
            QVERIFY(full.exec(
                QStringLiteral("PRAGMA max_page_count = %1").arg(full.value(0).toLongLong())));
        }
    }
    void end()
    {
        // Whether holder is set tells which obstacle was made. Otherwise the page limit is raised
        // far above what the tests write.
        if (holder)
            QVERIFY(holder->exec(QStringLiteral("ROLLBACK")));
        else
            QVERIFY(QSqlQuery(recordConnection())
                        .exec(QStringLiteral("PRAGMA max_page_count = 1000000")));
    }

private:
    // The one connection the record under test has open.
    static QSqlDatabase recordConnection()
    {
        // Finds the connection by the prefix of its name, since RecordDatabase is not asked for it
        // here. The record must have opened its file already, which beginDraw() does in
        // callsWaitUntilTheRecordTakesThem(). With none or several open, an invalid connection is
        // returned and the QVERIFY of the caller fails.
        const QStringList names = QSqlDatabase::connectionNames().filter(
            QRegularExpression(QStringLiteral("^tobirako-history-")));
        // The false keeps Qt from opening the connection if it is closed.
        return names.size() == 1 ? QSqlDatabase::database(names.first(), false) : QSqlDatabase();
    }

    // Empty for the full disk. For the lock it must live until end(), because the open transaction
    // belongs to this connection.
    std::optional<OwnConnection> holder;
};

// A record as the program wrote it before pages sharing a name were told apart (version 2), or
// before rounds (version 1): one call of 生徒A on page1 at `at`, and (version 2) a round begun
// a minute before it and 生徒A absent that day.
void writeEarlierRecord(const QString& path, int version, const QDateTime& at)
{
    OwnConnection older(path);
    // The order matters: rounds stands last, so that version 1 can be had by cutting the list.
    // None of the tables has an occurrence column and there is no retired_pages, which is what the
    // upgrade to version 3 has to bring.
    const QStringList schema{
        "CREATE TABLE draws (id INTEGER PRIMARY KEY, roster_file TEXT NOT NULL,"
        " page TEXT NOT NULL, started_at TEXT NOT NULL)",
        "CREATE TABLE draw_shares (draw_id INTEGER NOT NULL REFERENCES draws (id),"
        " number INTEGER NOT NULL, name TEXT NOT NULL, tickets INTEGER NOT NULL)",
        "CREATE INDEX draw_shares_by_draw ON draw_shares (draw_id)",
        "CREATE TABLE calls (id INTEGER PRIMARY KEY, called_at TEXT NOT NULL,"
        " called_utc INTEGER NOT NULL, roster_file TEXT NOT NULL, page TEXT NOT NULL,"
        " number INTEGER NOT NULL, name TEXT NOT NULL, draw_id INTEGER REFERENCES draws (id))",
        "CREATE INDEX calls_by_page ON calls (roster_file, page, called_utc)",
        "CREATE TABLE absences (roster_file TEXT NOT NULL, page TEXT NOT NULL,"
        " day TEXT NOT NULL, number INTEGER NOT NULL, name TEXT NOT NULL,"
        " PRIMARY KEY (roster_file, page, day, number, name)) WITHOUT ROWID",
        "CREATE TABLE rounds (roster_file TEXT NOT NULL, page TEXT NOT NULL,"
        " started_utc INTEGER NOT NULL, PRIMARY KEY (roster_file, page)) WITHOUT ROWID"};
    // The first 6 statements are all but the rounds table.
    for (const QString& statement : schema.first(version == 1 ? 6 : 7))
        QVERIFY(older.exec(statement));
    const QString file = page1.rosterFile;
    const QString page = page1.page;
    // draw_id is not given and stays NULL: this call belongs to no draw. arg(file, page) fills %3
    // and %4 in one pass, so a percent sign in the first text could not be taken for a place to
    // fill.
    QVERIFY(older.exec(QStringLiteral("INSERT INTO calls (called_at, called_utc, roster_file, page,"
                                      " number, name) VALUES ('%1', %2, '%3', '%4', 1, '生徒A')")
                           .arg(at.toString(Qt::ISODate))
                           .arg(at.toMSecsSinceEpoch())
                           .arg(file, page)));
    if (version == 2) {
        // 60000 ms before the call puts the call inside the round: with the clock of init() the
        // round begins at 10:14:30 and the call is at 10:15:30.
        QVERIFY(older.exec(QStringLiteral("INSERT INTO rounds VALUES ('%1', '%2', %3)")
                               .arg(file, page)
                               .arg(at.toMSecsSinceEpoch() - 60000)));
        // The day is written as an ISO date such as 2024-05-01. It must be the day of the test's
        // clock for absentToday() to find the mark.
        QVERIFY(older.exec(QStringLiteral("INSERT INTO absences VALUES ('%1', '%2', '%3', 1,"
                                          " '生徒A')")
                               .arg(file, page, at.date().toString(Qt::ISODate))));
    }
    QVERIFY(older.exec(QStringLiteral("PRAGMA user_version = %1").arg(version)));
}

// Page keys written "1組#2": the second page named 1組 of the file /f.dat.
PageKey keyOf(const QString& written)
{
    // "1組#2" splits into "1組" and "2" and gives occurrence 2. The text must hold a '#', since the
    // second part is read without asking whether it is there.
    const QStringList parts = written.split(u'#');
    return {QStringLiteral("/f.dat"), parts[0], parts[1].toInt()};
}

// The reverse of keyOf(), for comparing lists of keys as readable texts. The file is left out, so
// keys of two files look alike here.
QStringList written(const QList<PageKey>& keys)
{
    QStringList texts;
    for (const PageKey& key : keys)
        texts.append(QStringLiteral("%1#%2").arg(key.page).arg(key.occurrence));
    return texts;
}

QStringList filesIn(const QString& folder)
{
    // System is needed for the FIFO to be listed and Dirs for the folder standing at the
    // database's name. Sorting by name lets two listings be compared directly. Journal files that
    // SQLite leaves beside the database would show up too.
    return QDir(folder).entryList(QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

// The record of calls and absences on its own: the database, its faults, the draw's shares and
// chances, and the CSV text.
class TestRecord : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void callsAreRecordedWithTheirFields();
    void emptyFileNameAndPageAreRecorded();
    void timeIsWrittenWithItsOffset_data();
    void timeIsWrittenWithItsOffset();
    void schemaVersionAndMigration();
    void newerVersionIsLeftAlone();
    void roundLivesInTheRecord();
    void removeCallRemovesThatOneOnly();
    void absenceLastsTheDay();
    void periodsStartAtMidnightAndMonday_data();
    void periodsStartAtMidnightAndMonday();
    void callsAndCountsOfAPeriod();
    void expectedCallsFollowEachDrawsChances();

    void earlierRecordIsTheFirstPageOfItsName();
    void pagesSharingANameKeepTheirOwnRecord();
    void editedListMovesAndRetiresPages_data();
    void editedListMovesAndRetiresPages();
    void retiredAndMovedPagesComeBack();
    void savedElsewhereTheRecordGoesAlong();
    void formerPlaceOfAMovedFile_data();
    void formerPlaceOfAMovedFile();

    void unusableFiles_data();
    void unusableFiles();
    void brokenFileIsSetAsideAndStartedAfresh_data();
    void brokenFileIsSetAsideAndStartedAfresh();
    void readOnlyFileIsReadNotWritten();
    void lockedFileWaitsThenTellsAndRecovers();
    void callsWaitUntilTheRecordTakesThem_data();
    void callsWaitUntilTheRecordTakesThem();
    void takeBackWaitsForALock();
    void lockAtOpeningIsTriedAgain();
    void failedPreparationSaysWhy();
    void twoProgramsBothRecord();
    void faultMessagesNameTheFile();

    void sharesAndAbsentRows();
    void chancesOfASmallPage();
    void csvBytes();
    void csvOfAModel();

private:
    // Only puts the path together. Several tests rely on no file being there until the record
    // makes one.
    QString databasePath() const { return dir->filePath(databaseFileName); }

    // Held by pointer so that init() can replace it. The folder of the test before is deleted with
    // its QTemporaryDir.
    std::unique_ptr<QTemporaryDir> dir;
    // The databases get clock.function(), which reads this object at each use: moving clock.time
    // changes the time an already open record sees.
    TestClock clock;
};

// Qt Test calls this before each test function, and before each row of a test that has data.
// Without it, rows would find the database of the row before. The time set here is a Wednesday at
// +09:00, and the expected times and the name of a file set aside are derived from it.
void TestRecord::init()
{
    dir = std::make_unique<QTemporaryDir>();
    clock.time = TestClock::at(QDate(2024, 5, 1), QTime(10, 15, 30));
}

void TestRecord::callsAreRecordedWithTheirFields()
{
    RecordDatabase database(databasePath(), clock.function());
    Draw draw = drawOf(page1, {{{3, QStringLiteral("青木 花子")}, 23}, {{7, "伊藤"}, 10}});
    QVERIFY(database.beginDraw(draw));
    QVERIFY(draw.id > 0);
    // What recordCall() returns tells what became of the call. Above 0 it is the id of the row
    // written, below 0 the call is kept in memory to be written later, and 0 means it is neither.
    const qint64 first = database.recordCall(draw, {7, QStringLiteral("伊藤")});
    // 65 seconds on from 10:15:30 gives the 10:16:35 expected for the second call.
    clock.time = clock.time.addSecs(65);
    const qint64 second = database.recordCall(draw, {3, QStringLiteral("青木 花子")});
    QVERIFY(first > 0 && second > first);
    QVERIFY(!database.lastFault().isFault());

    // Opened while the record is still open: this connection can see only what has been committed.
    OwnConnection other(databasePath());
    const QList<QVariantList> calls = other.rows(QStringLiteral(
        "SELECT called_at, called_utc, roster_file, page, number, name, draw_id FROM calls"
        " ORDER BY id"));
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0][0].toString(), QStringLiteral("2024-05-01T10:15:30+09:00"));
    // 10:15:30 at +09:00 is 01:15:30 UTC. called_utc holds that moment in milliseconds,
    // independent of the offset in the text.
    QCOMPARE(calls[0][1].toLongLong(),
             QDateTime(QDate(2024, 5, 1), QTime(1, 15, 30), Qt::UTC).toMSecsSinceEpoch());
    QCOMPARE(calls[0][2].toString(), page1.rosterFile);
    QCOMPARE(calls[0][3].toString(), page1.page);
    QCOMPARE(calls[0][4].toInt(), 7);
    QCOMPARE(calls[0][5].toString(), QStringLiteral("伊藤"));
    QCOMPARE(calls[0][6].toLongLong(), draw.id);
    QCOMPARE(calls[1][0].toString(), QStringLiteral("2024-05-01T10:16:35+09:00"));
    QCOMPARE(calls[1][5].toString(), QStringLiteral("青木 花子"));
    // Two rows and not four: shares are stored once for a draw, however many calls are made from
    // it.
    QCOMPARE(other.rows(QStringLiteral("SELECT number, name, tickets FROM draw_shares ORDER BY "
                                       "number")),
             (QList<QVariantList>{{3, QStringLiteral("青木 花子"), 23}, {7, "伊藤", 10}}));
    // Committed at once, in a write-ahead log that is synced at every commit.
    QCOMPARE(other.value(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
}

// An untitled roster with an unnamed page, a student without a name: empty texts, never a
// failed insert.
void TestRecord::emptyFileNameAndPageAreRecorded()
{
    // QString() is null and not merely empty, and Qt's SQL classes bind a null text as NULL, which
    // would not match the comparisons with '' below.
    RecordDatabase database(databasePath(), clock.function());
    // No beginDraw() here: recordCall() stores a draw that has not begun by itself.
    Draw draw = drawOf({QString(), QString()}, {{{0, QString()}, 5}});
    QVERIFY(database.recordCall(draw, {0, QString()}) > 0);
    QVERIFY(database.setAbsentToday({QString(), QString()}, {1, QString()}, true));
    QCOMPARE(database.absentToday({QString(), QString()}), (QList<StudentId>{{1, QString()}}));
    OwnConnection other(databasePath());
    QCOMPARE(other
                 .value(QStringLiteral("SELECT count(*) FROM calls WHERE roster_file = ''"
                                       " AND page = '' AND name = ''"))
                 .toInt(),
             1);
}

void TestRecord::timeIsWrittenWithItsOffset_data()
{
    // Rows give the clock's time and the text expected in the file.
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("written");

    const QDate day(2024, 5, 1);
    const QTime time(10, 15, 30);
    QTest::newRow("Japan") << QDateTime(day, time, QTimeZone(9 * 3600))
                           << "2024-05-01T10:15:30+09:00";
    // Qt's own ISO format would end a time in Qt::UTC with "Z". The row asks for +00:00 instead.
    QTest::newRow("UTC") << QDateTime(day, time, Qt::UTC) << "2024-05-01T10:15:30+00:00";
    // An offset of zero given as a time zone is another way to arrive at UTC and must be written
    // the same.
    QTest::newRow("zero offset") << QDateTime(day, time, QTimeZone(0))
                                 << "2024-05-01T10:15:30+00:00";
    // 4 hours and 30 minutes west is -16200 seconds: the sign and the minutes must both survive.
    QTest::newRow("west") << QDateTime(day, time, QTimeZone(-(4 * 3600 + 30 * 60)))
                          << "2024-05-01T10:15:30-04:30";
}

// The offset is always there, also where the clock runs at UTC: never "Z", never none.
void TestRecord::timeIsWrittenWithItsOffset()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, written);
    clock.time = time;
    RecordDatabase database(databasePath(), clock.function());
    Draw draw = drawOf(page1, {{{1, "A"}, 10}});
    QVERIFY(database.recordCall(draw, {1, "A"}) > 0);
    OwnConnection other(databasePath());
    QCOMPARE(other.value(QStringLiteral("SELECT called_at FROM calls")).toString(), written);
    // The draw began with its first call, so both columns hold the same moment.
    QCOMPARE(other.value(QStringLiteral("SELECT started_at FROM draws")).toString(), written);
}

void TestRecord::schemaVersionAndMigration()
{
    // Nothing to read yet: no file is made for that.
    {
        // A read on a missing file answers with nothing and no fault. The block ends the object
        // before the file is written below.
        RecordDatabase database(databasePath(), clock.function());
        QVERIFY(database.absentToday(page1).isEmpty());
        QVERIFY(!database.lastFault().isFault());
        QVERIFY(!QFileInfo::exists(databasePath()));
    }
    // An empty file is a database of version 0: it is brought to the current version.
    QVERIFY(writeFile(databasePath(), {}));
    {
        RecordDatabase database(databasePath(), clock.function());
        QVERIFY(database.openOrCreate());
        // A draw without shares is stored as well, and calls can be made from it.
        Draw draw = drawOf(page1, {});
        QVERIFY(database.recordCall(draw, {1, QStringLiteral("生徒A")}));
    }
    OwnConnection other(databasePath());
    // The number is written out on purpose: a new schema version has to be entered here and below,
    // together with its tables.
    QCOMPARE(RecordDatabase::schemaVersion(), 3);
    QCOMPARE(other.value(QStringLiteral("PRAGMA user_version")).toInt(), 3);
    // retired_pages is the one table that the version 2 schema in writeEarlierRecord() does not
    // have.
    QCOMPARE(
        other.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"
                                  " ORDER BY name")),
        (QList<QVariantList>{
            {"absences"}, {"calls"}, {"draw_shares"}, {"draws"}, {"retired_pages"}, {"rounds"}}));
    // Opening a current file again keeps what it holds.
    RecordDatabase again(databasePath(), clock.function());
    // The upgrade steps must not run again on a file that is current, or the call above could be
    // lost.
    QVERIFY(again.openOrCreate());
    QCOMPARE(other.value(QStringLiteral("SELECT count(*) FROM calls")).toInt(), 1);
}

// Who was called on a page since its round began, across boards and restarts; a record made
// before rounds existed gains them and keeps its calls.
void TestRecord::roundLivesInTheRecord()
{
    // This record holds one call of number 1 at 10:15:30 and has no rounds table.
    writeEarlierRecord(databasePath(), 1, clock.time);
    RecordDatabase database(databasePath(), clock.function());
    QVERIFY(database.calledThisRound(page1).isEmpty()); // no round has begun
    QVERIFY(!database.lastFault().isFault());
    Draw draw = drawOf(page1, {});
    // Moves the clock to 10:16:30, so that the call already in the record lies before the round
    // and is not counted in it.
    clock.time = clock.time.addSecs(60);
    QVERIFY(database.startRound(page1));
    // The clock stands still between startRound() and this call. A call made in the very
    // millisecond the round begins belongs to it.
    QVERIFY(database.recordCall(draw, {4, QStringLiteral("生徒D")}));
    QVERIFY(database.recordCall(draw, {1, QStringLiteral("生徒A")}));
    // Number 4 was called first, yet 1 comes first: the result is ordered by number and not by
    // time.
    QCOMPARE(database.calledThisRound(page1), (QList<qint32>{1, 4}));
    QVERIFY(database.calledThisRound({page1.rosterFile, QStringLiteral("2組")}).isEmpty());

    // The clock has to move on before the next round, or the calls just made would lie at its
    // start and count again.
    clock.time = clock.time.addSecs(60);
    QVERIFY(database.startRound(page1));
    QVERIFY(database.calledThisRound(page1).isEmpty());
    const qint64 taken = database.recordCall(draw, {4, QStringLiteral("生徒D")});
    QCOMPARE(database.calledThisRound(page1), QList<qint32>{4});
    // The round is worked out from the calls in the record, so taking one back makes its student
    // free to be called again.
    QVERIFY(database.removeCall(taken));
    QVERIFY(database.calledThisRound(page1).isEmpty());

    // A second object on the same file stands for a restart. It finds the round through the file,
    // as it shares nothing else with the first.
    RecordDatabase restarted(databasePath(), clock.function());
    QVERIFY(restarted.recordCall(draw, {2, QStringLiteral("生徒B")}));
    QCOMPARE(restarted.calledThisRound(page1), QList<qint32>{2});
    OwnConnection other(databasePath());
    QCOMPARE(other.value(QStringLiteral("PRAGMA user_version")).toInt(), 3);
    // Four are left: the one from the earlier record, two of the first round and number 2. The one
    // taken back is gone.
    QCOMPARE(other.value(QStringLiteral("SELECT count(*) FROM calls")).toInt(), 4);
}

void TestRecord::newerVersionIsLeftAlone()
{
    {
        // A calls table with an unknown column and a version above 3. The block closes this
        // connection before the bytes are read for comparison.
        OwnConnection newer(databasePath());
        QVERIFY(newer.exec(QStringLiteral("CREATE TABLE calls (future TEXT)")));
        QVERIFY(newer.exec(QStringLiteral("PRAGMA user_version = 7")));
    }
    const QByteArray before = readFile(databasePath());
    RecordDatabase database(databasePath(), clock.function());
    Draw draw = drawOf(page1, {});
    // 0 and not a negative number: waiting would not help with a file of a newer version, so the
    // call is not kept in memory.
    QCOMPARE(database.recordCall(draw, {1, QStringLiteral("生徒A")}), 0);
    QCOMPARE(database.lastFault().kind, Fault::Kind::NewerVersion);
    QCOMPARE(database.lastFault().detail, QStringLiteral("7"));
    // Told once: later operations fail quietly.
    QVERIFY(!database.setAbsentToday(page1, {1, QStringLiteral("生徒A")}, true));
    QVERIFY(!database.lastFault().isFault());
    // Even a change of journal mode would alter the file's header, so the bytes are compared
    // whole. The listing below shows that no journal was left beside it either.
    QCOMPARE(readFile(databasePath()), before);
    QCOMPARE(filesIn(dir->path()), QStringList{databaseFileName});
}

void TestRecord::removeCallRemovesThatOneOnly()
{
    RecordDatabase database(databasePath(), clock.function());
    Draw draw = drawOf(page1, {{{1, "A"}, 10}, {{2, "B"}, 10}});
    const qint64 first = database.recordCall(draw, {1, "A"});
    const qint64 second = database.recordCall(draw, {2, "B"});
    // The same student as in the first call, so that a removal going by student rather than by id
    // would show.
    const qint64 third = database.recordCall(draw, {1, "A"});
    QVERIFY(database.removeCall(second));
    OwnConnection other(databasePath());
    QCOMPARE(other.rows(QStringLiteral("SELECT id FROM calls ORDER BY id")),
             (QList<QVariantList>{{first}, {third}}));
}

void TestRecord::absenceLastsTheDay()
{
    // Two students on one page and one of them on a second page, to tell marks apart by student,
    // page and file.
    const StudentId aoki{3, QStringLiteral("青木")};
    const StudentId ito{7, QStringLiteral("伊藤")};
    const PageKey page2{page1.rosterFile, QStringLiteral("2組")};
    {
        // The object ends with its block, so the reads below can only come from the file.
        RecordDatabase database(databasePath(), clock.function());
        QVERIFY(database.setAbsentToday(page1, aoki, true));
        QVERIFY(database.setAbsentToday(page1, ito, true));
        QVERIFY(database.setAbsentToday(page1, ito, true)); // twice is once
        QVERIFY(database.setAbsentToday(page2, aoki, true));
        // Taking the mark back on the second page must leave the same student's mark on the first.
        QVERIFY(database.setAbsentToday(page2, aoki, false));
    }
    // Later the same day, in another run: still absent.
    clock.time = TestClock::at(QDate(2024, 5, 1), QTime(23, 59, 59));
    {
        RecordDatabase database(databasePath(), clock.function());
        QCOMPARE(database.absentToday(page1), (QList<StudentId>{aoki, ito}));
        QVERIFY(database.absentToday(page2).isEmpty());
        QVERIFY(database.absentToday({QStringLiteral("/other.dat"), page1.page}).isEmpty());
    }
    // The next day everyone is present.
    clock.time = TestClock::at(QDate(2024, 5, 2), QTime(0, 0, 0));
    // Nobody takes the marks back. They are stored with their day, and one second past 23:59:59
    // that day is no longer today.
    RecordDatabase database(databasePath(), clock.function());
    QVERIFY(database.absentToday(page1).isEmpty());
}

void TestRecord::periodsStartAtMidnightAndMonday_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("today");
    QTest::addColumn<QDateTime>("thisWeek");
    // A day of May 2024 at a full hour, in the offset that TestClock uses.
    const auto at = [](int day, int hour) {
        return TestClock::at(QDate(2024, 5, day), QTime(hour, 0));
    };
    // 2024-05-06 is a Monday.
    QTest::newRow("Monday") << at(6, 9) << at(6, 0) << at(6, 0);
    QTest::newRow("Wednesday") << at(8, 14) << at(8, 0) << at(6, 0);
    // Sunday the 12th still belongs to the week that began on Monday the 6th: a week runs from
    // Monday to Sunday.
    QTest::newRow("Sunday night") << at(12, 23) << at(12, 0) << at(6, 0);
    // Wednesday 1 May goes back two days, to Monday 29 April.
    QTest::newRow("week across the month")
        << TestClock::at(QDate(2024, 5, 1), QTime(8, 0)) << at(1, 0)
        << TestClock::at(QDate(2024, 4, 29), QTime(0, 0));
}

void TestRecord::periodsStartAtMidnightAndMonday()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, today);
    QFETCH(QDateTime, thisWeek);
    clock.time = now;
    const RecordDatabase database(databasePath(), clock.function());
    QCOMPARE(database.periodStart(Period::Today), today);
    QCOMPARE(database.periodStart(Period::ThisWeek), thisWeek);
    // An invalid time stands for no lower limit.
    QVERIFY(!database.periodStart(Period::All).isValid());
}

void TestRecord::callsAndCountsOfAPeriod()
{
    RecordDatabase database(databasePath(), clock.function());
    Draw draw = drawOf(page1, {{{1, "A"}, 10}, {{2, "B"}, 10}});
    Draw otherPage = drawOf({page1.rosterFile, QStringLiteral("2組")}, {{{1, "X"}, 10}});
    // Sets the clock and leaves it there, so calls made afterwards without this helper carry the
    // same time.
    const auto callAt = [&](int day, int hour, StudentId student) {
        clock.time = TestClock::at(QDate(2024, 5, day), QTime(hour, 0));
        QVERIFY(database.recordCall(draw, student));
    };
    callAt(3, 9, {1, "A"}); // Friday of the week before
    callAt(6, 9, {2, "B"}); // Monday
    callAt(8, 9, {1, "A"}); // Wednesday
    callAt(8, 10, {2, "B"});
    callAt(8, 11, {2, "B"});
    // Made at 11:00 on the 8th, where the clock still stands. It lies inside all three periods, so
    // only the page can keep it out of the lists below.
    QVERIFY(database.recordCall(otherPage, {1, "X"}));

    // Takes the query by value and walks it to its end, turning each value into text. Dates and
    // numbers can then be compared as they would be shown.
    const auto rowsOf = [](QSqlQuery query) {
        QList<QStringList> rows;
        while (query.next()) {
            QStringList row;
            for (int col = 0; col < query.record().count(); ++col)
                row.append(query.value(col).toString());
            rows.append(row);
        }
        return rows;
    };
    // The latest call comes first, and the time is shown in local time without its offset.
    QCOMPARE(rowsOf(database.callsOf(page1, Period::Today)),
             (QList<QStringList>{{"2024-05-08 11:00:00", "2", "B"},
                                 {"2024-05-08 10:00:00", "2", "B"},
                                 {"2024-05-08 09:00:00", "1", "A"}}));
    // The week has the call of Monday the 6th and the three of the 8th. The call of Friday the 3rd
    // is the fifth, found only under All.
    QCOMPARE(rowsOf(database.callsOf(page1, Period::ThisWeek)).size(), 4);
    QCOMPARE(rowsOf(database.callsOf(page1, Period::All)).size(), 5);
    // One row for each student, in the order of their numbers: number, name, calls and the time of
    // the latest. Student 2 has one call on Monday and two on Wednesday, which makes 3.
    QCOMPARE(rowsOf(database.countsOf(page1, Period::ThisWeek)),
             (QList<QStringList>{{"1", "A", "1", "2024-05-08 09:00:00"},
                                 {"2", "B", "3", "2024-05-08 11:00:00"}}));
    // Friday's call raises student 1 to 2 but leaves the latest time as it was.
    QCOMPARE(rowsOf(database.countsOf(page1, Period::All)),
             (QList<QStringList>{{"1", "A", "2", "2024-05-08 09:00:00"},
                                 {"2", "B", "3", "2024-05-08 11:00:00"}}));
}

// Each call weighs every student's share of its own draw's tickets: a student absent at one
// board and present at the next expects calls only from the second.
void TestRecord::expectedCallsFollowEachDrawsChances()
{
    RecordDatabase database(databasePath(), clock.function());
    const StudentId a{1, "A"};
    const StudentId b{2, "B"};
    const StudentId c{3, "C"};
    // 40 tickets in all: A holds 10/40 = 0.25 of them and B 30/40 = 0.75. C is not in this draw
    // and expects nothing from its calls.
    Draw withoutC = drawOf(page1, {{a, 10}, {b, 30}});
    // 40 tickets again, now shared as 0.25, 0.25 and 0.5.
    Draw everyone = drawOf(page1, {{a, 10}, {b, 10}, {c, 20}});
    for (const StudentId& called : {a, b, b, b})
        QVERIFY(database.recordCall(withoutC, called));
    for (const StudentId& called : {c, c})
        QVERIFY(database.recordCall(everyone, called));
    // If this draw counted, A's 100 tickets would push A's figure up. It has no calls, so its
    // shares are multiplied by nothing.
    Draw unused = drawOf(page1, {{a, 100}});
    QVERIFY(database.beginDraw(unused)); // a board that drew nothing weighs nothing

    const QList<StudentCalls> figures = database.callsAndExpected(page1, Period::Today);
    QCOMPARE(figures.size(), 3);
    QCOMPARE(figures[0].student, a);
    QCOMPARE(figures[0].calls, 1);
    // Four calls from the first draw and two from the second give A 1 + 0.5 = 1.5, B 3 + 0.5 = 3.5
    // and C 1. Together that is 6, the number of calls made. QCOMPARE allows for rounding in
    // doubles.
    QCOMPARE(figures[0].expected, 4 * 0.25 + 2 * 0.25);
    QCOMPARE(figures[1].student, b);
    QCOMPARE(figures[1].calls, 3);
    QCOMPARE(figures[1].expected, 4 * 0.75 + 2 * 0.25);
    QCOMPARE(figures[2].student, c);
    QCOMPARE(figures[2].calls, 2);
    QCOMPARE(figures[2].expected, 2 * 0.5);
}

// What a record held before pages sharing a name were told apart belongs to the first page of
// the name; the second starts empty, and both can be marked alike.
void TestRecord::earlierRecordIsTheFirstPageOfItsName()
{
    writeEarlierRecord(databasePath(), 2, clock.time);
    // The same file and the same name as page1, told apart only by the 2.
    const PageKey second{page1.rosterFile, page1.page, 2};
    const StudentId student{1, QStringLiteral("生徒A")};
    RecordDatabase database(databasePath(), clock.function());
    QCOMPARE(database.absentToday(page1), QList<StudentId>{student});
    // The earlier round began a minute before its call, so the call still counts after the
    // upgrade.
    QCOMPARE(database.calledThisRound(page1), QList<qint32>{1});
    QCOMPARE(callsTable(database, page1, Period::All).rows.size(), 1);
    QVERIFY(database.absentToday(second).isEmpty());
    QVERIFY(database.calledThisRound(second).isEmpty());
    QVERIFY(callsTable(database, second, Period::All).rows.isEmpty());
    // The same student on the same day under the same page name. The earlier primary key had no
    // occurrence and would have refused this second row, as it would the second round below.
    QVERIFY(database.setAbsentToday(second, student, true));
    QVERIFY(database.startRound(second));
    // Taking the mark off the first page must not touch the second, so the deletion has to go by
    // occurrence too.
    QVERIFY(database.setAbsentToday(page1, student, false));
    QVERIFY(database.absentToday(page1).isEmpty());
    QCOMPARE(database.absentToday(second), QList<StudentId>{student});
    // The round begun on the second page has not reset that of the first.
    QCOMPARE(database.calledThisRound(page1), QList<qint32>{1});
    QVERIFY(!database.lastFault().isFault());
}

// Two pages of one name in one file: calls, counts, chances, marks and rounds of their own.
void TestRecord::pagesSharingANameKeepTheirOwnRecord()
{
    const PageKey second{page1.rosterFile, page1.page, 2};
    RecordDatabase database(databasePath(), clock.function());
    Draw first = drawOf(page1, {{{1, "A"}, 10}});
    Draw other = drawOf(second, {{{2, "B"}, 10}});
    // Begun for the first page only, so that the second can show that it does not borrow this
    // round.
    QVERIFY(database.startRound(page1));
    QVERIFY(database.recordCall(first, {1, "A"}));
    QVERIFY(database.recordCall(other, {2, "B"}));
    QVERIFY(database.setAbsentToday(second, {3, "C"}, true));
    QCOMPARE(database.calledThisRound(page1), QList<qint32>{1});
    QVERIFY(database.calledThisRound(second).isEmpty()); // no round began there
    QCOMPARE(database.absentToday(second), (QList<StudentId>{{3, "C"}}));
    QVERIFY(database.absentToday(page1).isEmpty());
    QCOMPARE(callsTable(database, second, Period::All).rows.size(), 1);
    // Column 1 holds the name, after the number.
    QCOMPARE(countsTable(database, second, Period::All, {}).rows.constFirst().value(1),
             QVariant("B"));
    const QList<StudentCalls> chances = database.callsAndExpected(page1, Period::All);
    QCOMPARE(chances.size(), 1);
    QCOMPARE(chances.constFirst().student, (StudentId{1, "A"}));
    // One call from a draw in which A holds 10 of 10 tickets: 1 × 1.0. B's draw belongs to the
    // other page and adds neither a row nor a share.
    QCOMPARE(chances.constFirst().expected, 1.0);
}

// An edited list of page names ("B@1": the name B standing for the former page 1; "B": added)
// moves a kept page's record where its place among its name's pages changed, and retires a
// dropped page's and whatever stands at an added page's key.
void TestRecord::editedListMovesAndRetiresPages_data()
{
    // The number after '@' is a place in this list, counted from 0, whereas the number after '#'
    // counts pages of one name from 1.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("moves"); // "A#2>A#1"
    QTest::addColumn<QStringList>("retired");

    QTest::newRow("unchanged") << QStringList{"A", "B"} << QStringList{"A@0", "B@1"}
                               << QStringList() << QStringList();
    // Both pages change places, but each is still the first of its name, so its key is the same
    // and nothing moves.
    QTest::newRow("reordered") << QStringList{"A", "B"} << QStringList{"B@1", "A@0"}
                               << QStringList() << QStringList();
    QTest::newRow("dropped") << QStringList{"A", "B"} << QStringList{"A@0"} << QStringList()
                             << QStringList{"B#1"};
    // B is new, yet its key is retired: rows may stand there from an earlier page of that name,
    // and the new page must not inherit them.
    QTest::newRow("added") << QStringList{"A"} << QStringList{"A@0", "B"} << QStringList()
                           << QStringList{"B#1"};
    // The second "B" has no '@' and is therefore a new page, not the dropped one under its old
    // name.
    QTest::newRow("dropped, then added again")
        << QStringList{"A", "B"} << QStringList{"A@0", "B"} << QStringList() << QStringList{"B#1"};
    // Before the edit the keys are A#1, A#2 and B#1. The page at place 0 is dropped, so A#1 is
    // retired. The page at place 1 was A#2 and is now the only A, so it moves to A#1. B stays B#1
    // although it now stands first.
    QTest::newRow("first of two names dropped")
        << QStringList{"A", "A", "B"} << QStringList{"B@2", "A@1"} << QStringList{"A#2>A#1"}
        << QStringList{"A#1"};
    // The new A takes the key A#1 and pushes the former one to A#2. A#1 therefore appears twice:
    // as the key the kept page leaves and as the key the added page takes.
    QTest::newRow("a name added before its like") << QStringList{"A"} << QStringList{"A", "A@0"}
                                                  << QStringList{"A#1>A#2"} << QStringList{"A#1"};
}

void TestRecord::editedListMovesAndRetiresPages()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, moves);
    QFETCH(QStringList, retired);

    QList<NamedPage> edited;
    // "B@1" becomes the name B with former place 1, and "B" alone gets -1, the mark of an added
    // page.
    for (const QString& entry : after) {
        const QStringList parts = entry.split(u'@');
        edited.append({parts[0], parts.size() > 1 ? parts[1].toInt() : -1});
    }
    // Works on names alone. No database is opened, and the result is a plan that
    // retireAndMovePages() could carry out.
    const PageChanges changes = pageChanges(QStringLiteral("/f.dat"), before, edited);
    QStringList made;
    for (const PageMove& move : changes.moves)
        made.append(written({move.from}).constFirst() + u'>' + written({move.to}).constFirst());
    QCOMPARE(made, moves);
    QCOMPARE(written(changes.retired), retired);
}

// Pages A, A, B with the first A dropped: the second A's record becomes the first's, the
// dropped one's is kept where no page finds it, noted with the time; taken back, each is where
// it was. A key without rows retires nothing.
void TestRecord::retiredAndMovedPagesComeBack()
{
    RecordDatabase database(databasePath(), clock.function());
    // Student numbers follow this order: 1 on A#1, 2 on A#2 and 3 on B#1. The number found at a
    // key later tells where its record came from.
    const QList<PageKey> keys{keyOf("A#1"), keyOf("A#2"), keyOf("B#1")};
    for (int i = 0; i < keys.size(); ++i) {
        Draw draw = drawOf(keys[i], {});
        QVERIFY(database.recordCall(draw, {i + 1, "生徒"}));
        QVERIFY(database.setAbsentToday(keys[i], {i + 1, "生徒"}, true));
        QVERIFY(database.startRound(keys[i]));
    }
    // The number of the first absent student at a key, or 0 if nobody is marked there.
    const auto absent = [&](const QString& key) {
        const QList<StudentId> students = database.absentToday(keyOf(key));
        return students.isEmpty() ? 0 : students.constFirst().number;
    };
    const auto calls = [&](const QString& key) {
        return callsTable(database, keyOf(key), Period::All).rows.size();
    };
    // The list is both input and output. The caller gives the moves of kept pages, and the call
    // appends one for each page it retired, so that the whole list can be taken back.
    QList<PageMove> moves{{keyOf("A#2"), keyOf("A#1")}};
    // A#1 has to be emptied before the record of A#2 goes there, or the two would be mixed under
    // one key.
    QVERIFY(database.retireAndMovePages({keyOf("A#1")}, moves));
    QCOMPARE(moves.size(), 2);
    QCOMPARE(moves[1].from, keyOf("A#1"));
    // Pages of a roster count from 1, so no page can ever ask for a key with a lower occurrence.
    QVERIFY(moves[1].to.occurrence < 1);
    // Student 2 is now found at A#1: the mark, the round and the calls have come over from A#2.
    QCOMPARE(absent("A#1"), 2);
    QCOMPARE(database.calledThisRound(keyOf("A#1")), QList<qint32>{2});
    QCOMPARE(absent("A#2"), 0);
    QCOMPARE(calls("A#2"), 0);
    QCOMPARE(database.calledThisRound(keyOf("A#2")), QList<qint32>());
    QCOMPARE(absent("B#1"), 3);
    // A retired page is still in the file but is not listed among the recorded ones.
    QCOMPARE(written(database.recordedPages(QStringLiteral("/f.dat"))),
             (QStringList{"A#1", "B#1"}));
    OwnConnection other(databasePath());
    // The occurrence noted is the 1 that the page had before, not the number below 1 that its rows
    // carry now.
    QCOMPARE(other.rows(QStringLiteral("SELECT roster_file, page, occurrence, retired_utc"
                                       " FROM retired_pages")),
             (QList<QVariantList>{{"/f.dat", "A", 1, clock.time.toMSecsSinceEpoch()}}));
    // The call of student 1 has not been deleted, only put under the retired occurrence.
    QCOMPARE(other
                 .value(QStringLiteral("SELECT number FROM calls WHERE occurrence = %1")
                            .arg(moves[1].to.occurrence))
                 .toInt(),
             1);

    // movesBack() turns the list, with the retirement in it, into the moves that undo it.
    QVERIFY(database.movePages(RecordDatabase::movesBack(moves)));
    QCOMPARE(absent("A#1"), 1);
    QCOMPARE(absent("A#2"), 2);
    QCOMPARE(database.calledThisRound(keyOf("A#2")), QList<qint32>{2});
    QCOMPARE(calls("A#1"), 1);

    // Nothing was recorded for C#1, so no move is appended. The count below stays at the one note
    // made for A#1, which taking back did not remove.
    QList<PageMove> none;
    QVERIFY(database.retireAndMovePages({keyOf("C#1")}, none));
    QVERIFY(none.isEmpty());
    QCOMPARE(other.value(QStringLiteral("SELECT count(*) FROM retired_pages")).toInt(), 1);
}

// Saved under another name, the document takes its record along, retired pages too; what the
// record held of a file it replaced is retired.
void TestRecord::savedElsewhereTheRecordGoesAlong()
{
    const QString from = QStringLiteral("/学校/旧.dat");
    const QString to = QStringLiteral("/学校/新.dat");
    RecordDatabase database(databasePath(), clock.function());
    // Nothing recorded yet: nothing to take along, and no file is made for it.
    QList<PageMove> nothing;
    // Both calls succeed without a file, because there is nothing to do. Saving a roster therefore
    // does not create a record by itself.
    QVERIFY(database.retireAndMovePages({{from, "1組"}}, nothing));
    QVERIFY(database.moveFile(from, to));
    QVERIFY(!QFileInfo::exists(databasePath()));
    QVERIFY(database.setAbsentToday({from, "1組"}, {1, "移る生徒"}, true));
    QVERIFY(database.setAbsentToday({from, "2組"}, {2, "退いた組"}, true));
    QList<PageMove> moves;
    QVERIFY(database.retireAndMovePages({{from, "2組"}}, moves));
    // A call at the place that the saved document is about to take over.
    Draw replaced = drawOf({to, "1組"}, {});
    QVERIFY(database.recordCall(replaced, {9, "上書きされた"}));

    QVERIFY(database.moveFile(from, to));
    QCOMPARE(database.absentToday({to, "1組"}), (QList<StudentId>{{1, "移る生徒"}}));
    // The mark has arrived at the new path, while the call of the replaced file no longer shows
    // there.
    QVERIFY(callsTable(database, {to, "1組"}, Period::All).rows.isEmpty());
    QVERIFY(database.recordedPages(from).isEmpty());
    // Only 1組 is listed. 2組 was retired before the move and stays retired after it.
    QCOMPARE(written(database.recordedPages(to)), QStringList{"1組#1"});
    // The retirement was noted under the old path. Its occurrence is unchanged by moveFile(), so
    // the same move written with the new path can be taken back and brings the page out again.
    QVERIFY(database.movePages(
        RecordDatabase::movesBack({{{to, "2組"}, {to, "2組", moves.constFirst().to.occurrence}}})));
    QCOMPARE(database.absentToday({to, "2組"}), (QList<StudentId>{{2, "退いた組"}}));
    // Moving a file onto itself must not retire its own record as if it were that of a replaced
    // file.
    QVERIFY(database.moveFile(to, to));
    QVERIFY(!database.lastFault().isFault());
}

// A file opened that the record does not know may take over the record of a file of its name
// whose path is gone and whose pages it all has; certain only when that is the one such file
// and its pages are exactly the opened file's.
void TestRecord::formerPlaceOfAMovedFile_data()
{
    // The words before the colon stand for paths that formerPlaceOfAMovedFile() fills in. The
    // opened file has the pages 1組 and 2組 in every row.
    QTest::addColumn<QStringList>("recorded"); // "place:page,page", a place gone, there, ...
    QTest::addColumn<QStringList>("found");    // places, last used first, "!" when certain

    QTest::newRow("same pages") << QStringList{"gone:1組,2組"} << QStringList{"gone!"};
    // All that was recorded fits the opened file, so the place is offered. It is not certain,
    // because 1組 is missing from the record.
    QTest::newRow("fewer pages") << QStringList{"gone:2組"} << QStringList{"gone"};
    // 3組 is not in the opened file, which rules the place out altogether.
    QTest::newRow("a page the file lacks") << QStringList{"gone:1組,3組"} << QStringList();
    QTest::newRow("old file still there") << QStringList{"there:1組,2組"} << QStringList();
    QTest::newRow("another name") << QStringList{"other:1組,2組"} << QStringList();
    // The opened file is already known to the record, so the record left at the other path is not
    // offered.
    QTest::newRow("a record of its own")
        << QStringList{"gone:1組,2組", "opened:1組"} << QStringList();
    // "gone" has exactly the right pages, but with a second candidate neither is certain. "gone
    // too" is listed later, so it was used later and comes first.
    QTest::newRow("two places") << QStringList{"gone:1組,2組", "gone too:1組"}
                                << QStringList{"gone too", "gone"};
}

void TestRecord::formerPlaceOfAMovedFile()
{
    QFETCH(QStringList, recorded);
    QFETCH(QStringList, found);

    const QString opened = dir->filePath(QStringLiteral("今/クラス.dat"));
    // Four of the five paths end in the same file name and differ only in their folder. "other"
    // alone has another name.
    const QMap<QString, QString> paths{
        {"gone", dir->filePath(QStringLiteral("前/クラス.dat"))},
        {"gone too", dir->filePath(QStringLiteral("前の前/クラス.dat"))},
        {"there", dir->filePath(QStringLiteral("クラス.dat"))},
        {"other", dir->filePath(QStringLiteral("前/別.dat"))},
        {"opened", opened}};
    // The only path that is made on disk. The others count as gone because nothing is there.
    QVERIFY(writeFile(paths["there"], "roster"));
    QList<RecordedFile> files;
    for (const QString& entry : recorded) {
        const QStringList parts = entry.split(u':');
        // The third value grows with the place in the list, 1000 and then 2000, so a later entry
        // was used more recently.
        RecordedFile file{paths[parts[0]], {}, 1000 * (files.size() + 1)};
        for (const QString& page : parts[1].split(u','))
            file.pages.append({file.rosterFile, page, 1});
        files.append(file);
    }
    QStringList places;
    // paths.key() turns a path back into its label, which works because no two labels share a
    // path.
    for (const FormerPlace& place : formerPlaces(opened, pageKeys(opened, {"1組", "2組"}), files))
        places.append(paths.key(place.file.rosterFile) + (place.certain ? "!" : ""));
    QCOMPARE(places, found);
}

void TestRecord::unusableFiles_data()
{
    QTest::addColumn<QString>("kind");
    // The kind is passed as an int, so that it need not be made known to Qt's type system for a
    // data column.
    QTest::addColumn<int>("fault");
    QTest::newRow("a folder at its name") << "folder" << int(Fault::Kind::NotAFile);
    QTest::newRow("a FIFO at its name") << "fifo" << int(Fault::Kind::NotAFile);
    QTest::newRow("its folder cannot be made") << "under a file" << int(Fault::Kind::CannotOpen);
}

// Nothing is touched, nothing waits, and the fault is reported once.
void TestRecord::unusableFiles()
{
    QFETCH(QString, kind);
    QFETCH(int, fault);
    QString path = databasePath();
    if (kind == QStringLiteral("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QStringLiteral("fifo")) {
        // Opening a FIFO to read can block until some program writes to it. The record has to see
        // what stands there before it opens it, and the time limit below would show if it did not.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        // A plain file stands where the database's folder would have to be, so the folder can be
        // neither found nor made.
        QVERIFY(writeFile(dir->filePath(QStringLiteral("settings")), "a file"));
        path = dir->filePath(QStringLiteral("settings/") + databaseFileName);
    }
    const QStringList before = filesIn(dir->path());
    RecordDatabase database(path, clock.function());
    QElapsedTimer waited;
    waited.start();
    Draw draw = drawOf(page1, {});
    QCOMPARE(database.recordCall(draw, {1, "A"}), 0);
    QCOMPARE(int(database.lastFault().kind), fault);
    QCOMPARE(database.lastFault().file, path);
    QVERIFY(waited.elapsed() < 1000);
    // A read gives an empty answer rather than an error, so the page can still be shown.
    QVERIFY(database.absentToday(page1).isEmpty());
    QCOMPARE(database.recordCall(draw, {1, "A"}), 0);
    QVERIFY(!database.lastFault().isFault()); // told already
    QCOMPARE(filesIn(dir->path()), before);
}

void TestRecord::brokenFileIsSetAsideAndStartedAfresh_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("detail");
    QTest::newRow("garbage") << "garbage"
                             << "SQLite のデータベースではありません";
    QTest::newRow("huge garbage") << "huge"
                                  << "SQLite のデータベースではありません";
    QTest::newRow("damaged pages") << "damaged"
                                   << "壊れています";
    QTest::newRow("another program's database") << "foreign"
                                                << "トビラコの呼び出し履歴ではありません";
}

// Never deleted: the broken file is kept under a new name beside it, and a new file is begun
// only once the caller (who tells the teacher) asks for it.
void TestRecord::brokenFileIsSetAsideAndStartedAfresh()
{
    QFETCH(QString, kind);
    QFETCH(QString, detail);
    if (kind == QStringLiteral("garbage")) {
        // 13 bytes 400 times make 5200, longer than the 4096 that are compared later.
        QVERIFY(writeFile(databasePath(), QByteArray("name,number\r\n").repeated(400)));
    } else if (kind == QStringLiteral("huge")) {
        QFile huge(databasePath());
        QVERIFY(huge.open(QIODevice::WriteOnly));
        huge.write("not a database");
        // The cast comes first because 4 << 30 does not fit an int.
        QVERIFY(huge.resize(qint64(4) << 30)); // sparse: 4 GB that take no room
    } else if (kind == QStringLiteral("damaged")) {
        writeSomeCalls(databasePath(), 300);
        damagePages(databasePath());
    } else {
        // A sound database, but not a record. Its version is 0, just as with the empty file that
        // schemaVersionAndMigration() sees accepted, so the table it holds must make the
        // difference.
        OwnConnection foreign(databasePath());
        QVERIFY(foreign.exec(QStringLiteral("CREATE TABLE addresses (street TEXT)")));
    }
    // Size and first bytes are taken before the record touches the file, to show afterwards that
    // the file kept aside is the same one.
    const qint64 size = QFileInfo(databasePath()).size();
    const QByteArray start = firstBytes(databasePath(), 4096);

    RecordDatabase database(databasePath(), clock.function());
    Draw draw = drawOf(page1, {{{1, "A"}, 10}});
    QVERIFY(database.recordCall(draw, {1, "A"}) < 0); // kept in memory
    const Fault fault = database.lastFault();
    QCOMPARE(fault.kind, Fault::Kind::SetAside);
    QCOMPARE(fault.detail, detail);
    // The name carries the clock's time when the fault was found, 2024-05-01 10:15:30.
    QCOMPARE(fault.keptAs,
             dir->filePath(QStringLiteral("tobirako-history-broken-20240501-101530.sqlite")));
    QCOMPARE(QFileInfo(fault.keptAs).size(), size);
    QCOMPARE(firstBytes(fault.keptAs, 4096), start);
    // Nothing new until the teacher has been told; the calls meanwhile wait with their times.
    QVERIFY(!QFileInfo::exists(databasePath()));
    clock.time = clock.time.addSecs(60);
    QVERIFY(database.recordCall(draw, {2, "B"}) < 0);
    QVERIFY(!QFileInfo::exists(databasePath()));
    // Both calls wait, although the second one raised no new file and was made a minute later.
    QCOMPARE(database.unwrittenCount(), 2);

    // Makes the new file and writes the waiting calls into it at once, which is why the count is 0
    // before another call is made.
    QVERIFY(database.startAfresh());
    QCOMPARE(database.unwrittenCount(), 0);
    clock.time = clock.time.addSecs(60);
    QVERIFY(database.recordCall(draw, {1, "A"}) > 0);
    OwnConnection fresh(databasePath());
    // Characters 12 to 19 of "2024-05-01T10:15:30+09:00" are the time of day. Each call shows when
    // it was made, not when it was written.
    QCOMPARE(fresh.rows(QStringLiteral("SELECT substr(called_at, 12, 8), number, draw_id"
                                       " FROM calls ORDER BY id")),
             (QList<QVariantList>{
                 {"10:15:30", 1, draw.id}, {"10:16:30", 2, draw.id}, {"10:17:30", 1, draw.id}}));
    // Their draw is in the new file too, as its board began.
    QCOMPARE(fresh.rows(QStringLiteral("SELECT id, started_at FROM draws")),
             (QList<QVariantList>{{draw.id, "2024-05-01T10:15:30+09:00"}}));
}

void TestRecord::readOnlyFileIsReadNotWritten()
{
    {
        // Writes one mark and closes, so that there is something to read once the file can no
        // longer be written.
        RecordDatabase database(databasePath(), clock.function());
        QVERIFY(database.setAbsentToday(page1, {3, QStringLiteral("青木")}, true));
    }
    QVERIFY(QFile::setPermissions(databasePath(), QFile::ReadOwner | QFile::ReadGroup));
    const QByteArray before = readFile(databasePath());
    // Permission bits do not bind a process with root's rights. This object stays alive to the end
    // of the test, over all the checks that depend on them.
    WithoutOverridingPermissions asAUser;
    RecordDatabase database(databasePath(), clock.function());
    QCOMPARE(database.absentToday(page1), (QList<StudentId>{{3, QStringLiteral("青木")}}));
    QVERIFY(!database.lastFault().isFault());
    // Succeeds although nothing can be written: being able to read is enough here, and the fault
    // comes with the first write.
    QVERIFY(database.openOrCreate());
    Draw draw = drawOf(page1, {{{1, "A"}, 10}});
    // 0: the call is not kept for later, as it would be with a lock that can go away.
    QCOMPARE(database.recordCall(draw, {1, "A"}), 0);
    QCOMPARE(database.lastFault().kind, Fault::Kind::ReadOnly);
    QVERIFY(!database.setAbsentToday(page1, {3, QStringLiteral("青木")}, false));
    QCOMPARE(readFile(databasePath()), before);
}

void TestRecord::lockedFileWaitsThenTellsAndRecovers()
{
    RecordDatabase database(databasePath(), clock.function());
    Draw draw = drawOf(page1, {{{1, "A"}, 10}});
    // Opens the file and stores the draw before the lock is taken, so that only the call itself
    // meets the lock.
    QVERIFY(database.beginDraw(draw));
    {
        OwnConnection holder(databasePath());
        // IMMEDIATE takes the write lock without changing anything. In write-ahead mode, readers
        // are not held up by it.
        QVERIFY(holder.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QElapsedTimer waited;
        waited.start();
        QVERIFY(database.recordCall(draw, {1, "A"}) < 0); // kept in memory
        // The record waits for about a second before it gives up. The upper limit is wide, to
        // allow for a slow machine.
        QVERIFY(waited.elapsed() >= 900);
        QVERIFY(waited.elapsed() < 5000);
        QCOMPARE(database.lastFault().kind, Fault::Kind::Locked);
        // Reading goes on beside the writer.
        QVERIFY(database.absentToday(page1).isEmpty());
        QVERIFY(!database.lastFault().isFault());
        QVERIFY(holder.exec(QStringLiteral("ROLLBACK")));
    }
    // The write that succeeds also brings in the call that was waiting, which makes the 2 counted
    // below.
    QVERIFY(database.recordCall(draw, {1, "A"}) > 0);
    OwnConnection other(databasePath());
    QCOMPARE(other.value(QStringLiteral("SELECT count(*) FROM calls")).toInt(), 2);
}

void TestRecord::callsWaitUntilTheRecordTakesThem_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<int>("fault");
    QTest::newRow("another program's lock") << "lock" << int(Fault::Kind::Locked);
    QTest::newRow("a full disk") << "full" << int(Fault::Kind::Full);
}

// Kept in memory in order, each with the time it was made, and written at the next chance,
// each once; one still waiting is taken back from memory; an absence is not recorded, and
// that is what the fault says.
void TestRecord::callsWaitUntilTheRecordTakesThem()
{
    QFETCH(QString, obstacle);
    QFETCH(int, fault);
    RecordDatabase database(databasePath(), clock.function());
    // 5000 characters of 3 bytes each make 15000 bytes, against SQLite's default page of 4096.
    // Short calls might still fit into a page that exists and would get past the page limit.
    const StudentId a{1, QString(5000, u'名')}; // longer than a page: its call needs new pages
    const StudentId b{2, QStringLiteral("伊藤")};
    Draw draw = drawOf(page1, {{a, 10}, {b, 10}});
    QVERIFY(database.beginDraw(draw));
    // Must come after beginDraw(): the page limit is set on the record's open connection, which is
    // looked up by name.
    Obstacle blocking(obstacle, databasePath());
    const auto callAt = [&](int minute, const StudentId& student) {
        // Replaces the time of day and keeps the date and offset. The minutes are what identifies
        // each call in the file later.
        clock.time.setTime(QTime(10, minute));
        return database.recordCall(draw, student);
    };

    QVERIFY(callAt(20, a) < 0);
    QCOMPARE(int(database.lastFault().kind), fault);
    QCOMPARE(database.lastFault().effect, Fault::Effect::Kept);
    QCOMPARE(database.lastFault().unwritten, 1);
    // Student 2's name is short, but this call waits as well: calls are written in order, and the
    // long one is ahead of it.
    const qint64 takenBack = callAt(21, b);
    QVERIFY(takenBack < 0);
    QVERIFY(callAt(22, a) < 0);
    // A negative id names a call in memory. Taking it back succeeds in spite of the obstacle,
    // because the file is not needed for it.
    QVERIFY(database.removeCall(takenBack));
    QCOMPARE(database.unwrittenCount(), 2);
    QVERIFY(!database.setAbsentToday(page1, b, true));
    QCOMPARE(int(database.lastFault().kind), fault);
    // The absence is lost and not kept, so the effect differs from that of a call. The 2 are still
    // the waiting calls at 10:20 and 10:22.
    QCOMPARE(database.lastFault().effect, Fault::Effect::NotRecorded);
    QCOMPARE(database.lastFault().unwritten, 2);

    blocking.end();
    // A positive id: the two waiting calls went in first, and then this one.
    QVERIFY(callAt(30, b) > 0);
    QCOMPARE(database.unwrittenCount(), 0);
    // With nothing left to write it simply succeeds.
    QVERIFY(database.writeUnwritten());
    OwnConnection other(databasePath());
    // 10:21 is missing because it was taken back, and the order of ids is the order of the calls.
    QCOMPARE(
        other.rows(QStringLiteral("SELECT substr(called_at, 12, 5), number, draw_id"
                                  " FROM calls ORDER BY id")),
        (QList<QVariantList>{{"10:20", 1, draw.id}, {"10:22", 1, draw.id}, {"10:30", 2, draw.id}}));
    // Repeated attempts to write have not stored the draw again.
    QCOMPARE(other.value(QStringLiteral("SELECT count(*) FROM draws")).toInt(), 1);
    QVERIFY(database.absentToday(page1).isEmpty());
}

// A take back whose deletion cannot run waits too, and is done once the lock has gone.
void TestRecord::takeBackWaitsForALock()
{
    RecordDatabase database(databasePath(), clock.function());
    Draw draw = drawOf(page1, {{{1, "A"}, 10}});
    const qint64 call = database.recordCall(draw, {1, "A"});
    QVERIFY(call > 0);
    OwnConnection holder(databasePath());
    QVERIFY(holder.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    // The result is false because the row is still in the file, but the effect is Kept: the
    // deletion is remembered and counted like an unwritten call.
    QVERIFY(!database.removeCall(call));
    QCOMPARE(database.lastFault().kind, Fault::Kind::Locked);
    QCOMPARE(database.lastFault().effect, Fault::Effect::Kept);
    QCOMPARE(database.unwrittenCount(), 1);
    QVERIFY(holder.exec(QStringLiteral("ROLLBACK")));
    QVERIFY(database.writeUnwritten());
    // Read through the connection that held the lock, after its transaction has ended.
    QCOMPARE(holder.value(QStringLiteral("SELECT count(*) FROM calls")).toInt(), 0);
}

// The upgrade that a lock held at opening stopped is made at the next need, and no statement
// runs on the schema half way.
void TestRecord::lockAtOpeningIsTriedAgain()
{
    // A record of an earlier version, with 生徒A absent today.
    writeEarlierRecord(databasePath(), 2, clock.function()());
    const StudentId aoki{1, QStringLiteral("生徒A")};
    OwnConnection holder(databasePath());
    QVERIFY(holder.exec(QStringLiteral("BEGIN EXCLUSIVE")));

    RecordDatabase database(databasePath(), clock.function());
    // Empty here does not mean that nobody is absent. The effect NotRead tells the caller that the
    // answer could not be had.
    QVERIFY(database.absentToday(page1).isEmpty());
    QCOMPARE(database.lastFault().kind, Fault::Kind::Locked);
    QCOMPARE(database.lastFault().effect, Fault::Effect::NotRead);
    QVERIFY(holder.exec(QStringLiteral("ROLLBACK")));

    // The first operation after the lock makes the upgrade before its own statement, which needs
    // the newer tables.
    QVERIFY2(database.startRound(page1), qPrintable(database.lastFault().detail));
    // The mark was in the file all along and is found once the upgrade has run.
    QCOMPARE(database.absentToday(page1), QList<StudentId>{aoki});
    QCOMPARE(holder.value(QStringLiteral("PRAGMA user_version")).toInt(),
             RecordDatabase::schemaVersion());
}

// A statement that cannot be prepared says why, not that its values do not match.
void TestRecord::failedPreparationSaysWhy()
{
    // The object lives for this statement only, so the record is closed before its table is
    // dropped.
    QVERIFY(RecordDatabase(databasePath(), clock.function()).openOrCreate());
    {
        OwnConnection other(databasePath());
        // The version in the file still says that it is current, so opening it again does not make
        // the table anew.
        QVERIFY(other.exec(QStringLiteral("DROP TABLE rounds")));
    }
    RecordDatabase database(databasePath(), clock.function());
    QVERIFY(!database.startRound(page1));
    QCOMPARE(database.lastFault().kind, Fault::Kind::Failed);
    QVERIFY2(database.lastFault().detail.contains(QStringLiteral("no such table: rounds")),
             qPrintable(database.lastFault().detail));
}

// Another program records its calls while this one records its own.
void TestRecord::twoProgramsBothRecord()
{
    {
        // Makes the file and its tables first. The two programs then compete only over their calls
        // and not over creating the schema.
        RecordDatabase database(databasePath(), clock.function());
        QVERIFY(database.openOrCreate());
    }
    QProcess other;
    // RECORD_WRITER comes from the build and names the program to run. It is given the file, its
    // page and the number of calls, so that each program's rows can be counted by page.
    other.start(QStringLiteral(RECORD_WRITER), {databasePath(), QStringLiteral("2組"), "200"});
    QVERIFY(other.waitForStarted());
    RecordDatabase database(databasePath(), clock.function());
    Draw draw = drawOf(page1, {{{1, "A"}, 10}});
    for (int i = 0; i < 200; ++i) {
        // Above 0 each time: a call that ended up waiting in memory would fail the test here, with
        // the fault's own words.
        QVERIFY2(database.recordCall(draw, {1, "A"}) > 0, qPrintable(database.lastFault().detail));
        QThread::msleep(2); // as the other program does
    }
    QVERIFY(other.waitForFinished(60000));
    QCOMPARE(other.exitCode(), 0);
    OwnConnection reader(databasePath());
    // Exactly 200 for each page: neither program has lost a call or written one twice.
    QCOMPARE(reader.rows(QStringLiteral("SELECT page, count(*) FROM calls GROUP BY page"
                                        " ORDER BY page")),
             (QList<QVariantList>{{"1組", 200}, {"2組", 200}}));
}

void TestRecord::faultMessagesNameTheFile()
{
    const QString file = QStringLiteral("/home/教員/.config/tobirako/tobirako-history.sqlite");
    // The checks below pick the locked file by index 3 and the one set aside by index 5, so new
    // kinds belong at the end of the list.
    const QList<Fault> faults{
        {Fault::Kind::CannotOpen, file, QStringLiteral("unable to open database file"), {}},
        {Fault::Kind::NotAFile, file, QStringLiteral("フォルダ"), {}},
        {Fault::Kind::ReadOnly, file, {}, {}},
        {Fault::Kind::Locked, file, QStringLiteral("database is locked"), {}},
        {Fault::Kind::NewerVersion, file, QStringLiteral("7"), {}},
        {Fault::Kind::SetAside, file, QStringLiteral("壊れています"),
         file + QStringLiteral(".old")},
        {Fault::Kind::CannotSetAside, file, QStringLiteral("壊れています"), {}},
        {Fault::Kind::Failed, file, QStringLiteral("disk I/O error"), {}},
    };
    for (const Fault& fault : faults) {
        const QString message = faultMessage(fault);
        // The path stands in quotes in every message. An empty detail, as with ReadOnly, is
        // contained in any text and passes the check below.
        QVERIFY2(message.contains(u'"' + file + u'"'), qPrintable(message));
        // What is wrong: in the database's words, or in ours where they would say less.
        if (fault.kind != Fault::Kind::Locked)
            QVERIFY2(message.contains(fault.detail), qPrintable(message));
    }
    QCOMPARE(
        faultMessage(faults[5]),
        QStringLiteral("呼び出し履歴のファイル \"%1\" は壊れています。\n元のファイルは \"%1.old\" "
                       "として残しました。\n新しい呼び出し履歴のファイルを作って、記録を続けます。")
            .arg(file));
    QCOMPARE(
        faultMessage(faults[3]),
        QStringLiteral("呼び出し履歴のファイル \"%1\" は、ほかに起動しているトビラコが使用中で、"
                       "待っても書き込めませんでした。\n指名はできますが、この呼び出しや欠席は"
                       "記録されていません。")
            .arg(file));
    // A default Fault is no fault, and there is nothing to say about it.
    QVERIFY(faultMessage({}).isEmpty());
}

void TestRecord::sharesAndAbsentRows()
{
    // The keys are grid rows, which differ from student numbers: row 5 holds student 2. Rows 0 and
    // 4 are left out.
    Page page;
    page.rows[1] = {"1", "青木", "2.3"};
    page.rows[2] = {"2", "伊藤", "1"};
    page.rows[3] = {"3", "", "1"};       // no name: cannot be marked
    page.rows[5] = {"2", "伊藤", "0.5"}; // the same student twice
    page.rows[6] = {" ", "上田", "1"};   // no number
    const GridCells cells = page.cells();
    QCOMPARE(studentOnRow(cells, 1), std::optional<StudentId>(StudentId{1, "青木"}));
    QCOMPARE(studentOnRow(cells, 3), std::nullopt);
    QCOMPARE(studentOnRow(cells, 6), std::nullopt);
    QCOMPARE(studentOnRow(cells, 0), std::nullopt);

    // Student 2 stands on rows 2 and 5, and both count as absent. Number 9 is not on the page, and
    // number 3 has no name, so neither gives a row.
    const QList<int> absent = absentRows(cells, {{2, "伊藤"}, {9, "いない"}, {3, ""}});
    QCOMPARE(absent, (QList<int>{2, 5}));
    // A layer over the grid that answers with an empty total for rows 2 and 5 and passes other
    // cells through. The page itself is not changed.
    const GridCells drawCells = withoutTotalsOf(cells, absent);
    QCOMPARE(drawCells(TotalColumn, 2), QString());
    QCOMPARE(drawCells(TotalColumn, 1), QStringLiteral("2.3"));
    QCOMPARE(drawCells(NameColumn, 2), QStringLiteral("伊藤"));
    // Rows 1, 3 and 6 are left. A total counts ten tickets to the point, so 2.3 becomes 23, and
    // the blank number on row 6 is read as 0.
    const QList<Share> shares = ticketShares(drawCells);
    QCOMPARE(shares.size(), 3);
    QCOMPARE(shares[0].student, (StudentId{1, "青木"}));
    QCOMPARE(shares[0].tickets, 23);
    QCOMPARE(shares[1].student, (StudentId{3, ""}));
    QCOMPARE(shares[2].student, (StudentId{0, "上田"}));
    // Finds the student by the number drawn. A number that no share has still gives a student,
    // with that number and no name.
    QCOMPARE(studentDrawn(shares, 3), (StudentId{3, ""}));
    QCOMPARE(studentDrawn(shares, 42), (StudentId{42, ""}));

    // With fixed seeds the absent rows change nothing but their own tickets: the list is the
    // one of a page whose absent totals are empty.
    Page withoutAbsent = page;
    withoutAbsent.rows[2].total.clear();
    withoutAbsent.rows[5].total.clear();
    Nomination::TicketList drawn;
    Nomination::TicketList expected;
    // Building the list uses random numbers, so the seed is set again before each build. Two lists
    // can be compared only if both start from the same seed.
    Nomination::setRandomSeed(12345);
    QCOMPARE(Nomination::buildTickets(drawCells, drawn), Nomination::BuildOutcome::Built);
    Nomination::setRandomSeed(12345);
    QCOMPARE(Nomination::buildTickets(withoutAbsent.cells(), expected),
             Nomination::BuildOutcome::Built);
    QCOMPARE(drawn, expected);
    // The tickets are student numbers, and that of the absent student must not be among them.
    QVERIFY(std::find(drawn.begin(), drawn.end(), 2) == drawn.end());
    // Nobody absent: the grid itself.
    Nomination::setRandomSeed(12345);
    QCOMPARE(Nomination::buildTickets(withoutTotalsOf(cells, {}), drawn),
             Nomination::BuildOutcome::Built);
    Nomination::setRandomSeed(12345);
    QCOMPARE(Nomination::buildTickets(cells, expected), Nomination::BuildOutcome::Built);
    QCOMPARE(drawn, expected);

    // A total that is not a number throws rather than counting as nothing.
    page.rows[7] = {"7", "江藤", "abc"};
    QVERIFY_THROWS_EXCEPTION(AppError, ticketShares(page.cells()));
}

void TestRecord::chancesOfASmallPage()
{
    Page page;
    page.rows[1] = {"1", "青木", "1"};
    page.rows[2] = {"2", "伊藤", "2"};
    page.rows[3] = {"3", "上田", "1"};
    page.rows[4] = {"4", "江藤", ""}; // no total: a student at 0
    page.rows[6] = {"", "", "0.5"};   // tickets without a student still count
    // Student 9 is in the record but no longer on the page and gets no line in the result.
    const QList<StudentCalls> recorded{{{2, "伊藤"}, 3, 2.5}, {{9, "転校"}, 4, 1}};
    // Tickets are 10 + 20 + 0 + 0 + 5 = 35: student 3 is absent and student 4 has no total, while
    // the row without a student still adds its 5. One line comes back for each of the five rows.
    const QList<StudentChance> chances = studentChances(page.cells(), {3}, recorded);
    QCOMPARE(chances.size(), 5);
    QCOMPARE(chances[0].student, (StudentId{1, "青木"}));
    // 10 of 35 is about 28.6 percent. With student 3 present there would be 45 tickets and the
    // figure would be lower.
    QCOMPARE(chances[0].percent, 100.0 * 10 / 35);
    QCOMPARE(chances[1].percent, 100.0 * 20 / 35);
    QCOMPARE(chances[1].calls, 3);
    QCOMPARE(chances[1].expected, 2.5);
    QVERIFY(chances[2].absent);
    QCOMPARE(chances[2].percent, 0.0);
    QCOMPARE(chances[3].percent, 0.0);
    QCOMPARE(chances[4].student, (StudentId{0, ""}));
    QCOMPARE(chances[4].percent, 100.0 * 5 / 35);
    // A student without calls in the record gets 0.
    QCOMPARE(chances[0].calls, 0);

    Page nobody;
    nobody.rows[1] = {"1", "青木", ""};
    // No tickets at all: the percentage must be 0 and not the result of dividing by zero.
    QCOMPARE(studentChances(nobody.cells(), {}, {}).constFirst().percent, 0.0);
}

void TestRecord::csvBytes()
{
    // Each row tries a rule of its own: a comma, quotes, the three kinds of line break, a row
    // without fields and one of a single field.
    const QByteArray bytes = CsvText::utf8WithBom({
        {"時刻", "番号", "氏名"},
        {"2024-05-01 10:15:30", "3", "青木, 花子"},
        {"", "7", "\"あだ名\""},
        {"two\r\nlines", "lf\nonly", "cr\ronly"},
        {},
        {"番号"},
    });
    // Starts with the UTF-8 byte order mark, and rows end in CRLF. Only fields with a comma, a
    // quote or a line break are put in quotes, where a quote is doubled and a line break stays as
    // it was. An empty row is a bare CRLF.
    QCOMPARE(bytes, QByteArray("\xEF\xBB\xBF"
                               "時刻,番号,氏名\r\n"
                               "2024-05-01 10:15:30,3,\"青木, 花子\"\r\n"
                               ",7,\"\"\"あだ名\"\"\"\r\n"
                               "\"two\r\nlines\",\"lf\nonly\",\"cr\ronly\"\r\n"
                               "\r\n"
                               "番号\r\n"));
}

void TestRecord::csvOfAModel()
{
    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({"番号", "氏名"});
    // The model takes ownership of its items. The cell at row 1, column 1 is left without one and
    // must come out as an empty text, so that the row keeps its two columns.
    model.setItem(0, 0, new QStandardItem("1"));
    model.setItem(0, 1, new QStandardItem("青木"));
    model.setItem(1, 0, new QStandardItem("2"));
    QCOMPARE(CsvText::rowsOf(model),
             (QList<QStringList>{{"番号", "氏名"}, {"1", "青木"}, {"2", ""}}));
    const QString path = dir->filePath(QStringLiteral("書き出し.csv"));
    // write() returns the error's text, so an empty result means success.
    QVERIFY(CsvText::write(path, CsvText::rowsOf(model)).isEmpty());
    // A hex escape in C++ takes in every hex digit that follows. The mark may stand right before
    // 番, but before a digit or a letter from a to f it would need a literal of its own.
    QCOMPARE(readFile(path), QByteArray("\xEF\xBB\xBF番号,氏名\r\n1,青木\r\n2,\r\n"));
    // The folder is not made for the file: the call fails and says so.
    QVERIFY(!CsvText::write(dir->filePath(QStringLiteral("no/such/folder.csv")), {}).isEmpty());
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRecord)
#include "tst_record.moc"
