#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

// The cells of a StringGrid: a table of texts addressed column first, then row, with the
// leading fixed rows and columns (titles) and the per-column alignment. Fixed cells are shown
// centred and cannot be selected or edited. With automatic numbering on, an empty fixed cell of
// the fixed columns below the title rows shows its running number (1 for the first row below
// the titles); the number is only shown, the cell stays empty.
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
    // The grid draws no header of Qt's; a screen reader names a column by its title cell.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Both throw AppError::rangeCheck() for a cell outside the table.
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);

    // Growing adds empty cells; shrinking drops the cells beyond. At least one row and column.
    void resize(int cols, int rows);

    int fixedCols() const { return fixedColCount; }
    int fixedRows() const { return fixedRowCount; }
    // Each must be less than the column or row count, or AppError::rangeCheck() is thrown.
    void setFixed(int cols, int rows);
    bool isFixed(int col, int row) const { return col < fixedColCount || row < fixedRowCount; }

    // Alignment of the non-fixed cells of a column; left by default.
    Qt::Alignment columnAlignment(int col) const;
    void setColumnAlignment(int col, Qt::Alignment alignment);

    bool autoNumbering() const { return runningNumbers; }
    void setAutoNumbering(bool on);

    // What the grid shows in a cell and how it places it (the DisplayRole and
    // TextAlignmentRole); both expect a cell inside the table.
    QString displayText(int col, int row) const;
    Qt::Alignment alignment(int col, int row) const;

private:
    void checkCell(int col, int row) const;
    void announceWholeTable();

    QList<QStringList> columns; // columns[col][row]
    QList<Qt::Alignment> alignments;
    int rowTotal = 1;
    int fixedColCount = 0;
    int fixedRowCount = 0;
    bool runningNumbers = false;
};
