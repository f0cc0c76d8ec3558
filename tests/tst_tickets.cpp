#include "core/nomination/RoundDraw.h"
#include "core/nomination/TicketList.h"
#include "core/system/AppError.h"
#include "core/system/Memory.h"

#include <QDateTime>
#include <QMap>
#include <QTest>

#include <cmath>
#include <ctime>
#include <vector>

using namespace Nomination;

namespace {

// A roster page as the grid shows it: only the rows given hold anything.
struct RosterGrid
{
    struct Row
    {
        QString number;
        QString total;
    };
    QMap<int, Row> rows;
    // Every cell the draw reads, in order, to show what it looks at.
    mutable QList<QPair<int, int>> reads;

    QString operator()(int col, int row) const
    {
        reads.append({col, row});
        const Row entry = rows.value(row);
        if (col == NumberColumn)
            return entry.number;
        if (col == TotalColumn)
            return entry.total;
        return QStringLiteral("not a column the draw may read");
    }
};

// The generator written out from its definition, apart from the program's own.
TicketList listOf(const std::vector<qint32>& entries)
{
    TicketList list;
    list.assign(qsizetype(entries.size()), 0);
    for (std::size_t i = 0; i < entries.size(); ++i)
        list[qsizetype(i)] = entries[i];
    return list;
}

std::vector<qint32> entriesOf(const TicketList& list)
{
    return {list.begin(), list.end()};
}

QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const AppError& error) {
        return error.message();
    }
    return {};
}

} // namespace

class TestTickets : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void ticketCountOfATotal_data();
    void ticketCountOfATotal();
    void ticketCountErrors_data();
    void ticketCountErrors();
    void attendanceNumber_data();
    void attendanceNumber();

    void everyRowGetsItsTicketsAndEntryZeroIsZero();
    void onlyNumberAndTotalOfRows1To50AreRead();
    void shuffleFollowsTheGenerator();
    void singleTicketSwapsWithItself();
    void nothingToDraw_data();
    void nothingToDraw();
    void abandonedBuildKeepsTheOldList_data();
    void abandonedBuildKeepsTheOldList();
    void firstBadTotalIsNamed();
    void listWithinAvailableMemoryIsBuilt();
    void machineReportsAvailableMemory();

    void generatorFollowsItsFormula_data();
    void generatorFollowsItsFormula();
    void seedIsTheTimeOfDayInUtc();

    void roundCallsEveryoneOnceBeforeAnyoneTwice();
    void roundGoesOnFromWhoWasCalled();
    void roundFavoursTheLargerTotals();
};

void TestTickets::cleanup()
{
    Memory::setProbe(nullptr);
}

void TestTickets::ticketCountOfATotal_data()
{
    QTest::addColumn<QString>("total");
    QTest::addColumn<qint32>("count");

    QTest::newRow("one decimal") << "2.3" << 23;
    QTest::newRow("half") << "0.5" << 5;
    QTest::newRow("second decimal cut off") << "1.25" << 12;
    QTest::newRow("cut to nothing") << "0.05" << 0;
    QTest::newRow("whole") << "12" << 120;
    QTest::newRow("exponent") << "1.23E3" << 12300;
    QTest::newRow("small exponent") << "5e-1" << 5;
    QTest::newRow("blanks around") << " 2.3 " << 23;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("negative cut toward zero") << "-1.25" << -12;
    QTest::newRow("largest count") << "214748364.7" << 2147483647;
    QTest::newRow("smallest count") << "-214748364.8" << -2147483647 - 1;
}

void TestTickets::ticketCountOfATotal()
{
    QFETCH(QString, total);
    QFETCH(qint32, count);
    QCOMPARE(ticketCount(total), count);
}

void TestTickets::ticketCountErrors_data()
{
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("error");

    QTest::newRow("word") << "abc"
                          << "'abc' は浮動小数点数ではありません";
    QTest::newRow("blank only") << " "
                                << "' ' は浮動小数点数ではありません";
    QTest::newRow("comma") << "2,3"
                           << "'2,3' は浮動小数点数ではありません";
    QTest::newRow("one past 32 bits") << "214748364.8"
                                      << "範囲チェックエラー";
    QTest::newRow("far past 32 bits") << "3E8"
                                      << "範囲チェックエラー";
    QTest::newRow("below 32 bits") << "-214748364.9"
                                   << "範囲チェックエラー";
}

void TestTickets::ticketCountErrors()
{
    QFETCH(QString, total);
    QFETCH(QString, error);
    QCOMPARE(errorOf([&] { ticketCount(total); }), error);
}

