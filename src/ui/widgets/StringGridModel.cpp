// StringGridModel: the table of cell texts a grid keeps when it shows no model of another's.

#include "ui/widgets/StringGridModel.h"

#include "core/system/AppError.h"

// Stores the texts as a list of columns, each holding exactly rowTotal strings, and announces each
// change to the attached views. Edits arriving through setData end in setCell, and resize works
// through the insert and remove methods, so the signals are sent from one place for each kind of
// change. The table starts as a single empty cell, and removals that would take the last row or
// column are refused.
StringGridModel::StringGridModel(QObject* parent) : QAbstractTableModel(parent)
{
    columns.append(QStringList(rowTotal));
}

int StringGridModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : rowTotal;
}

int StringGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns.size());
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return columns[index.column()][index.row()];
}

bool StringGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    setCell(index.column(), index.row(), value.toString());
    // True even when the text was already the same and setCell() announced nothing.
    return true;
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool StringGridModel::insertRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || row > rowTotal || count <= 0)
        return false;
    // The range is inclusive: 3 rows inserted at 2 are announced as 2 to 4. The announcement has
    // to come before the data changes, and rowTotal must be right before endInsertRows(), when
    // views ask for the new count.
    beginInsertRows({}, row, row + count - 1);
    for (QStringList& column : columns)
        column.insert(row, count, QString());
    rowTotal += count;
    endInsertRows();
    return true;
}

bool StringGridModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // With 5 rows, removing 4 is allowed and removing 5 is not.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rowTotal || count >= rowTotal)
        return false;
    beginRemoveRows({}, row, row + count - 1);
    for (QStringList& column : columns)
        column.remove(row, count);
    rowTotal -= count;
    endRemoveRows();
    return true;
}

bool StringGridModel::insertColumns(int col, int count, const QModelIndex& parent)
{
    if (parent.isValid() || col < 0 || col > columnCount() || count <= 0)
        return false;
    beginInsertColumns({}, col, col + count - 1);
    columns.insert(col, count, QStringList(rowTotal));
    endInsertColumns();
    return true;
}

bool StringGridModel::removeColumns(int col, int count, const QModelIndex& parent)
{
    const int total = columnCount();
    if (parent.isValid() || col < 0 || count <= 0 || col + count > total || count >= total)
        return false;
    beginRemoveColumns({}, col, col + count - 1);
    columns.remove(col, count);
    endRemoveColumns();
    return true;
}

QString StringGridModel::cell(int col, int row) const
{
    checkCell(col, row);
    return columns[col][row];
}

void StringGridModel::setCell(int col, int row, const QString& text)
{
    checkCell(col, row);
    QString& stored = columns[col][row];
    // Writing the same text again sends no signal, so views are not made to refresh for nothing.
    if (stored == text)
        return;
    stored = text;
    const QModelIndex changed = index(row, col);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
}

void StringGridModel::resize(int cols, int rows)
{
    cols = qMax(cols, 1);
    rows = qMax(rows, 1);
    // Taken before anything changes and still right at the end, since columns are added only if
    // none were removed. Going from 3 columns and 2 rows to 2 and 4 drops column 2, then adds rows
    // 2 and 3. New columns come last, so they are created with the final number of rows.
    const int oldCols = columnCount();
    if (cols < oldCols)
        removeColumns(cols, oldCols - cols);
    if (rows < rowTotal)
        removeRows(rows, rowTotal - rows);
    else if (rows > rowTotal)
        insertRows(rowTotal, rows - rowTotal);
    if (cols > oldCols)
        insertColumns(oldCols, cols - oldCols);
}

void StringGridModel::checkCell(int col, int row) const
{
    if (col < 0 || col >= columnCount() || row < 0 || row >= rowTotal)
        throw AppError::rangeCheck();
}
