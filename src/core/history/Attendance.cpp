/*
 * Reads the roster grid through a cell function and works out who is absent, who holds tickets and
 * what chance each has. Absence is applied by wrapping that function so that totals read as empty,
 * which lets the ticket code stay unaware of it. Students are matched by their whole StudentId,
 * while rows identify them within one grid.
 */
#include "core/history/Attendance.h"

#include "core/workbook/RosterLayout.h"

#include <algorithm>

namespace Record {

namespace {

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

StudentId studentOf(const GridCells& cells, int row)
{
    return {Nomination::attendanceNumber(cells(NumberColumn, row)), cells(NameColumn, row)};
}

} // namespace

std::optional<StudentId> studentOnRow(const GridCells& cells, int row)
{
    // The range is tested first, so no cell outside the student rows is read. A cell of spaces
    // alone counts as blank.
    if (row < FirstStudentRow || row > LastStudentRow || isBlank(cells(NumberColumn, row)) ||
        isBlank(cells(NameColumn, row)))
        return std::nullopt;
    return studentOf(cells, row);
}

QList<int> absentRows(const GridCells& cells, const QList<StudentId>& absent)
{
    QList<int> rows;
    if (absent.isEmpty())
        return rows;
    for (int row = FirstStudentRow; row <= LastStudentRow; ++row) {
        const std::optional<StudentId> student = studentOnRow(cells, row);
        if (student && absent.contains(*student))
            rows.append(row);
    }
    return rows;
}

GridCells withoutTotalsOf(GridCells cells, QList<int> rows)
{
    if (rows.isEmpty())
        return cells;
    // The lambda owns its copies of the cell function and the rows, so it may outlive the
    // caller's.
    return [cells = std::move(cells), rows = std::move(rows)](int col, int row) {
        if (col == TotalColumn && rows.contains(row))
            return QString();
        return cells(col, row);
    };
}

QList<Share> ticketShares(const GridCells& drawCells)
{
    QList<Share> shares;
    for (int row = FirstStudentRow; row <= LastStudentRow; ++row) {
        // Tickets alone decide: a row without a name is still listed if its total gives any.
        const qint32 tickets = Nomination::ticketCount(drawCells(TotalColumn, row));
        if (tickets > 0)
            shares.append({studentOf(drawCells, row), tickets});
    }
    return shares;
}

StudentId studentDrawn(const QList<Share>& shares, qint32 number)
{
    const auto found = std::find_if(shares.cbegin(), shares.cend(), [number](const Share& share) {
        return share.student.number == number;
    });
    // With no such row, the number is kept with an empty name.
    return found != shares.cend() ? found->student : StudentId{number, {}};
}

// Here absent holds row numbers, as absentRows returns them, not students.
QList<StudentChance> studentChances(const GridCells& cells, const QList<int>& absent,
                                    const QList<StudentCalls>& recorded)
{
    const GridCells drawCells = withoutTotalsOf(cells, absent);
    QList<StudentChance> chances;
    QList<qint32> tickets;
    qint64 allTickets = 0;
    for (int row = FirstStudentRow; row <= LastStudentRow; ++row) {
        const qint32 count = Nomination::ticketCount(drawCells(TotalColumn, row));
        // An absent student has no tickets but keeps a bar, because the number and name are
        // enough; a row with neither tickets nor a full identity is skipped.
        if (count <= 0 && !studentOnRow(cells, row))
            continue;
        StudentChance chance;
        chance.student = studentOf(cells, row);
        chance.absent = absent.contains(row);
        const auto found =
            std::find_if(recorded.cbegin(), recorded.cend(), [&](const StudentCalls& calls) {
                return calls.student == chance.student;
            });
        // A student without a record keeps 0 calls and 0 expected.
        if (found != recorded.cend()) {
            chance.calls = found->calls;
            chance.expected = found->expected;
        }
        chances.append(chance);
        tickets.append(qMax(count, 0));
        allTickets += qMax(count, 0);
    }
    // A second pass, since a share needs the sum over all rows: tickets of 3, 1 and 0 give 75, 25
    // and 0 percent. When nobody holds tickets, each gets 0 instead of a division by zero.
    for (qsizetype i = 0; i < chances.size(); ++i)
        chances[i].percent = allTickets > 0 ? 100.0 * tickets[i] / double(allTickets) : 0;
    return chances;
}

} // namespace Record
