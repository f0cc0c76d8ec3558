#include "core/nomination/TicketList.h"

#include "core/system/AppError.h"
#include "core/system/Memory.h"
#include "core/text/Conversions.h"

#include <QRandomGenerator>

#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <random>
#include <stdexcept>
#include <utility>

namespace Nomination {

namespace {

quint64 seed = 0;
std::mt19937_64 engine(seed);

constexpr qint64 int32Max = std::numeric_limits<qint32>::max();

struct RowTickets
{
    QString numberText;
    qint32 count = 0;
};
using Rows = std::array<RowTickets, LastStudentRow - FirstStudentRow + 1>;

// The first pass: every row's count, and their positive sum T. Throws at the first total that
// does not convert and as soon as T leaves 32 bits.
qint64 countTickets(const GridCells& grid, Rows& rows)
{
    qint64 total = 0;
    for (int row = FirstStudentRow; row <= LastStudentRow; ++row) {
        RowTickets& entry = rows[static_cast<std::size_t>(row - FirstStudentRow)];
        entry.count = ticketCount(grid(TotalColumn, row));
        if (entry.count > 0) {
            total += entry.count;
            if (total > int32Max)
                throw AppError::intOverflow();
        }
        entry.numberText = grid(NumberColumn, row);
    }
    return total;
}

// Refuses a list the machine cannot hold before anything is allocated: an allocation beyond
// the available memory would only push the desktop into swap or wake the out-of-memory killer.
void checkMemoryFor(qint64 entries)
{
    const qint64 bytes = entries * qint64(sizeof(qint32));
    if (!Memory::canAllocate(bytes))
        throw AppError::outOfMemory();
}

TicketList allocateTickets(qint64 entries)
{
    checkMemoryFor(entries);
    try {
        TicketList list;
        list.assign(entries, 0);
        return list;
    } catch (const std::bad_alloc&) {
        throw AppError::outOfMemory();
    } catch (const std::length_error&) {
        throw AppError::outOfMemory();
    }
}

// Rows fill entries 1..T in row order, each row's tickets together.
void fillTickets(const Rows& rows, TicketList& tickets)
{
    qint32 index = 0;
    for (const RowTickets& row : rows) {
        if (row.count <= 0)
            continue;
        const qint32 number = attendanceNumber(row.numberText);
        for (qint32 i = 0; i < row.count; ++i)
            tickets[++index] = number;
    }
}

// Fisher and Yates's shuffle of entries 1..T: every order of the tickets is equally likely, so
// whichever entry the board shows first holds each student's number with a chance proportional
// to their tickets. Entry 0 takes no part.
void shuffleTickets(TicketList& tickets, qint32 total)
{
    for (qint32 last = total; last > 1; --last) {
        const qint32 chosen = nextRandom(last) + 1;
        std::swap(tickets[last], tickets[chosen]);
    }
}

} // namespace

qint32 ticketCount(const QString& totalText)
{
    if (totalText.isEmpty())
        return 0;
    // Extended precision: in single precision 2.3 times ten would fall just short of 23.
    const long double count = std::trunc(Conversions::strToFloat(totalText) * 10.0L);
    if (!(count >= std::numeric_limits<qint32>::min() && count <= int32Max))
        throw AppError::rangeCheck();
    return static_cast<qint32>(count);
}

qint32 attendanceNumber(const QString& numberText)
{
    return Conversions::tryStrToInt(numberText).value_or(0);
}

BuildOutcome buildTickets(const GridCells& grid, TicketList& tickets)
{
    Rows rows;
    const qint64 total = countTickets(grid, rows);
    if (total == 0)
        return BuildOutcome::NothingToDraw;
    // A list longer than half the 32-bit range is refused as an overflow, as it always was, so
    // that every roster draws, or is refused, as it did before.
    const qint64 entries = total + 1;
    if (entries > int32Max || 2 * entries > int32Max)
        throw AppError::intOverflow();

    // Built aside and moved in only when complete, so a failure leaves the old list whole.
    TicketList fresh = allocateTickets(entries);
    fillTickets(rows, fresh);
    shuffleTickets(fresh, static_cast<qint32>(total));
    tickets = std::move(fresh);
    return BuildOutcome::Built;
}

qint32 nextRandom(qint32 n)
{
    if (n <= 1)
        return 0;
    // The distribution rejects the few raw numbers that would favour some results: a modulo or
    // a plain scaling would not give every result the same chance.
    std::uniform_int_distribution<qint32> pick(0, n - 1);
    return pick(engine);
}

void seedRandom()
{
    setRandomSeed(QRandomGenerator::system()->generate64());
}

quint64 randomSeed()
{
    return seed;
}

void setRandomSeed(quint64 newSeed)
{
    seed = newSeed;
    engine.seed(newSeed);
}

} // namespace Nomination
