#pragma once

#include "core/nomination/TicketList.h"

#include <QList>
#include <QSet>

// Rounds without repeats: nobody is called a second time until every student with tickets has
// been called once. The next student is drawn among those not called yet this round, each
// with a chance proportional to their tickets (weighted sampling without replacement); when
// nobody is left, a new round begins with everyone.
namespace Nomination {

// The tickets each attendance number holds, by number: counted once per board, since a list
// can hold millions of tickets and a round's draw looks at every student.
struct NumberTickets
{
    qint32 number = 0;
    qint64 tickets = 0;
};
QList<NumberTickets> ticketsPerNumber(const TicketList& tickets);

struct RoundPick
{
    qint32 number = 0;     // the attendance number called; 0 when nobody has tickets
    bool newRound = false; // everyone had been called: the round began again with this call
};

// Draws with the program's random-number generator and adds the number to calledThisRound,
// which a new round empties first. Numbers called this round that hold no ticket any more
// (absent, or their total gone) count for nothing.
RoundPick drawInRound(const QList<NumberTickets>& counts, QSet<qint32>& calledThisRound);

} // namespace Nomination
