#pragma once

#include "core/history/Attendance.h"
#include "core/history/RecordDatabase.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariant>

// What the history window and the chance chart show of the record: the calls of a page, the
// calls per student, the CSV written from them, and the chart's bars. Read whole into values,
// so that a window keeps no statement of the database open while the board records calls.
namespace Record {

// "今日", "今週", "全部".
QString periodName(Period period);

// A table as a window shows it: the column captions and one row of values per record.
struct Table
{
    QStringList headers;
    QList<QVariantList> rows;
    Fault fault; // what kept the rows from being read
};

// The calls of the page in the period, newest first: 時刻, 番号, 氏名. Empty while nothing is
// recorded, and when the record could not be read (the database's lastFault() says why).
Table callsTable(RecordDatabase& database, const PageKey& page, Period period);
// The calls per student, by number: 番号, 氏名, 回数, 最後の呼び出し. Every student of the page
// is listed, those never called in the period with 0 and no last call, and so is anyone called
// in it who is no longer on the page.
Table countsTable(RecordDatabase& database, const PageKey& page, Period period,
                  const QList<StudentId>& pageStudents);

// A table for a view: numbers stay numbers, so that a sort by 回数 or 番号 is by value.
class TableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setTable(Table table);
    const Table& table() const { return shown; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    Table shown;
};

// A view's model as it stands (through a sorting proxy too): its captions, then every row's
// display texts in the order shown.
QList<QStringList> textsOf(const QAbstractItemModel& model);

// The history window written for a spreadsheet (UTF-8 with a byte-order mark, CR LF, RFC 4180
// quoting): the calls as shown, an empty line, the calls per student as shown.
QByteArray historyCsv(const QAbstractItemModel& calls, const QAbstractItemModel& counts);
// The name proposed for it: the page and the period, "1組_呼び出し履歴_今日.csv". Characters that
// a file name cannot hold become "_".
QString historyCsvName(const QString& pageName, Period period);

// One bar group of the chance chart per student, in row order.
struct ChanceChart
{
    QStringList labels;     // "3 上田", "（欠席）" after an absent student
    QList<double> percents; // the chance now, absent students at 0
    QList<double> calls;    // recorded in the period
    QList<double> expected; // what the chances of the draws promised over the same calls
    qint64 callsInPeriod = 0;
};

// The chart of a roster page: its rows (number, name, total), the students absent today among
// them, and what the record holds for the period. A total that is not a number throws
// AppError, as in the draw.
ChanceChart chanceChart(const GridCells& cells, const QList<StudentId>& absentToday,
                        const QList<StudentCalls>& recorded);

// The message for a fault met while reading; when none was met now, the lasting fault that
// closed the record for the run (told once, to whichever part met it first), shown on every
// reading; empty for none. A broken file was set aside: the message says that a new one
// follows, and the record starts afresh now.
QString toldFault(RecordDatabase& database, const Fault& fault);

} // namespace Record
