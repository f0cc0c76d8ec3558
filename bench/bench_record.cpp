// Recording one call as the board does (the student looked up in the draw's shares, the time
// taken, the row inserted and committed) against a bare INSERT of the same row and its commit
// through Qt SQL, on the same database file.
#include "ratio.h"

#include "core/history/Attendance.h"
#include "core/history/RecordDatabase.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdio>

namespace {

QString databasePath;

// A class of forty, as a draw hands them to the record.
Record::Draw classDraw()
{
    Record::Draw draw{
        {QStringLiteral("/home/sensei/ドキュメント/2024年度.dat"), QStringLiteral("3年1組")},
        {},
        0};
    for (qint32 number = 1; number <= 40; ++number)
        draw.shares.append({{number, QStringLiteral("生徒%1").arg(number)}, 10 + number % 7});
    return draw;
}

void recordCall(benchmark::State& state)
{
    Record::RecordDatabase database(databasePath);
    Record::Draw draw = classDraw();
    if (!database.beginDraw(draw)) {
        state.SkipWithError("the draw was not recorded");
        return;
    }
    qint32 number = 0;
    for (auto _ : state) {
        number = number % 40 + 1;
        if (database.recordCall(draw, Record::studentDrawn(draw.shares, number)) == 0) {
            state.SkipWithError("a call was not recorded");
            return;
        }
    }
}

void bareInsert(benchmark::State& state)
{
    const QString name = QStringLiteral("bare");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath);
        if (!db.open()) {
            state.SkipWithError("the database did not open");
            return;
        }
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO calls (called_at, called_utc, roster_file, page,"
                                      " occurrence, number, name, draw_id)"
                                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        const QVariantList row{QStringLiteral("2024-05-01T10:15:30+09:00"),
                               qint64(1714526130000),
                               QStringLiteral("/home/sensei/ドキュメント/2024年度.dat"),
                               QStringLiteral("3年1組"),
                               1,
                               7,
                               QStringLiteral("生徒7"),
                               1};
        for (auto _ : state) {
            for (int i = 0; i < row.size(); ++i)
                insert.bindValue(i, row[i]);
            if (!insert.exec()) { // not in a transaction: the statement commits
                state.SkipWithError("the row was not inserted");
                return;
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

BENCHMARK(bareInsert)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();
BENCHMARK(recordCall)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // On disk beside the build, as the record lives on disk: every commit is synced.
    QTemporaryDir folder(QCoreApplication::applicationDirPath() +
                         QStringLiteral("/history-XXXXXX"));
    databasePath = folder.filePath(Record::databaseFileName);
    if (!Record::RecordDatabase(databasePath).openOrCreate()) {
        std::fprintf(stderr, "the database could not be made\n");
        return 1;
    }
    return runWithRatio(argc, argv, "recordCall", "bareInsert",
                        "Recording a call against a bare INSERT and commit", 2.0);
}
