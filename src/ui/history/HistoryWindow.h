#pragma once

#include "core/history/RecordTables.h"

#include <QDialog>

#include <functional>

class PeriodChoice;
class QAbstractItemModel;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

// The calls of one roster page: every call of the period chosen, newest first, and beside them
// the calls per student, which sort by any column. It shows what the record held when it was
// read; the command that opens it reads it again.
class HistoryWindow : public QDialog
{
    Q_OBJECT

public:
    // Asks where to write the CSV, proposing a name; an empty text when cancelled.
    using CsvFileChooser = std::function<QString(const QString& proposedName)>;
    // Tells the teacher something in a message box.
    using Teller = std::function<void(const QString& message)>;

    HistoryWindow(Record::RecordDatabase& database, CsvFileChooser chooseCsvFile, Teller tell,
                  QWidget* parent = nullptr);

    // Reads the calls of this page (pageName as the teacher knows it) for the period chosen;
    // the counts list each of its students, called or not.
    void showPage(const Record::PageKey& page, const QString& pageName,
                  const QList<Record::StudentId>& students);
    Record::Period period() const;
    void setPeriod(Record::Period period);
    // Reads the record again.
    void reload();
    // Asks for a file and writes the two tables as shown into it.
    void writeCsv();

    // The tables as shown, the counts in their sort order.
    const QAbstractItemModel& shownCalls() const;
    const QAbstractItemModel& shownCounts() const;
    // What is wrong with the record, empty when nothing is.
    QString faultShown() const;

private:
    Record::RecordDatabase& database;
    const CsvFileChooser chooseCsvFile;
    const Teller tell;
    Record::PageKey page;
    QString pageName;
    QList<Record::StudentId> students;

    PeriodChoice* choice = nullptr;
    Record::TableModel* calls = nullptr;
    Record::TableModel* counts = nullptr;
    QSortFilterProxyModel* sortedCounts = nullptr;
    QTableView* callsView = nullptr;
    QTableView* countsView = nullptr;
    QLabel* fault = nullptr;
    // A fault that stays for the run: the record tells it once, the window goes on showing it.
};
