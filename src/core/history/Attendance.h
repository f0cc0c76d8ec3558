#pragma once

#include "core/history/RecordDatabase.h"
#include "core/nomination/TicketList.h"

#include <QList>

#include <optional>

// Who takes part in a draw: the roster grid's rows, less the students absent today, and the
// tickets each of them holds.
namespace Record {

using Nomination::GridCells;

// The student on a row of the roster grid: a row with a number and a name.
std::optional<StudentId> studentOnRow(const GridCells& cells, int row);

// The rows 1..50 whose student is marked absent.
QList<int> absentRows(const GridCells& cells, const QList<StudentId>& absent);

// The grid as the draw reads it: the total cells of the given rows read as empty, so that
// they get no tickets. Without rows, the grid as it is.
GridCells withoutTotalsOf(GridCells cells, QList<int> rows);

// Every row that holds tickets, in row order. A total that is not a number throws AppError,
// as in the draw.
QList<Share> ticketShares(const GridCells& drawCells);

// The student a drawn number stands for: the first row holding tickets under that number.
StudentId studentDrawn(const QList<Share>& shares, qint32 number);

// One bar of the chance chart.
struct StudentChance
{
    StudentId student;
    bool absent = false;
    double percent = 0; // of all tickets now
    qint64 calls = 0;   // recorded in the period
    double expected = 0;
};

// Every row with a number and a name or with tickets, in row order: its chance now and its
// calls beside the calls its chances in each draw promised.
QList<StudentChance> studentChances(const GridCells& cells, const QList<int>& absent,
                                    const QList<StudentCalls>& recorded);

} // namespace Record
