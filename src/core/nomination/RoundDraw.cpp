/*
 * Draws one number per call, weighted by tickets, without repeats within a round. ticketsPerNumber
 * condenses the list once; drawInRound then uses those counts with the caller's set of called
 * numbers, which carries the round from one draw to the next.
 */
#include "core/nomination/RoundDraw.h"

#include <QMap>

namespace Nomination {

QList<NumberTickets> ticketsPerNumber(const TicketList& tickets)
{
    QMap<qint32, qint64> counted;
    // Starts at 1 because entry 0 is no ticket: 0, 3, 1, 3 gives one ticket for 1 and two for 3.
    for (qsizetype i = 1; i < tickets.size(); ++i)
        ++counted[tickets[i]];
    QList<NumberTickets> counts;
    counts.reserve(counted.size());
    for (auto it = counted.cbegin(); it != counted.cend(); ++it)
        counts.append({it.key(), it.value()});
    return counts;
}

namespace {

qint64 ticketsLeft(const QList<NumberTickets>& counts, const QSet<qint32>& called)
{
    qint64 left = 0;
    for (const NumberTickets& count : counts)
        left += called.contains(count.number) ? 0 : count.tickets;
    return left;
}

} // namespace

RoundPick drawInRound(const QList<NumberTickets>& counts, QSet<qint32>& calledThisRound)
{
    RoundPick pick;
    qint64 left = ticketsLeft(counts, calledThisRound);
    if (left == 0) {
        left = ticketsLeft(counts, {});
        if (left == 0)
            return pick;
        calledThisRound.clear();
        pick.newRound = true;
    }
    // A ticket list holds at most 2^31 - 1 tickets, which nextRandom takes whole.
    qint64 chosen = nextRandom(qint32(left));
    // With 20, 30 and 50 tickets for 1, 2 and 3, and 2 already called, 70 are left; a chosen 45
    // passes 1, becomes 25 and falls to 3.
    for (const NumberTickets& count : counts) {
        if (calledThisRound.contains(count.number))
            continue;
        if (chosen < count.tickets) {
            pick.number = count.number;
            break;
        }
        chosen -= count.tickets;
    }
    calledThisRound.insert(pick.number);
    return pick;
}

} // namespace Nomination
