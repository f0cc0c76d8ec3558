#include "core/nomination/RoundDraw.h"
#include "core/nomination/TicketList.h"
#include "core/system/AppError.h"
#include "core/system/Memory.h"

#include <QMap>
#include <QTest>

#include <cmath>
#include <numeric>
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

// The next `count` numbers of 0..n-1 the generator gives from this seed.
QList<qint32> drawsFrom(quint64 seed, qint32 n, int count)
{
    setRandomSeed(seed);
    QList<qint32> drawn;
    for (int i = 0; i < count; ++i)
        drawn.append(nextRandom(n));
    return drawn;
}

// The chi-square value above which a fair draw lands with a chance of about 1 in 100,000
// (Wilson and Hilferty's approximation, which errs high in the tail for few degrees of freedom).
double chiSquareBound(int degreesOfFreedom)
{
    const double z = 4.265; // the normal deviate of one in 100,000
    const double k = degreesOfFreedom;
    const double a = 2.0 / (9.0 * k);
    return k * std::pow(1.0 - a + z * std::sqrt(a), 3);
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
    void singleTicketDrawsNothing();
    void firstNumberShownFollowsTheTickets_data();
    void firstNumberShownFollowsTheTickets();
    void nothingToDraw_data();
    void nothingToDraw();
    void abandonedBuildKeepsTheOldList_data();
    void abandonedBuildKeepsTheOldList();
    void firstBadTotalIsNamed();
    void listWithinAvailableMemoryIsBuilt();
    void machineReportsAvailableMemory();

    void generatorIsFixedBySeed_data();
    void generatorIsFixedBySeed();
    void everyResultIsEquallyLikely();
    void everySeedingStartsASequenceOfItsOwn();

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

// Fisher and Yates's shuffle of entries 1..T, its random numbers drawn by the generator from
// this seed: the last entry exchanged with one of 1..T, the one before with one of 1..T-1, and so
// on down to the second.
void TestTickets::shuffleFollowsTheGenerator()
{
    RosterGrid grid;
    grid.rows[1] = {"4", "0.3"};
    grid.rows[2] = {"8", "0.2"};
    grid.rows[3] = {"15", "0.4"};
    const quint64 seed = 20240401;

    std::vector<qint32> expected{0, 4, 4, 4, 8, 8, 15, 15, 15, 15}; // in row order
    setRandomSeed(seed);
    for (qint32 last = 9; last > 1; --last)
        std::swap(expected[std::size_t(last)], expected[std::size_t(nextRandom(last) + 1)]);

    TicketList tickets;
    setRandomSeed(seed);
    QCOMPARE(buildTickets(std::cref(grid), tickets), BuildOutcome::Built);
    QCOMPARE(entriesOf(tickets), expected);
    QCOMPARE(entriesOf(tickets), (std::vector<qint32>{0, 15, 4, 15, 15, 8, 8, 15, 4, 4}));
    // Eight numbers drawn, and no more.
    const qint32 next = nextRandom(1000);
    QCOMPARE(next, drawsFrom(seed, 1000, 9).last());
}

void TestTickets::singleTicketDrawsNothing()
{
    RosterGrid grid;
    grid.rows[30] = {"30", "0.1"};
    TicketList tickets;
    setRandomSeed(99);
    QCOMPARE(buildTickets(std::cref(grid), tickets), BuildOutcome::Built);
    QCOMPARE(entriesOf(tickets), (std::vector<qint32>{0, 30}));
    const qint32 next = nextRandom(1000);
    QCOMPARE(next, drawsFrom(99, 1000, 1).first());
}

void TestTickets::firstNumberShownFollowsTheTickets_data()
{
    QTest::addColumn<QStringList>("totals");

    const auto forty = [](const QString& total) {
        return QStringList(40, total);
    };
    QTest::newRow("forty equal totals") << forty(QStringLiteral("1"));
    QTest::newRow("forty with one ticket each") << forty(QStringLiteral("0.1"));
    QTest::newRow("unequal totals") << QStringList{"1", "2", "3", "4", "10"};
}

// A board shows entry 2 of the list first. Over many builds from one seed, how often each student
// comes first must follow their share of the tickets: a chi-square beyond a bound that a fair
// draw passes all but once in 100,000 seeds fails. Entries left in their row order (the first
// rows' numbers near the front) would show.
void TestTickets::firstNumberShownFollowsTheTickets()
{
    QFETCH(QStringList, totals);
    QList<qint32> tickets;
    for (const QString& total : totals)
        tickets.append(ticketCount(total));
    const double all = std::accumulate(tickets.cbegin(), tickets.cend(), 0.0);
    const auto cells = [&totals](int col, int row) {
        if (row > totals.size())
            return QString();
        return col == NumberColumn ? QString::number(row) : totals[row - 1];
    };

    // The system's figure of memory available is read from a file: once per build would be
    // most of this test's time.
    Memory::setProbe([] { return std::optional<qint64>(1 << 20); });
    constexpr int builds = 20000;
    QList<int> first(totals.size() + 1, 0);
    TicketList list;
    setRandomSeed(20261218);
    for (int build = 0; build < builds; ++build) {
        QCOMPARE(buildTickets(cells, list), BuildOutcome::Built);
        ++first[list[2]];
    }
    double chiSquare = 0;
    for (qsizetype number = 1; number <= totals.size(); ++number) {
        const double expected = builds * tickets[number - 1] / all;
        chiSquare += std::pow(first[number] - expected, 2) / expected;
    }
    const double bound = chiSquareBound(int(totals.size()) - 1);
    QVERIFY2(chiSquare < bound, qPrintable(QStringLiteral("chi-square %1, bound %2, first: %3")
                                               .arg(chiSquare)
                                               .arg(bound)
                                               .arg(QDebug::toString(first))));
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

// A seed fixes the sequence: the first numbers from it, and the thousandth.
void TestTickets::generatorIsFixedBySeed_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<qint32>("n");
    QTest::addColumn<QList<qint32>>("first");
    QTest::addColumn<qint32>("thousandth");

    QTest::newRow("zero seed, one") << quint64(0) << 1 << QList<qint32>{0, 0, 0, 0} << 0;
    QTest::newRow("small range") << quint64(12345) << 10 << QList<qint32>{3, 4, 6, 5} << 2;
    QTest::newRow("a class") << quint64(4000000000u) << 50 << QList<qint32>{22, 3, 44, 4} << 48;
    QTest::newRow("widest range") << quint64(0xFEDCBA9876543210u) << 2147483647
                                  << QList<qint32>{2127345632, 1972831812, 1252539396, 1910370599}
                                  << 613763868;
}

void TestTickets::generatorIsFixedBySeed()
{
    QFETCH(quint64, seed);
    QFETCH(qint32, n);
    QFETCH(QList<qint32>, first);
    QFETCH(qint32, thousandth);
    const QList<qint32> drawn = drawsFrom(seed, n, 1000);
    QCOMPARE(randomSeed(), seed);
    for (const qint32 value : drawn)
        QVERIFY(value >= 0 && value < n);
    QCOMPARE(drawn.first(first.size()), first);
    QCOMPARE(drawn.last(), thousandth);
    QCOMPARE(drawsFrom(seed, n, 1000), drawn);
}

// 3 x 2^29 does not divide the generator's range: results taken by a modulo would favour the
// low quarter (3/4 of the draws below 2^30 instead of 2/3), and results scaled from a 32-bit
// number would come up in a pattern of 3, 3 and 2 (a quarter with remainder 2 when divided by 3
// instead of a third).
void TestTickets::everyResultIsEquallyLikely()
{
    constexpr qint32 n = 3 << 29;
    constexpr int draws = 9000;
    setRandomSeed(31337);
    int low = 0;
    int remainderTwo = 0;
    for (int i = 0; i < draws; ++i) {
        const qint32 value = nextRandom(n);
        low += value < (1 << 30) ? 1 : 0;
        remainderTwo += value % 3 == 2 ? 1 : 0;
    }
    // Six standard deviations either side of the fair counts.
    const auto near = [](int count, double p) {
        return std::abs(count - draws * p) < 6 * std::sqrt(draws * p * (1 - p));
    };
    QVERIFY2(near(low, 2.0 / 3), qPrintable(QString::number(low)));
    QVERIFY2(near(remainderTwo, 1.0 / 3), qPrintable(QString::number(remainderTwo)));
}

// Each board seeds the generator from the system's entropy, not from a clock that two boards
// opened in the same millisecond, or at the same time of day, would share.
void TestTickets::everySeedingStartsASequenceOfItsOwn()
{
    seedRandom();
    const quint64 first = randomSeed();
    const QList<qint32> firstDraws = drawsFrom(first, 1000000, 4);
    seedRandom();
    const quint64 second = randomSeed();
    QVERIFY(first != second);
    QVERIFY(drawsFrom(second, 1000000, 4) != firstDraws);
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
