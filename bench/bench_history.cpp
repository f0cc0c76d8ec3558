// The history window opened over a record of 100,000 calls of one page, period 全部: the window
// made, both tables read and shown, painted once, against the bare SQL queries it runs (the
// calls newest first and the calls per student), executed on a connection of their own and
// every row's values read, in the same run.
#include "ratio.h"

#include "core/history/HistoryDatabase.h"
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
const History::PageKey page{QStringLiteral("/学校/2024年度.dat"), QStringLiteral("1年1組")};

// The record: made by the program, then filled in one transaction (a call at a time would
// sync the disk 100,000 times).
struct Record
{
    QTemporaryDir dir;
    QString file = dir.filePath(History::databaseFileName);

    Record()
    {
        {
            History::HistoryDatabase history(file);
            history.openOrCreate();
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

Record& record()
{
    static Record made;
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
    History::HistoryDatabase history(record().file);
    for (auto _ : state) {
        HistoryWindow window(
            history, [](const QString&) { return QString(); }, [](const QString&) {});
        window.setPeriod(History::Period::All);
        window.showPage(page, page.page, {});
        window.show();
        waitUntilPainted(window);
        if (window.shownCalls().rowCount() != calls)
            state.SkipWithError("not every call shown");
    }
}

// The statements HistoryDatabase::callsOf and countsOf prepare, with the same values bound.
void bareQueries(benchmark::State& state)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bare");
    db.setDatabaseName(record().file);
    db.open();
    const QString sqls[] = {
        QStringLiteral("SELECT replace(substr(called_at, 1, 19), 'T', ' '), number, name FROM calls"
                       " WHERE roster_file = ? AND page = ? AND called_utc >= ?"
                       " ORDER BY called_utc DESC, id DESC"),
        QStringLiteral(
            "SELECT number, name, calls, replace(substr(last_at, 1, 19), 'T', ' ') FROM"
            " (SELECT number, name, count(*) AS calls, called_at AS last_at, max(called_utc)"
            "  FROM calls WHERE roster_file = ? AND page = ? AND called_utc >= ?"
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

} // namespace

BENCHMARK(openHistoryWindow)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(bareQueries)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    record();
    return runWithRatio(argc, argv, "openHistoryWindow", "bareQueries",
                        "History window over 100,000 calls", 2.0);
}
