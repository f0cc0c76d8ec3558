/*
 * Presents one page of a shared workbook as an editable grid, writing what is typed straight into
 * the page's headings and students. Texts that a field cannot give back as typed go into
 * keptTexts, which cellText() consults before the fields of a student row. After an edit or a
 * tidy, the total comes from rowAsTyped(), a copy of the student with the kept texts read in. The
 * constructor itself already changes the workbook, as it rounds the page's weights and sets its
 * totals.
 */
#include "core/workbook/RosterTableModel.h"

#include "core/system/AppError.h"
#include "core/text/Conversions.h"
#include "core/text/NumberFormat.h"

#include <functional>

namespace {

bool isValueColumn(int col)
{
    // Values sit in columns 3, 5, 7, 9 and 11; the remainder test leaves out the weights between
    // them.
    return col >= valueColumn(1) && col <= valueColumn(ValueCount) &&
           (col - valueColumn(1)) % 2 == 0;
}

bool isWeightColumn(int col)
{
    return col >= weightColumn(1) && col <= weightColumn(ValueCount) &&
           (col - weightColumn(1)) % 2 == 0;
}

int pairOf(int col)
{
    // Integer division gives both halves of a pair the same k: columns 3 and 4 give 1, columns 11
    // and 12 give 5. It holds only for value and weight columns.
    return (col - 1) / 2;
}

QString numberText(qint32 number)
{
    return number == NoNumber ? QString() : QString::number(number);
}

// The message of the conversion that refuses a text, or nothing when it converts.
std::optional<QString> refusal(const std::function<void()>& convert)
{
    // The converted number is dropped; the conversion is run just for the message it throws.
    try {
        convert();
        return std::nullopt;
    } catch (const AppError& error) {
        return error.message();
    }
}

} // namespace

RosterTableModel::RosterTableModel(Workbook& workbook, int page, QObject* parent)
    : QAbstractTableModel(parent), workbook(workbook), rosterPage(page)
{
    // A row read with an empty total shows 1 until one of its cells changes; every other row
    // shows its own, worked out from the weights as read. What is shown, totals and weights to
    // the digits shown, is what the page holds from now on.
    for (int row = FirstStudentRow; row <= LastStudentRow; ++row) {
        Student& shown = student(row);
        // This has to run before the loop below rounds the weights, or the total would be summed
        // from rounded figures. A total of -1 marks an empty one.
        const float total = shown.total == -1.0f ? 1.0f : shown.computedTotal();
        shown.total = shown.hasNumberAndName() ? Student::asShown(total) : -1.0f;
        for (int k = 1; k <= ValueCount; ++k)
            shown.weights[k] = Student::asShown(shown.weights[k]);
    }
}

int RosterTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children. The extra row is the
    // headings.
    return parent.isValid() ? 0 : RosterRows + 1;
}

int RosterTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : RosterColumns;
}

QVariant RosterTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return cellText(index.column(), index.row());
}

bool RosterTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    // True even for a text that does not convert, because the text is kept and the cell does show
    // it.
    setCellText(index.column(), index.row(), value.toString());
    return true;
}

