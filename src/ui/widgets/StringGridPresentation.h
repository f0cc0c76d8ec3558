#pragma once

#include <QIdentityProxyModel>
#include <QList>

// The cells of whatever model a StringGrid shows, as the grid presents them: the leading fixed
// rows and columns (titles) centred and neither selectable nor editable, the other cells aligned
// per column, and with automatic numbering on, an empty fixed cell of the fixed columns below the
// title rows showing its running number (1 for the first row below the titles; only shown, the
// cell stays empty). Everything else - texts, editability, what a write does - is the model's.
//
// These are view matters, kept apart from the data so that any table model can be shown; the
// grid owns one and hands it to the item view, so that selection, accessibility and anyone
// listening to grid.model() see the cells as drawn.
class StringGridPresentation : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit StringGridPresentation(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The grid draws no header of Qt's; a screen reader names a column by its title cell.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    int fixedCols() const { return fixedColCount; }
    int fixedRows() const { return fixedRowCount; }
    // Each must be less than the column or row count, or AppError::rangeCheck() is thrown.
    // Fewer rows or columns in the model reduce them on their own.
    void setFixed(int cols, int rows);
    bool isFixed(int col, int row) const { return col < fixedColCount || row < fixedRowCount; }

    // Alignment of the non-fixed cells of a column; left by default.
    Qt::Alignment columnAlignment(int col) const;
    void setColumnAlignment(int col, Qt::Alignment alignment);

    bool autoNumbering() const { return runningNumbers; }
    void setAutoNumbering(bool on);

    // The cell's text as typed (the model's edit text) and as shown; both expect a cell inside
    // the table.
    QString text(int col, int row) const;
    QString displayText(int col, int row) const;
    Qt::Alignment alignment(int col, int row) const;

private:
    void checkColumn(int col) const;
    void followColumns();
    void keepTitlesInside();
    void announceWholeTable();

    QList<Qt::Alignment> alignments;
    int fixedColCount = 0;
    int fixedRowCount = 0;
    bool runningNumbers = false;
};
