#pragma once

#include "core/system/CheckedArray.h"
#include "core/workbook/RosterLayout.h"

#include <QString>
#include <QtGlobal>

#include <functional>

// The weighted draw: every student gets ten tickets per point of total, the tickets are
// shuffled once, and the board walks through them one draw at a time.
namespace Nomination {

// Entry 0 is 0 and never drawn; entries 1..T hold attendance numbers.
using TicketList = CheckedList<qint32>;

// A cell of the roster page as the grid shows it (column, row). The draw reads the number
// column and the total column of rows 1..50.
using GridCells = std::function<QString(int col, int row)>;

enum class BuildOutcome { Built, NothingToDraw };

// What the teacher is told, after the beep, when no student has a ticket.
inline const QString nothingToDrawMessage =
    QStringLiteral("名簿に１人以上の生徒を登録してください。");

// Builds and shuffles the ticket list from the grid's number and total columns. A total that is
// not a number, a ticket count beyond 32 bits, a list whose length doubled leaves 32 bits and a
// list larger than the memory available throw AppError. In every case but Built, tickets stays
// as it was.
BuildOutcome buildTickets(const GridCells& grid, TicketList& tickets);

// The number of tickets a total cell gives: ten times the total, cut toward zero. An empty
// cell gives 0 unconverted; a text that is not a number and a count beyond 32 bits throw.
qint32 ticketCount(const QString& totalText);

// The attendance number of a number cell; text that is not a whole number gives 0.
qint32 attendanceNumber(const QString& numberText);

// The one random-number generator of the program, which the shuffle, the roulette and the rounds
// draw from: a 64-bit Mersenne Twister. nextRandom(n), n >= 1, returns 0..n-1, each with the
// same chance.
qint32 nextRandom(qint32 n);
// Seeds from the system's source of entropy, so that every board starts a sequence of its own.
void seedRandom();
// The seed the present sequence started from: the same seed gives the same sequence.
quint64 randomSeed();
void setRandomSeed(quint64 seed);

} // namespace Nomination
