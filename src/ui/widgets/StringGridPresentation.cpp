// StringGridPresentation: titles, column alignments and numbering over the model a grid shows.

#include "ui/widgets/StringGridPresentation.h"

#include "core/system/AppError.h"

StringGridPresentation::StringGridPresentation(QObject* parent) : QIdentityProxyModel(parent)
{
    // Connected before any view, so that the settings fit the model's shape when views hear of it.
    connect(this, &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                // Both ends count: inserting columns 2 to 4 adds three entries at 2, so the
                // settings of later columns move along with them. Title counts need no check here,
                // as they can only become too large when something is removed.
                alignments.insert(first, last - first + 1, Qt::AlignLeft);
            });
    connect(this, &QAbstractItemModel::columnsRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                alignments.remove(first, last - first + 1);
                // With 3 columns of which 2 are fixed, removing one leaves 2 columns, so only 1
                // can stay fixed.
                keepTitlesInside();
            });
    connect(this, &QAbstractItemModel::rowsRemoved, this,
            &StringGridPresentation::keepTitlesInside);
    // Giving the proxy a source model resets it, and that is how the list of alignments, empty at
    // first, gets its length.
    connect(this, &QAbstractItemModel::modelReset, this, [this] {
        followColumns();
        keepTitlesInside();
    });
    connect(this, &QAbstractItemModel::layoutChanged, this, [this] {
        followColumns();
        keepTitlesInside();
    });
    // A title cell names its column for a screen reader.
    connect(this, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                // Column names come from row 0 alone, so a change that starts lower cannot alter
                // one.
                if (topLeft.row() == 0 && fixedRowCount > 0)
                    emit headerDataChanged(Qt::Horizontal, topLeft.column(), bottomRight.column());
            });
}

QVariant StringGridPresentation::data(const QModelIndex& index, int role) const
{
    // Past this check the column can be used to look up the alignments, which are not checked
    // again there.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.column(), index.row());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(index.column(), index.row()));
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

Qt::ItemFlags StringGridPresentation::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    // This replaces the model's flags altogether, so a title is enabled even where the model has
    // its cell disabled.
    if (isFixed(index.column(), index.row()))
        return Qt::ItemIsEnabled;
    return QIdentityProxyModel::flags(index);
}

QVariant StringGridPresentation::headerData(int section, Qt::Orientation orientation,
                                            int role) const
{
    const bool named = role == Qt::DisplayRole || role == Qt::AccessibleTextRole;
    if (named && orientation == Qt::Horizontal && fixedRowCount > 0 && section >= 0 &&
        section < columnCount()) {
        // The typed text serves as the name; an empty title cell falls through to the model's own
        // header.
        const QString title = text(section, 0);
        if (!title.isEmpty())
            return title;
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

void StringGridPresentation::setFixed(int cols, int rows)
{
    // With 5 columns, 4 may be fixed but 5 throws, and nothing is stored then. A table without
    // rows or columns refuses even 0.
    if (cols < 0 || cols >= columnCount() || rows < 0 || rows >= rowCount())
        throw AppError::rangeCheck();
    if (cols == fixedColCount && rows == fixedRowCount)
        return;
    fixedColCount = cols;
    fixedRowCount = rows;
    announceWholeTable();
}

Qt::Alignment StringGridPresentation::columnAlignment(int col) const
{
    checkColumn(col);
    return alignments[col];
}

void StringGridPresentation::setColumnAlignment(int col, Qt::Alignment alignment)
{
    checkColumn(col);
    // Only the horizontal part is kept, since cells are always centred vertically: right with top
    // is stored as right. Masking before the comparison keeps a mere vertical difference from
    // announcing a change.
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (alignments[col] == horizontal)
        return;
    alignments[col] = horizontal;
    // The setting is stored even without rows, but there is no cell to announce then.
    if (rowCount() > 0)
        emit dataChanged(index(0, col), index(rowCount() - 1, col), {Qt::TextAlignmentRole});
}

void StringGridPresentation::setAutoNumbering(bool on)
{
    if (runningNumbers == on)
        return;
    runningNumbers = on;
    announceWholeTable();
}

QString StringGridPresentation::text(int col, int row) const
{
    const QModelIndex cell = index(row, col);
    // Asks the base class, not this class's data(), so a running number never passes for the
    // cell's text.
    const QVariant typed = QIdentityProxyModel::data(cell, Qt::EditRole);
    // A model that knows no edit text of its own has its shown text typed in.
    return typed.isValid() ? typed.toString()
                           : QIdentityProxyModel::data(cell, Qt::DisplayRole).toString();
}

QString StringGridPresentation::displayText(int col, int row) const
{
    const bool numbered = runningNumbers && col < fixedColCount && row >= fixedRowCount;
    const QString shown = QIdentityProxyModel::data(index(row, col), Qt::DisplayRole).toString();
    // The model's own text wins over the number. With 2 title rows, an empty cell in row 2 shows 1
    // and one in row 5 shows 4; the corner above them gets none.
    if (numbered && shown.isEmpty())
        return QString::number(row - fixedRowCount + 1);
    return shown;
}

Qt::Alignment StringGridPresentation::alignment(int col, int row) const
{
    const Qt::Alignment horizontal = isFixed(col, row) ? Qt::AlignHCenter : alignments[col];
    return horizontal | Qt::AlignVCenter;
}

void StringGridPresentation::checkColumn(int col) const
{
    // The size of the list stands for the column count; the handlers connected in the constructor
    // keep the two equal.
    if (col < 0 || col >= alignments.size())
        throw AppError::rangeCheck();
}

void StringGridPresentation::followColumns()
{
    // Settings stay with the column's position: surviving positions keep theirs, added ones start
    // left-aligned and surplus ones are dropped.
    alignments.resize(columnCount(), Qt::AlignLeft);
}

void StringGridPresentation::keepTitlesInside()
{
    // A title must leave at least one ordinary row and column.
    const int cols = qMax(0, qMin(fixedColCount, columnCount() - 1));
    // With 3 rows at most 2 stay fixed; with 1 or none the result is 0. The counts only shrink
    // here, so rows added later do not bring lost titles back.
    const int rows = qMax(0, qMin(fixedRowCount, rowCount() - 1));
    if (cols == fixedColCount && rows == fixedRowCount)
        return;
    fixedColCount = cols;
    fixedRowCount = rows;
    announceWholeTable();
}

// Callers store the new settings first, because listeners may read the cells during the signal. No
// roles are named, which tells views that any may have changed. As the range starts at row 0, the
// constructor's handler also announces the column names while there are title rows.
void StringGridPresentation::announceWholeTable()
{
    // Texts, alignments and flags may all have changed.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}
