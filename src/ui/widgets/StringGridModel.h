#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

// A table of texts addressed column first, then row: what a StringGrid keeps its cells in when it
// is given no model of its own. Every cell is editable; how the grid shows them (titles,
// alignment, numbering) is the grid's business.
//
// Indexes: QModelIndex row and column are the grid's row and column.
class StringGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit StringGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Empty rows and columns come in anywhere; at least one row and one column stay.
    bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;
    bool insertColumns(int col, int count, const QModelIndex& parent = {}) override;
    bool removeColumns(int col, int count, const QModelIndex& parent = {}) override;

    // Both throw AppError::rangeCheck() for a cell outside the table.
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);

    // Growing adds empty cells; shrinking drops the cells beyond. At least one row and column.
    void resize(int cols, int rows);

private:
    void checkCell(int col, int row) const;

    QList<QStringList> columns; // columns[col][row]
    int rowTotal = 1;
};