Qt::ItemFlags RosterTableModel::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant RosterTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const bool named = role == Qt::DisplayRole || role == Qt::AccessibleTextRole;
    if (named && orientation == Qt::Horizontal && section >= 0 && section < RosterColumns) {
        const QString& heading = workbook.headers[rosterPage][section];
        if (!heading.isEmpty())
            return heading;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

QString RosterTableModel::cellText(int col, int row) const
{
    if (row == 0)
        return workbook.headers[rosterPage][col];
    // A kept text must win over the field, which may still hold the number from before the refused
    // text was typed.
    if (const auto kept = keptTexts.constFind(keyOf(col, row)); kept != keptTexts.cend())
        return *kept;
    const Student& shown = student(row);
    if (col == NumberColumn)
        return numberText(shown.number);
    if (col == NameColumn)
        return shown.name;
    // The row is judged as typed: a number cell with a text that does not convert counts as 0, not
    // as empty, so the total stays visible.
    if (col == TotalColumn)
        return rowAsTyped(row).hasNumberAndName() ? NumberFormat::grid(shown.total) : QString();
    if (isValueColumn(col))
        return numberText(shown.values[pairOf(col)]);
    return NumberFormat::grid(shown.weights[pairOf(col)]);
}

void RosterTableModel::setCellText(int col, int row, const QString& text)
{
    // Leaving a cell unchanged must not count as an edit: going on would drop a typed total and
    // recalculate the row, replacing the 1 shown for a total read as empty.
    if (cellText(col, row) == text)
        return;
    if (row == 0) {
        workbook.headers[rosterPage][col] = text;
        announceRow(0, col, col);
        // The heading is both a cell of row 0 and the column's header, so views need both signals.
        emit headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    if (col == TotalColumn) {
        // A total typed over gives way to the row's own as soon as the row changes or is tidied.
        keptTexts.insert(keyOf(col, row), text);
        announceRow(row, col, col);
        return;
    }
    storeStudentCell(col, row, text);
    // The typed total goes before the announcements, or cellText() would go on showing it. The
    // recalculation follows the storing because it reads both the field and keptTexts.
    keptTexts.remove(keyOf(TotalColumn, row));
    recalculateRow(row);
    announceRow(row, col, col);
    announceRow(row, TotalColumn, TotalColumn);
}

// The student's field takes what converts; the text is kept as typed wherever it is not the
// field's own form, so that the cell goes on showing what was typed until the row is tidied.
void RosterTableModel::storeStudentCell(int col, int row, const QString& text)
{
    Student& changed = student(row);
    QString shownForm = text;
    bool converted = true;
    if (col == NumberColumn || isValueColumn(col)) {
        const std::optional<qint32> number =
            text.isEmpty() ? std::optional<qint32>(NoNumber) : Conversions::tryStrToInt(text);
        if (number) {
            (col == NumberColumn ? changed.number : changed.values[pairOf(col)]) = *number;
            // Where 007 converts to 7, the form is "7", so the text 007 is kept although the field
            // holds 7. An empty text becomes NoNumber, whose form is empty again, and nothing is
            // kept.
            shownForm = numberText(*number);
        } else {
            // The field keeps its former number; until the text is replaced or tidied,
            // rowAsTyped() reads the kept text in its place.
            converted = false;
        }
    } else if (col == NameColumn) {
        changed.name = text;
    } else if (isWeightColumn(col)) {
        if (const std::optional<float> weight = Conversions::tryStrToSingle(text)) {
            changed.weights[pairOf(col)] = *weight;
            // The field takes the weight unrounded. A text with more digits than the grid shows
            // differs from this form and is kept, until tidyRow() rounds the weight.
            shownForm = NumberFormat::grid(*weight);
        } else {
            converted = false;
        }
    }
    if (converted && text == shownForm)
        keptTexts.remove(keyOf(col, row));
    else
        keptTexts.insert(keyOf(col, row), text);
}

void RosterTableModel::tidyRow(int row)
{
    // The total is of the row as it was typed; the tidied cells are only its plainer form.
    Student typed = rowAsTyped(row);
    // The total is worked out before the loop removes the kept texts and rounds the weights; typed
    // is a copy, so neither step reaches it.
    typed.recalculateTotal();
    Student& tidied = student(row);
    for (int k = 1; k <= ValueCount; ++k) {
        tidied.values[k] = typed.values[k];
        tidied.weights[k] = Student::asShown(typed.weights[k]);
        keptTexts.remove(keyOf(valueColumn(k), row));
        keptTexts.remove(keyOf(weightColumn(k), row));
    }
    // A kept text in the number column is left in place, so unconvertedCell() can still name it
    // after the row is tidied.
    keptTexts.remove(keyOf(TotalColumn, row));
    tidied.total = typed.total;
    announceRow(row, TotalColumn, RosterColumns - 1);
}

Student RosterTableModel::rowAsTyped(int row) const
{
    Student typed = student(row);
    const auto kept = [&](int col) {
        return keptTexts.value(keyOf(col, row));
    };
    if (keptTexts.contains(keyOf(NumberColumn, row)))
        typed.number =
            Conversions::tryStrToInt(kept(NumberColumn)).value_or(0); // shown all the same
    for (int k = 1; k <= ValueCount; ++k) {
        if (keptTexts.contains(keyOf(valueColumn(k), row)))
            typed.values[k] = Student::valueFromText(kept(valueColumn(k)));
        // Without the contains() test, a cell with no kept text would be read as an empty text and
        // lose its stored weight.
        if (keptTexts.contains(keyOf(weightColumn(k), row)))
            typed.weights[k] = Student::weightFromText(kept(weightColumn(k)));
    }
    return typed;
}

void RosterTableModel::recalculateRow(int row)
{
    Student typed = rowAsTyped(row);
    typed.recalculateTotal();
    // Only the total is written back; the numbers read from kept texts stay in the copy until
    // tidyRow() stores them.
    student(row).total = typed.total;
}

std::optional<RosterTableModel::UnconvertedCell> RosterTableModel::unconvertedCell() const
{
    // The order in which a page is taken: each row's number, then its values, then its weights.
    QList<int> columns{NumberColumn};
    // The columns run 0, 3, 5, 7, 9, 11, then 4, 6, 8, 10, 12, so a bad value in column 11 is
    // named before a bad weight in column 4 of the same row.
    for (int k = 1; k <= ValueCount; ++k)
        columns.append(valueColumn(k));
    for (int k = 1; k <= ValueCount; ++k)
        columns.append(weightColumn(k));
    for (int row = FirstStudentRow; row <= LastStudentRow; ++row) {
        for (const int col : columns) {
            const auto kept = keptTexts.constFind(keyOf(col, row));
            // An emptied cell is no error, even where its empty text was kept.
            if (kept == keptTexts.cend() || kept->isEmpty())
                continue;
            const QString text = *kept;
            // Being kept does not make a text wrong: one that merely differs from the plain form
            // converts here, gives no message and is passed over.
            const auto message = refusal([&] {
                if (isWeightColumn(col))
                    Conversions::strToSingle(text);
                else
                    Conversions::strToInt(text);
            });
            if (message)
                return UnconvertedCell{QPoint(col, row), *message};
        }
    }
    return std::nullopt;
}

QString RosterTableModel::placeOfCell(QPoint cell) const
{
    return placeOfCell(workbook.tabNames.value(rosterPage), workbook.headers[rosterPage][cell.x()],
                       cell);
}

QString RosterTableModel::placeOfCell(const QString& pageName, const QString& heading, QPoint cell)
{
    const QString column = heading.isEmpty() ? QString() : QStringLiteral("「%1」").arg(heading);
    // The column is counted from 1 for the reader, while the row needs no shift because row 0
    // holds the headings: QPoint(3, 7) reads as row 7, column 4. Passing all the strings to one
    // arg() call keeps a "%2" inside a page name from being replaced.
    return QStringLiteral("\n「%1」の %2 行目、%3(%4 列目)")
        .arg(pageName, QString::number(cell.y()), column, QString::number(cell.x() + 1));
}

void RosterTableModel::announceRow(int row, int firstCol, int lastCol)
{
    // Both roles are named because data() answers them with the same text.
    emit dataChanged(index(row, firstCol), index(row, lastCol), {Qt::DisplayRole, Qt::EditRole});
}
