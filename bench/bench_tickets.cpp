// buildTickets for ten million tickets (50 rows of 200,000) against a bare fill of a plain
// array and the same shuffle over it, in the same run.
#include "ratio.h"

#include "core/nomination/TicketList.h"

#include <memory>

using namespace Nomination;

namespace {

constexpr int rows = 50;
constexpr qint32 ticketsPerRow = 200000;
// 50 × 200,000 = 10,000,000, well within qint32; both lists hold one entry more, because slot 0
// carries no ticket.
constexpr qint32 total = rows * ticketsPerRow;
constexpr quint64 seed = 12345;

QString gridCell(int col, int row)
{
    if (col == NumberColumn)
        return QString::number(row);
    return QStringLiteral("20000"); // ten tickets per point
}

void buildAndShuffle(benchmark::State& state)
{
    TicketList tickets;
    for (auto _ : state) {
        // Reseeded in each iteration, so that every pass starts from the same random state.
        setRandomSeed(seed);
        if (buildTickets(gridCell, tickets) != BuildOutcome::Built || tickets.size() != total + 1)
            state.SkipWithError("the list was not built");
        benchmark::DoNotOptimize(tickets[1]);
    }
}

void bareFillAndShuffle(benchmark::State& state)
{
    for (auto _ : state) {
        setRandomSeed(seed);
        // Plain new[] leaves the entries unset; std::make_unique would zero them all first and add
        // a pass to the baseline.
        const auto list = std::unique_ptr<qint32[]>(new qint32[total + 1]);
        list[0] = 0;
        qint32 index = 0;
        for (int row = 1; row <= rows; ++row) {
            // Row 1 fills slots 1 to 200,000, row 2 the next 200,000, and so on up to `total`.
            for (qint32 i = 0; i < ticketsPerRow; ++i)
                list[++index] = row;
        }
        // Shuffles from the back; the + 1 keeps slot 0 out, and slot 1 has nothing left to swap
        // with.
        for (qint32 last = total; last > 1; --last)
            std::swap(list[last], list[nextRandom(last) + 1]);
        benchmark::DoNotOptimize(list[1]);
    }
}

} // namespace

BENCHMARK(buildAndShuffle)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(bareFillAndShuffle)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    // Both names must match the registered functions: a time not found counts as -1, and so does
    // the ratio.
    return runWithRatio(argc, argv, "buildAndShuffle", "bareFillAndShuffle",
                        "buildTickets, ten million tickets", 1.2);
}
