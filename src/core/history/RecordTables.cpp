/*
 * Turns the record's queries into plain values and those values into what is shown or saved.
 * callsTable and countsTable drain their query through tableOf into a Table, which carries its own
 * fault, and a TableModel holds that Table for a view. The CSV is read back from item models, not
 * from the database, so it follows their present order. chanceChart works only on the values
 * handed to it, while toldFault may also change the database.
 */
#include "core/history/RecordTables.h"

#include "core/text/CsvText.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <tuple>

namespace Record {

namespace {

// Every row of a query that the record executed, each as its values: none for an inactive one,
// and none when a later row could not be read (a damaged page of the file), with the fault.
Table tableOf(QStringList headers, RecordDatabase& database, QSqlQuery query)
{
    // The database's last fault is taken before any row is read, so an inactive query returns at
    // once with the reason and no rows.
    Table table{std::move(headers), {}, database.lastFault()};
    if (!query.isActive())
        return table;
    const int columns = query.record().count();
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int col = 0; col < columns; ++col)
            row.append(query.value(col));
        table.rows.append(std::move(row));
    }
    // next() returns false both at the end of the rows and on an error, so only lastError() tells
    // the two apart. Rows read before the error are dropped, lest part of a record pass for the
    // whole.
    const QSqlError error = query.lastError();
    if (error.isValid()) {
        table.rows.clear();
        table.fault = {Fault::Kind::Failed,
                       database.file(),
                       error.databaseText().isEmpty() ? error.text() : error.databaseText(),
                       {}};
    }
    return table;
}

bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace

QString periodName(Period period)
{
    switch (period) {
    case Period::Today:
        return QStringLiteral("今日");
    case Period::ThisWeek:
        return QStringLiteral("今週");
    case Period::All:
        break;
    }
    return QStringLiteral("全部");
}

Table callsTable(RecordDatabase& database, const PageKey& page, Period period)
{
    QSqlQuery calls = database.callsOf(page, period);
    return tableOf({QStringLiteral("時刻"), QStringLiteral("番号"), QStringLiteral("氏名")},
                   database, std::move(calls));
}

Table countsTable(RecordDatabase& database, const PageKey& page, Period period,
                  const QList<StudentId>& pageStudents)
{
    QSqlQuery counts = database.countsOf(page, period);
    Table table = tableOf({QStringLiteral("番号"), QStringLiteral("氏名"), QStringLiteral("回数"),
                           QStringLiteral("最後の呼び出し")},
                          database, std::move(counts));
    // Shown as nobody called when the record could not be read would mislead.
    if (table.fault.isFault())
        return table;
    const auto studentOf = [](const QVariantList& row) {
        return StudentId{row.value(0).toInt(), row.value(1).toString()};
    };
    // A student is matched by number and name together. If the record holds 3 上野 with 2 calls and
    // the page now has 3 上田, both are listed, 上田 with 0. The search covers rows added by this loop
    // too, so a student listed twice on the page gets one row.
    for (const StudentId& student : pageStudents) {
        const bool called =
            std::any_of(table.rows.cbegin(), table.rows.cend(),
                        [&](const QVariantList& row) { return studentOf(row) == student; });
        // The values typed as the record's own, so that a sort compares like with like.
        if (!called)
            table.rows.append({qlonglong(student.number), student.name, qlonglong(0), QString()});
    }
    // The added rows stand at the end until this sort puts them among the recorded ones, by number
    // and then by name.
    std::stable_sort(table.rows.begin(), table.rows.end(),
                     [&](const QVariantList& left, const QVariantList& right) {
                         const StudentId a = studentOf(left);
                         const StudentId b = studentOf(right);
                         return std::tie(a.number, a.name) < std::tie(b.number, b.name);
                     });
    return table;
}

// The swap must stay between the two reset calls: they make attached views and proxies drop their
// indexes into the old rows.
void TableModel::setTable(Table table)
{
    beginResetModel();
    shown = std::move(table);
    endResetModel();
}

int TableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : int(shown.rows.size());
}

int TableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(shown.headers.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= shown.rows.size())
        return {};
    // value() gives an invalid QVariant for a column past the row's end, where operator[] would be
    // out of bounds.
    const QVariant value = shown.rows[index.row()].value(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return value;
    case Qt::TextAlignmentRole:
        return isNumber(value) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                               : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return shown.headers.value(section);
}

QList<QStringList> textsOf(const QAbstractItemModel& model)
{
    QList<QStringList> texts;
    QStringList captions;
    for (int col = 0; col < model.columnCount(); ++col)
        captions.append(model.headerData(col, Qt::Horizontal).toString());
    texts.append(captions);
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList record;
        for (int col = 0; col < model.columnCount(); ++col)
            record.append(model.index(row, col).data().toString());
        texts.append(record);
    }
    return texts;
}

QByteArray historyCsv(const QAbstractItemModel& calls, const QAbstractItemModel& counts)
{
    // With 2 calls and 3 students this makes 8 rows: captions and 2 calls, the empty one, captions
    // and 3 students.
    QList<QStringList> rows = textsOf(calls);
    rows.append(QStringList());
    rows.append(textsOf(counts));
    return CsvText::utf8WithBom(rows);
}

QString historyCsvName(const QString& pageName, Period period)
{
    QString page = pageName.isEmpty() ? QStringLiteral("無題") : pageName;
    // Replaced one for one, so "1/2組" becomes "1_2組"; "1:2組" gives the same name. Control
    // characters below 0x20 are replaced as well.
    for (QChar& c : page) {
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 0x20)
            c = u'_';
    }
    return page + QStringLiteral("_呼び出し履歴_") + periodName(period) + QStringLiteral(".csv");
}

ChanceChart chanceChart(const GridCells& cells, const QList<StudentId>& absentToday,
                        const QList<StudentCalls>& recorded)
{
    const QList<StudentChance> chances =
        studentChances(cells, absentRows(cells, absentToday), recorded);
    ChanceChart chart;
    for (const StudentChance& chance : chances) {
        QString label = QStringLiteral("%1 %2").arg(chance.student.number).arg(chance.student.name);
        if (chance.absent)
            label += QStringLiteral("（欠席）");
        // Trimming removes the space left after the number when a student has no name: "3 "
        // becomes "3".
        chart.labels.append(label.trimmed());
        chart.percents.append(chance.percent);
        chart.calls.append(double(chance.calls));
        chart.expected.append(chance.expected);
    }
    // Summed over the recorded students, not over the bars, so a call counts even if its student
    // has no bar.
    for (const StudentCalls& student : recorded)
        chart.callsInPeriod += student.calls;
    return chart;
}

QString toldFault(RecordDatabase& database, const Fault& fault)
{
    // Asking for the message of a set-aside file is also what starts the new record. A fault met
    // now is told ahead of the one that closed the record.
    if (fault.kind == Fault::Kind::SetAside)
        database.startAfresh();
    if (!fault.isFault() && database.closingFault().isFault())
        return faultMessage(database.closingFault());
    return faultMessage(fault);
}

} // namespace Record