void TestTickets::attendanceNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("number");

    QTest::newRow("plain") << "12" << 12;
    QTest::newRow("leading blanks and sign") << "  -3" << -3;
    QTest::newRow("hexadecimal") << "$1F" << 31;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("name") << "abc" << 0;
    QTest::newRow("decimal") << "1.5" << 0;
    QTest::newRow("trailing blank") << "7 " << 0;
}

void TestTickets::attendanceNumber()
{
    QFETCH(QString, text);
    QFETCH(qint32, number);
    QCOMPARE(Nomination::attendanceNumber(text), number);
}

void TestTickets::everyRowGetsItsTicketsAndEntryZeroIsZero()
{
    RosterGrid grid;
    grid.rows[1] = {"1", "2.3"};
    grid.rows[2] = {"2", ""};    // a number without a total adds nothing
    grid.rows[3] = {"3", "-1"};  // a negative total neither adds nor takes away
    grid.rows[4] = {"", "0.5"};  // an empty number draws as 0
    grid.rows[5] = {"x", "0.2"}; // so does one that is not a number
    grid.rows[9] = {"9", "1.25"};
    grid.rows[50] = {"50", "0.1"};

    TicketList tickets;
    setRandomSeed(1);
    QCOMPARE(buildTickets(std::cref(grid), tickets), BuildOutcome::Built);

    QCOMPARE(tickets.size(), 23 + 5 + 2 + 12 + 1 + 1);
    QCOMPARE(tickets[0], 0);
    QMap<qint32, int> drawn;
    for (qsizetype i = 1; i < tickets.size(); ++i)
        ++drawn[tickets[i]];
    const QMap<qint32, int> expected{{1, 23}, {0, 7}, {9, 12}, {50, 1}};
    QCOMPARE(drawn, expected);
}

void TestTickets::onlyNumberAndTotalOfRows1To50AreRead()
{
    RosterGrid grid;
    grid.rows[0] = {"番号", "合計"}; // the heading row would not even convert
    grid.rows[51] = {"51", "abc"};
    grid.rows[7] = {"7", "1"};
    TicketList tickets;
    QCOMPARE(buildTickets(std::cref(grid), tickets), BuildOutcome::Built);
    QCOMPARE(tickets.size(), 11);
    for (const auto& [col, row] : grid.reads) {
        QVERIFY2(col == NumberColumn || col == TotalColumn, qPrintable(QString::number(col)));
        QVERIFY2(row >= 1 && row <= 50, qPrintable(QString::number(row)));
    }
}

void TestTickets::shuffleFollowsTheGenerator()
{
    RosterGrid grid;
    grid.rows[1] = {"4", "0.3"};
    grid.rows[2] = {"8", "0.2"};
    grid.rows[3] = {"15", "0.4"};
    const quint32 seed = 20240401;

    // Row order before the shuffle (0, 4, 4, 4, 8, 8, 15, 15, 15, 15), then 2 x (T + 1) = 20
    // exchanges of entries j and k, each drawn from 1..T by the generator from this seed.
    TicketList tickets;
    setRandomSeed(seed);
    QCOMPARE(buildTickets(std::cref(grid), tickets), BuildOutcome::Built);
    QCOMPARE(entriesOf(tickets), (std::vector<qint32>{0, 8, 8, 15, 15, 4, 4, 4, 15, 15}));
    QCOMPARE(randomSeed(), 1299935433u); // 40 draws on
}

void TestTickets::singleTicketSwapsWithItself()
{
    RosterGrid grid;
    grid.rows[30] = {"30", "0.1"};
    TicketList tickets;
    setRandomSeed(99);
    QCOMPARE(buildTickets(std::cref(grid), tickets), BuildOutcome::Built);
    QCOMPARE(entriesOf(tickets), (std::vector<qint32>{0, 30}));
    QCOMPARE(randomSeed(), 4276249467u); // 2 x (1 + 1) exchanges of two draws each: 8 draws on
}

void TestTickets::nothingToDraw_data()
{
    QTest::addColumn<QStringList>("totals");

    QTest::newRow("empty page") << QStringList{};
    QTest::newRow("zeros") << QStringList{"0", "0"};
    QTest::newRow("negatives") << QStringList{"-1", "-0.5"};
    QTest::newRow("cut to zero") << QStringList{"0.05", "0.09"};
}

void TestTickets::nothingToDraw()
{
    QFETCH(QStringList, totals);
    RosterGrid grid;
    for (int i = 0; i < totals.size(); ++i)
        grid.rows[i + 1] = {QString::number(i + 1), totals[i]};

    TicketList tickets = listOf({0, 42});
    QCOMPARE(buildTickets(std::cref(grid), tickets), BuildOutcome::NothingToDraw);
    QCOMPARE(entriesOf(tickets), (std::vector<qint32>{0, 42}));
}

