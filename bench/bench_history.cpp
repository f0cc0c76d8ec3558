// The history window opened over a record of 100,000 calls of one page, period 全部: the window
// made, both tables read and shown, painted once, against the bare SQL queries it runs (the
// calls newest first and the calls per student), executed on a connection of their own and
// every row's values read, in the same run. Over the same record, the look-up a roster opened
// from a new folder makes for its former place, against a bare grouped scan of the calls' keys.
#include "ratio.h"

#include "core/history/PageKeys.h"
#include "core/history/RecordDatabase.h"
#include "ui/history/HistoryWindow.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QVariant>
#include <QWindow>

#include <limits>
#include <memory>

namespace {

constexpr int calls = 100000;
constexpr int students = 40;
const Record::PageKey page{QStringLiteral("/学校/2024年度.dat"), QStringLiteral("1年1組")};

// The record: made by the program, then filled in one transaction (a call at a time would
// sync the disk 100,000 times).
struct Fixture
{
    QTemporaryDir dir;
    QString file = dir.filePath(Record::databaseFileName);

    Fixture()
    {
        {
            Record::RecordDatabase database(file);
            database.openOrCreate();
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "fill");
        db.setDatabaseName(file);
        db.open();
        QSqlQuery insert(db);
        insert.exec(QStringLiteral("BEGIN"));
        insert.prepare(QStringLiteral(
            "INSERT INTO calls (called_at, called_utc, roster_file, page, number, name, draw_id)"
            " VALUES (?, ?, ?, ?, ?, ?, NULL)"));
        QDateTime at(QDate(2020, 4, 6), QTime(8, 30), QTimeZone(9 * 3600));
        for (int i = 0; i < calls; ++i) {
            const int number = i * 7 % students + 1;
            insert.bindValue(0, at.toString(Qt::ISODate));
            insert.bindValue(1, at.toMSecsSinceEpoch());
            insert.bindValue(2, page.rosterFile);
            insert.bindValue(3, page.page);
            insert.bindValue(4, number);
            insert.bindValue(5, QStringLiteral("生徒　%1").arg(number));
            insert.exec();
            at = at.addSecs(97);
        }
        insert.exec(QStringLiteral("COMMIT"));
        insert.finish();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("fill");
    }
};

Fixture& record()
{
    static Fixture made;
    return made;
}

void waitUntilPainted(QWidget& window)
{
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
}

void openHistoryWindow(benchmark::State& state)
{
    Record::RecordDatabase database(record().file);
    for (auto _ : state) {
        HistoryWindow window(
            database, [](const QString&) { return QString(); }, [](const QString&) {});
        window.setPeriod(Record::Period::All);
        window.showPage(page, page.page, {});
        window.show();
        waitUntilPainted(window);
        if (window.shownCalls().rowCount() != calls)
            state.SkipWithError("not every call shown");
    }
}

// The statements RecordDatabase::callsOf and countsOf prepare, with the same values bound.
void bareQueries(benchmark::State& state)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bare");
    db.setDatabaseName(record().file);
    db.open();
    const QString sqls[] = {
        QStringLiteral("SELECT replace(substr(called_at, 1, 19), 'T', ' '), number, name FROM calls"
                       " WHERE roster_file = ? AND page = ? AND occurrence = ? AND called_utc >= ?"
                       " ORDER BY called_utc DESC, id DESC"),
        QStringLiteral(
            "SELECT number, name, calls, replace(substr(last_at, 1, 19), 'T', ' ') FROM"
            " (SELECT number, name, count(*) AS calls, called_at AS last_at, max(called_utc)"
            "  FROM calls WHERE roster_file = ? AND page = ? AND occurrence = ?"
            "  AND called_utc >= ?"
            "  GROUP BY number, name)"
            " ORDER BY number, name"),
    };
    for (auto _ : state) {
        qint64 rows = 0;
        for (const QString& sql : sqls) {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            query.prepare(sql);
            query.addBindValue(page.rosterFile);
            query.addBindValue(page.page);
            query.addBindValue(page.occurrence);
            query.addBindValue(std::numeric_limits<qint64>::min());
            query.exec();
            const int columns = sql.startsWith(QStringLiteral("SELECT number")) ? 4 : 3;
            while (query.next()) {
                for (int col = 0; col < columns; ++col)
                    benchmark::DoNotOptimize(query.value(col));
                ++rows;
            }
        }
        if (rows != calls + students)
            state.SkipWithError("rows missing");
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("bare");
}

// A roster opened that the record does not know: every file's pages read from the record and
// matched against the opened one.
void findFormerPlace(benchmark::State& state)
{
    Record::RecordDatabase database(record().file);
    const QString opened = QStringLiteral("/新しい場所/2024年度.dat");
    for (auto _ : state) {
        const QList<Record::FormerPlace> places = Record::formerPlaces(
            opened, Record::pageKeys(opened, {page.page}), database.recordedFiles());
        if (places.size() != 1)
            state.SkipWithError("the former place not found");
    }
}

// The least a look-up of every page's key must do: every call's key read once, grouped.
void bareKeyScan(benchmark::State& state)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "keys");
    db.setDatabaseName(record().file);
    db.open();
    for (auto _ : state) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.exec(QStringLiteral("SELECT roster_file, page, occurrence, max(called_utc)"
                                  " FROM calls GROUP BY roster_file, page, occurrence"));
        int keys = 0;
        while (query.next()) {
            benchmark::DoNotOptimize(query.value(0));
            ++keys;
        }
        if (keys != 1)
            state.SkipWithError("keys missing");
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("keys");
}

} // namespace

BENCHMARK(findFormerPlace)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(bareKeyScan)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(openHistoryWindow)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(bareQueries)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    record();
    Memory::keepLargeBlocks();
    return runAndReport(argc, argv, [](const RatioReporter& times) {
        reportFigure("History window over 100,000 calls", times.time("openHistoryWindow"),
                     times.time("bareQueries"), "ms", 2.0);
        reportFigure("Former place of a moved roster looked up over 100,000 calls",
                     times.time("findFormerPlace"), times.time("bareKeyScan"), "ms", 2.0);
    });
}
