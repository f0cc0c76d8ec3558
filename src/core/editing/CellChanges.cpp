/*
 * Compares two tables cell by cell and plays either side back through a callback. The comparison
 * lists cells by row, then by column, and both write methods walk that one list in the same order,
 * differing only in which text they hand over.
 */
#include "core/editing/CellChanges.h"

#include <algorithm>

CellChanges CellChanges::between(const QList<QStringList>& before, const QList<QStringList>& after)
{
    CellChanges changes;
    const qsizetype rows = std::max(before.size(), after.size());
    for (qsizetype row = 0; row < rows; ++row) {
        // A null pointer stands for a row that the shorter table does not have.
        const QStringList* rowBefore = row < before.size() ? &before[row] : nullptr;
        const QStringList* rowAfter = row < after.size() ? &after[row] : nullptr;
        if (rowBefore && rowAfter && *rowBefore == *rowAfter)
            continue; // the common case: a row the change did not touch
        const qsizetype cols =
            std::max(rowBefore ? rowBefore->size() : 0, rowAfter ? rowAfter->size() : 0);
        for (qsizetype col = 0; col < cols; ++col) {
            // No text and an empty text differ: a row going from {"a"} to {"a", ""} yields column
            // 1 with no before and an empty after.
            Cell cell{int(col), int(row), std::nullopt, std::nullopt};
            if (rowBefore && col < rowBefore->size())
                cell.before = (*rowBefore)[col];
            if (rowAfter && col < rowAfter->size())
                cell.after = (*rowAfter)[col];
            if (cell.before != cell.after)
                changes.cells.append(std::move(cell));
        }
    }
    // Drops the spare capacity left by appending.
    changes.cells.squeeze();
    return changes;
}

void CellChanges::writeBefore(const CellWriter& write) const
{
    for (const Cell& cell : cells) {
        if (cell.before)
            write(cell.col, cell.row, *cell.before);
    }
}

void CellChanges::writeAfter(const CellWriter& write) const
{
    for (const Cell& cell : cells) {
        if (cell.after)
            write(cell.col, cell.row, *cell.after);
    }
}
