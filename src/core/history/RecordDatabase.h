#pragma once

#include "core/history/RecordFault.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <memory>

// The record of the class hours: every number the board showed after a roulette (a call) and
// the students marked absent for the day, in an SQLite database (write-ahead log, each change
// committed at once, so a kill or a power cut loses nothing already committed). Several
// running programs may share the file. Nothing here ever stops the draw: every operation
// answers, and on failure lastFault() says what is wrong.
namespace Record {

// The file's name, in the folder where the desktop keeps the program's data.
inline const QString databaseFileName = QStringLiteral("tobirako-history.sqlite");

// Where calls and marks belong: a page of a roster file, by the file's full path (an untitled
// document's name of its own), the page's name, and which page of that name it is in the file,
// 1 for the first, so that pages sharing a name keep records of their own. A page retired from
// its file keeps its rows under an occurrence below 1, which no page of a file has.
struct PageKey
{
    QString rosterFile;
    QString page;
    int occurrence = 1;
    friend bool operator==(const PageKey&, const PageKey&) = default;
};

// A page's record taken to another key: the page changed its place among the pages of its
// name, or its file was saved elsewhere.
struct PageMove
{
    PageKey from;
    PageKey to;
    friend bool operator==(const PageMove&, const PageMove&) = default;
};

// The pages of a file that the record holds anything of, and when it last began a round or
// recorded a call there (milliseconds since 1970; 0 for never).
struct RecordedFile
{
    QString rosterFile;
    QList<PageKey> pages;
    qint64 lastUsed = 0;
};

// A student as the roster page shows them: number and name.
struct StudentId
{
    qint32 number = 0;
    QString name;
    friend bool operator==(const StudentId&, const StudentId&) = default;
};

// A student's tickets in one draw.
struct Share
{
    StudentId student;
    qint32 tickets = 0;
};

// One board's draw: its page and the tickets each student had, so that the calls it made can
// be weighed against the chances they had. beginDraw() records it and sets id.
struct Draw
{
    PageKey page;
    QList<Share> shares;
    qint64 id = 0; // its row in the record; 0 while it is not written there
    // Given by the record at the draw's first use: the draw as this run knows it, and when its
    // board opened. A call that waits in memory is written later with these, also into a new
    // file that follows one set aside.
    qint64 serial = 0;
    QDateTime startedAt = {};
};

// Calls and expected calls of one student over a period: each call counts every student's
// share of the tickets of the draw that made it.
struct StudentCalls
{
    StudentId student;
    qint64 calls = 0;
    double expected = 0;
};

enum class Period { Today, ThisWeek, All };

class RecordDatabase
{
public:
    // The local time now; tests hand in their own.
    using Clock = std::function<QDateTime()>;

    // Nothing is opened yet: the file is opened, and created when something is to be written,
    // on first need.
    explicit RecordDatabase(QString file, Clock clock = {});
    ~RecordDatabase();
    RecordDatabase(const RecordDatabase&) = delete;
    RecordDatabase& operator=(const RecordDatabase&) = delete;

    const QString& file() const { return path; }
    void setClock(Clock clock);
    QDateTime now() const;
    // The first moment of a period as the clock sees it now: today from midnight, this week
    // from Monday's midnight.
    QDateTime periodStart(Period period) const;
    // The first moment of tomorrow as the clock sees it now: when today's marks end.
    QDateTime nextDayStart() const;

    // What the last operation met; Kind::None when it went through. A fault of kind SetAside
    // leaves the record closed until startAfresh(), which the teacher is told about first.
    const Fault& lastFault() const { return fault; }
    // The lasting fault that closed the record for the rest of the run, told once by the
    // operation that met it; none while the record is usable.
    const Fault& closingFault() const { return closedBy; }
    bool startAfresh();
    // Opens the file, creating it and its folder when missing; false when that fails. Whether
    // it can be written shows at the first write.
    bool openOrCreate();

    // Calls and take backs that the record could not take when they were made (a lock held
    // past the wait, a full disk, a file set aside) wait in memory, in order, each with its own
    // time, and are written at the next write or writeUnwritten(), each once. Nothing is kept
    // once the record is closed for the run.

    // The draw of a board that opens, after what waits; false when it could not be written now
    // (it is written with its first call).
    bool beginDraw(Draw& draw);
    // A call of a draw, after what waits: its row once written; a negative number while it
    // waits in memory; 0 when the record is closed for the run and it is not kept. A draw not
    // written yet is written first.
    qint64 recordCall(Draw& draw, const StudentId& student);
    // Takes back a call that recordCall() answered: one still waiting is dropped from memory,
    // a written one deleted. False when it is not done now: a deletion the record cannot take
    // now waits like a call; none waits once the record is closed for the run.
    bool removeCall(qint64 call);
    // How many calls and take backs wait in memory.
    int unwrittenCount() const { return int(unwritten.size()); }
    // Writes what waits; true when nothing waits any more.
    bool writeUnwritten();

