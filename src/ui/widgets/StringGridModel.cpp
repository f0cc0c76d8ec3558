// StringGridModel: the table of cell texts, fixed counts, column alignments and numbering.

#include "ui/widgets/StringGridModel.h"

#include "core/system/AppError.h"

StringGridModel::StringGridModel(QObject* parent) : QAbstractTableModel(parent)
{
    columns.append(QStringList(rowTotal));
    alignments.append(Qt::AlignLeft);
}

int StringGridModel::rowCount(const QModelIndex& parent) const
{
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
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.column(), index.row());
    case Qt::EditRole:
        return columns[index.column()][index.row()];
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(index.column(), index.row()));
    default:
        return {};
    }
}

bool StringGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    setCell(index.column(), index.row(), value.toString());
    return true;
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    if (isFixed(index.column(), index.row()))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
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
    if (stored == text)
        return;
    stored = text;
    const QModelIndex changed = index(row, col);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
    if (row == 0 && fixedRowCount > 0)
        emit headerDataChanged(Qt::Horizontal, col, col);
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const bool named = role == Qt::DisplayRole || role == Qt::AccessibleTextRole;
    if (named && orientation == Qt::Horizontal && fixedRowCount > 0 && section >= 0 &&
        section < columnCount()) {
        const QString title = columns[section][0];
        if (!title.isEmpty())
            return title;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

void StringGridModel::resize(int cols, int rows)
{
    cols = qMax(cols, 1);
    rows = qMax(rows, 1);

    const int oldCols = columnCount();
    if (cols < oldCols) {
        beginRemoveColumns({}, cols, oldCols - 1);
        columns.resize(cols);
        alignments.resize(cols);
        endRemoveColumns();
    }
    if (rows < rowTotal) {
        beginRemoveRows({}, rows, rowTotal - 1);
        for (QStringList& column : columns)
            column.resize(rows);
        rowTotal = rows;
        endRemoveRows();
    } else if (rows > rowTotal) {
        beginInsertRows({}, rowTotal, rows - 1);
        for (QStringList& column : columns)
            column.resize(rows);
        rowTotal = rows;
        endInsertRows();
    }
    if (cols > oldCols) {
        beginInsertColumns({}, oldCols, cols - 1);
        columns.resize(cols, QStringList(rowTotal));
        alignments.resize(cols, Qt::AlignLeft);
        endInsertColumns();
    }

    // A title must leave at least one ordinary row and column.
    setFixed(qMin(fixedColCount, cols - 1), qMin(fixedRowCount, rows - 1));
}

void StringGridModel::setFixed(int cols, int rows)
{
    if (cols < 0 || cols >= columnCount() || rows < 0 || rows >= rowTotal)
        throw AppError::rangeCheck();
    if (cols == fixedColCount && rows == fixedRowCount)
        return;
    fixedColCount = cols;
    fixedRowCount = rows;
    announceWholeTable();
}

Qt::Alignment StringGridModel::columnAlignment(int col) const
{
    checkCell(col, 0);
    return alignments[col];
}

void StringGridModel::setColumnAlignment(int col, Qt::Alignment alignment)
{
    checkCell(col, 0);
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (alignments[col] == horizontal)
        return;
    alignments[col] = horizontal;
    emit dataChanged(index(0, col), index(rowTotal - 1, col), {Qt::TextAlignmentRole});
}

void StringGridModel::setAutoNumbering(bool on)
{
    if (runningNumbers == on)
        return;
    runningNumbers = on;
    announceWholeTable();
}

QString StringGridModel::displayText(int col, int row) const
{
    const QString& text = columns[col][row];
    if (runningNumbers && text.isEmpty() && col < fixedColCount && row >= fixedRowCount)
        return QString::number(row - fixedRowCount + 1);
    return text;
}

Qt::Alignment StringGridModel::alignment(int col, int row) const
{
    const Qt::Alignment horizontal = isFixed(col, row) ? Qt::AlignHCenter : alignments[col];
    return horizontal | Qt::AlignVCenter;
}

void StringGridModel::checkCell(int col, int row) const
{
    if (col < 0 || col >= columnCount() || row < 0 || row >= rowTotal)
        throw AppError::rangeCheck();
}

void StringGridModel::announceWholeTable()
{
    // Texts, alignments and flags may all have changed.
    emit dataChanged(index(0, 0), index(rowTotal - 1, columnCount() - 1));
}