void TestTickets::abandonedBuildKeepsTheOldList_data()
{
    QTest::addColumn<QStringList>("totals");
    QTest::addColumn<qint64>("memoryLimit");
    QTest::addColumn<QString>("error");

    const qint64 plenty = 64 * 1024 * 1024;
    QTest::newRow("total not a number")
        << QStringList{"1", "1..2"} << plenty << "'1..2' は浮動小数点数ではありません";
    QTest::newRow("ticket count past 32 bits")
        << QStringList{"1", "3E8"} << plenty << "範囲チェックエラー";
    QTest::newRow("negative ticket count past 32 bits")
        << QStringList{"1", "-3E8"} << plenty << "範囲チェックエラー";
    QTest::newRow("tickets past 32 bits")
        << QStringList{"1E8", "1E8", "1E8"} << plenty << "整数のオーバーフロー";
    QTest::newRow("list length past 32 bits")
        << QStringList{"214748364", "0.7"} << plenty << "整数のオーバーフロー";
    QTest::newRow("exchanges past 32 bits")
        << QStringList{"107374182.3"} << plenty << "整数のオーバーフロー";
    // 1,001 entries of four bytes.
    QTest::newRow("more than the memory available")
        << QStringList{"50", "50"} << qint64(4003) << "メモリが足りません";
}

void TestTickets::abandonedBuildKeepsTheOldList()
{
    QFETCH(QStringList, totals);
    QFETCH(qint64, memoryLimit);
    QFETCH(QString, error);
    Memory::setProbe([memoryLimit] { return std::optional<qint64>(memoryLimit); });
    RosterGrid grid;
    for (int i = 0; i < totals.size(); ++i)
        grid.rows[i + 1] = {QString::number(i + 1), totals[i]};

    TicketList tickets = listOf({0, 5, 6});
    QCOMPARE(errorOf([&] { buildTickets(std::cref(grid), tickets); }), error);
    QCOMPARE(entriesOf(tickets), (std::vector<qint32>{0, 5, 6}));
}

void TestTickets::firstBadTotalIsNamed()
{
    RosterGrid grid;
    grid.rows[2] = {"2", "1"};
    grid.rows[4] = {"4", "first"};
    grid.rows[5] = {"5", "3E8"};
    grid.rows[6] = {"6", "second"};
    TicketList tickets;
    QCOMPARE(errorOf([&] { buildTickets(std::cref(grid), tickets); }),
             "'first' は浮動小数点数ではありません");
}

void TestTickets::listWithinAvailableMemoryIsBuilt()
{
    Memory::setProbe([] { return std::optional<qint64>(4004); });
    RosterGrid grid;
    grid.rows[1] = {"1", "100"};
    TicketList tickets;
    QCOMPARE(buildTickets(std::cref(grid), tickets), BuildOutcome::Built);
    QCOMPARE(tickets.size(), 1001);
}

void TestTickets::machineReportsAvailableMemory()
{
    const auto available = Memory::availableFromSystem();
    QVERIFY(available.has_value());
    QVERIFY(*available > 0);
}

// The generator's first numbers from a seed, and its state after 1000 draws: seed x 134775813
// + 1 modulo 2^32, then the upper half of seed x n.
void TestTickets::generatorFollowsItsFormula_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<qint32>("n");
    QTest::addColumn<QList<qint32>>("first");
    QTest::addColumn<quint32>("after");

    QTest::newRow("zero seed, one")
        << 0u << 1 << QList<qint32>{0, 0, 0, 0, 0, 0, 0, 0} << 1995684248u;
    QTest::newRow("small range") << 12345u << 10 << QList<qint32>{3, 2, 0, 5, 6, 3, 4, 0}
                                 << 917411121u;
    QTest::newRow("a class") << 4000000000u << 50 << QList<qint32>{7, 41, 22, 24, 39, 43, 46, 46}
                             << 1115546008u;
    QTest::newRow("widest range") << 777u << 2147483647
                                  << QList<qint32>{820795798, 1468505074, 497785281, 1840384201,
                                                   190223860, 900415945,  881864431, 1451535023}
                                  << 4044510721u;
}

void TestTickets::generatorFollowsItsFormula()
{
    QFETCH(quint32, seed);
    QFETCH(qint32, n);
    QFETCH(QList<qint32>, first);
    QFETCH(quint32, after);
    setRandomSeed(seed);
    QList<qint32> drawn;
    for (int i = 0; i < 1000; ++i) {
        const qint32 value = nextRandom(n);
        QVERIFY(value >= 0 && value < n);
        drawn.append(value);
    }
    QCOMPARE(drawn.first(first.size()), first);
    QCOMPARE(randomSeed(), after);
}