    // Rounds without repeats: the attendance numbers called on a page since its round began
    // (none before a round ever began there), and a new round beginning now.
    QList<qint32> calledThisRound(const PageKey& page);
    bool startRound(const PageKey& page);

    // The students marked absent today on a page; none while there is no file.
    QList<StudentId> absentToday(const PageKey& page);
    bool setAbsentToday(const PageKey& page, const StudentId& student, bool absent);

    // The keys of a file's pages that hold anything, retired ones left out; and every file's.
    QList<PageKey> recordedPages(const QString& rosterFile);
    QList<RecordedFile> recordedFiles();
    // Takes each page's record to its new key, and retires what stands at the keys `retired`
    // once the moves have left them: a page dropped from its file, a key a new page takes.
    // Moves may exchange keys. The retirements join `moves` as moves to keys no page has, so
    // that the whole change can be taken back (movesBack) and made again (movePages). All or
    // nothing: false when it could not be written.
    bool retireAndMovePages(const QList<PageKey>& retired, QList<PageMove>& moves);
    bool movePages(const QList<PageMove>& moves);
    static QList<PageMove> movesBack(const QList<PageMove>& moves);
    // A document saved under another name takes its record along, retired pages too; what
    // the record held of a file it replaced is retired.
    bool moveFile(const QString& from, const QString& to);

    // The queries the history window shows, executed and before their first row; inactive
    // when they could not run. The calls of a period newest first (時刻, 番号, 氏名), and the
    // calls per student (番号, 氏名, 回数, 最後の呼び出し) by number.
    QSqlQuery callsOf(const PageKey& page, Period period);
    QSqlQuery countsOf(const PageKey& page, Period period);
    // Every student called in the period or holding tickets in a draw of it, by number.
    QList<StudentCalls> callsAndExpected(const PageKey& page, Period period);

    // The schema version this program writes.
    static int schemaVersion();

private:
    class Connection;
    // A call or a take back the record could not take when it was made.
    struct Unwritten
    {
        enum class Kind { Call, TakeBack };
        Kind kind = Kind::Call;
        qint64 call = 0;   // what recordCall() answered for it
        Draw draw;         // a call's draw
        StudentId student; // who was called
        QDateTime at;      // when
    };

    enum class Need { Read, Write };
    bool ensureOpen(Need need);
    bool open();
    bool migrate();
    void close();
    // Sets lastFault() from a failed statement and acts on it: a corrupt file is set aside, a
    // lasting fault closes the record for the rest of the run. Returns false.
    bool failed(const QSqlQuery& query);
    bool failedWith(int sqliteCode, const QString& text);
    void setAside(const QString& why);
    bool succeeded();
    // Says in lastFault() what became of the operation's work; returns false.
    bool notDone(Fault::Effect effect);
    // The record is closed for writing for the rest of the run.
    bool closedForWriting() const { return unusable || readOnly; }
    // Runs `work` in one write transaction: all of it is committed, or nothing and lastFault()
    // says why.
    bool writeInOne(const std::function<QSqlError()>& work);
    void stamp(Draw& draw);
    QSqlError insertDraw(const Draw& draw, qint64& row);
    QSqlError insertCall(const Unwritten& call, qint64 drawRow, qint64& row);
    // A lasting fault: nothing more is tried in this run.
    void closeFor(const Fault& why);
    QSqlQuery prepared(const QString& sql);
    bool run(QSqlQuery& query);
    // Runs a select and hands it each row in turn; false when it failed, before or between rows.
    bool readRows(QSqlQuery& select, const std::function<void(const QSqlQuery&)>& row);
    QSqlQuery selectOfPeriod(const QString& sql, const PageKey& page, Period period);
    // The live keys the record holds, of one file or (when empty) of all, with their last use.
    bool readRecordedKeys(const QString& rosterFile,
                          const std::function<void(const PageKey&, qint64 lastUsed)>& key);
    // Runs statements in one transaction, which answer with the error that stopped them;
    // false (rolled back) when one did.
    bool inTransaction(const std::function<QSqlError()>& statements);
    bool nothingRecorded() const;
    QSqlError lift(const QList<PageMove>& moves);
    QSqlError place(const QList<PageMove>& moves);
    QSqlError retire(const QList<PageKey>& keys, QList<PageMove>& retirements);

    const QString path;
    Clock clock;
    Fault fault;
    Fault closedBy;
    std::unique_ptr<Connection> connection;
    // A lasting fault was met: nothing more is tried in this run.
    bool unusable = false;
    bool readOnly = false;
    bool awaitingFresh = false;

    QList<Unwritten> unwritten;
    // The rows that draws (by serial) and calls (by what recordCall() answered) have in the
    // file now open; forgotten when it is set aside, whose rows are never touched again.
    QHash<qint64, qint64> drawRows;
    QHash<qint64, qint64> callRows;
    qint64 lastSerial = 0;
    qint64 lastWaitingCall = 0; // counts down from -1
};

} // namespace Record
