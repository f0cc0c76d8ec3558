#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What one change did to a table of texts (rows of cells): only the cells whose text it changed,
// each with its text before and after. A step of the teacher's keeps this rather than the table
// twice, so that a thousand one-cell edits take a thousand cells' texts, not a thousand pages.
class CellChanges
{
public:
    using CellWriter = std::function<void(int col, int row, const QString& text)>;

    // The cells that differ between two tables. A cell present on one side only (a table that
    // grew or shrank) is kept with that side's text alone.
    static CellChanges between(const QList<QStringList>& before, const QList<QStringList>& after);

    bool isEmpty() const { return cells.isEmpty(); }
    qsizetype size() const { return cells.size(); }

    // Writes every changed cell's text as it was before the change, or after it; a cell that was
    // not there on that side is left alone.
    void writeBefore(const CellWriter& write) const;
    void writeAfter(const CellWriter& write) const;

    struct Cell
    {
        int col = 0;
        int row = 0;
        std::optional<QString> before;
        std::optional<QString> after;

        friend bool operator==(const Cell&, const Cell&) = default;
    };
    const QList<Cell>& changedCells() const { return cells; }

private:
    QList<Cell> cells;
};
