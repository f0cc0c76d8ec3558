#pragma once

#include "core/workbook/Workbook.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPoint>

#include <optional>

// One roster page of a workbook as the grid shows it: row 0 the headings, rows 1 to 50 the
// students, columns as RosterLayout places them. The workbook is the data; the model formats it
// (numbers plainly, weights and totals to three digits, no total on a row without a number or a
// name) and parses what is typed, working out the row's total at once.
//
// A text that does not convert for its cell (a letter in a number, a decimal in a value) is kept
// as typed, so that nothing typed is lost: the cell shows it, the total reads it as a row being
// typed in does, and unconvertedCell() names it, so that the page is not taken as it stands
// until it is mended. tidyRow() rewrites such values and weights in their plain form.
//
// Indexes: QModelIndex row and column are the grid's row and column.
class RosterTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    RosterTableModel(Workbook& workbook, int page, QObject* parent = nullptr);

    int page() const { return rosterPage; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The headings name the columns, for a screen reader among others.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The text a cell shows, and the same typed into it; both expect a cell of the page,
    // QPoint(column, row).
    QString cellText(int col, int row) const;
    void setCellText(int col, int row, const QString& text);

    // Rewrites a student row's values as whole numbers (clearing what is no number) and its
    // weights as decimals (0 for what is no number), and gives the row its own total again.
    void tidyRow(int row);

    // The first cell, row by row, whose text does not convert, with the conversion's message.
    struct UnconvertedCell
    {
        QPoint cell; // QPoint(column, row)
        QString message;
    };
    std::optional<UnconvertedCell> unconvertedCell() const;
    // Where a cell lies, for a message: the page, the row and the column's heading, on a line of
    // its own, ending in ")" so that the error box adds no full stop.
    QString placeOfCell(QPoint cell) const;
    // The same for a cell of the page named pageName under the given heading.
    static QString placeOfCell(const QString& pageName, const QString& heading, QPoint cell);

private:
    Student& student(int row) { return workbook.students[rosterPage][row - FirstStudentRow]; }
    const Student& student(int row) const
    {
        return workbook.students[rosterPage][row - FirstStudentRow];
    }
    // The row as its total reads it: kept texts read as a row being typed in is read.
    Student rowAsTyped(int row) const;
    void recalculateRow(int row);
    void storeStudentCell(int col, int row, const QString& text);
    void announceRow(int row, int firstCol, int lastCol);

    static quint64 keyOf(int col, int row) { return (quint64(quint32(row)) << 32) | quint32(col); }

    Workbook& workbook;
    const int rosterPage;
    // Texts that did not convert for their cells, as typed.
    QHash<quint64, QString> keptTexts;
};