void TestTickets::seedIsTheTimeOfDayInUtc()
{
    // Far from UTC, so that the local time of day would show.
    qputenv("TZ", "JST-9");
    tzset();
    const int before = QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay();
    seedRandom();
    const int after = QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay();
    const auto seed = qint64(randomSeed());
    if (after >= before)
        QVERIFY2(seed >= before && seed <= after, qPrintable(QString::number(seed)));
    else // midnight passed in between
        QVERIFY(seed >= before || seed <= after);
    qunsetenv("TZ");
    tzset();
}

// Ten tickets per point, as the board's list holds them.
TicketList ticketsOf(const QList<NumberTickets>& counts)
{
    TicketList tickets;
    tickets.append(0);
    for (const NumberTickets& count : counts) {
        for (qint64 i = 0; i < count.tickets; ++i)
            tickets.append(count.number);
    }
    return tickets;
}

void TestTickets::roundCallsEveryoneOnceBeforeAnyoneTwice()
{
    const QList<NumberTickets> counts{{3, 10}, {7, 20}, {12, 5}, {20, 500}, {31, 10}};
    const QList<NumberTickets> counted = ticketsPerNumber(ticketsOf(counts));
    QCOMPARE(counted.size(), counts.size());
    QCOMPARE(counted[3].number, 20);
    QCOMPARE(counted[3].tickets, 500);
    setRandomSeed(20261216);
    QSet<qint32> called;
    for (int round = 0; round < 40; ++round) {
        QSet<qint32> seenThisRound;
        for (int call = 0; call < counts.size(); ++call) {
            const RoundPick pick = drawInRound(counts, called);
            QCOMPARE(pick.newRound, round > 0 && call == 0);
            QVERIFY2(!seenThisRound.contains(pick.number), qPrintable(QString::number(round)));
            seenThisRound.insert(pick.number);
            QCOMPARE(called, seenThisRound);
        }
    }

    // Nobody with tickets: nothing is called, and nothing is lost.
    QSet<qint32> none{4};
    QCOMPARE(drawInRound({}, none).number, 0);
    QCOMPARE(none, QSet<qint32>{4});
}

// The round comes from the record: those called already wait, and a number called that holds
// no tickets now (absent since) does not hold up the next round.
void TestTickets::roundGoesOnFromWhoWasCalled()
{
    const QList<NumberTickets> counts{{1, 10}, {2, 10}, {3, 10}, {4, 10}};
    setRandomSeed(7);
    QSet<qint32> called{1, 3, 9};
    QSet<qint32> rest;
    for (int call = 0; call < 2; ++call) {
        const RoundPick pick = drawInRound(counts, called);
        QVERIFY(!pick.newRound);
        rest.insert(pick.number);
    }
    QCOMPARE(rest, (QSet<qint32>{2, 4}));
    const RoundPick next = drawInRound(counts, called);
    QVERIFY(next.newRound);
    QCOMPARE(called, QSet<qint32>{next.number});
}

// Who comes first in a round follows the totals: over many rounds each student's share of
// first calls lies within five standard deviations of their share of the tickets, and a
// student with ten times the tickets is called before one with a tenth far more often.
void TestTickets::roundFavoursTheLargerTotals()
{
    const QList<NumberTickets> counts{{1, 10}, {2, 20}, {3, 70}, {4, 100}};
    const double all = 200;
    setRandomSeed(12345);
    constexpr int rounds = 4000;
    QMap<qint32, int> first;
    int fourBeforeOne = 0;
    QSet<qint32> called;
    for (int round = 0; round < rounds; ++round) {
        QList<qint32> order;
        for (int call = 0; call < counts.size(); ++call)
            order.append(drawInRound(counts, called).number);
        ++first[order.first()];
        fourBeforeOne += order.indexOf(4) < order.indexOf(1) ? 1 : 0;
    }
    for (const NumberTickets& count : counts) {
        const double p = count.tickets / all;
        const double sigma = std::sqrt(rounds * p * (1 - p));
        QVERIFY2(std::abs(first[count.number] - rounds * p) < 5 * sigma,
                 qPrintable(QStringLiteral("%1: %2").arg(count.number).arg(first[count.number])));
    }
    QVERIFY(fourBeforeOne > rounds * 8 / 10);
}

QTEST_GUILESS_MAIN(TestTickets)
#include "tst_tickets.moc"
