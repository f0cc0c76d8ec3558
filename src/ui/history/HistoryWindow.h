#pragma once

#include "core/history/HistoryDatabase.h"

#include <QDialog>

class Dialogs;
class QButtonGroup;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QTableView;

// The calls of one page, newest first, for today, this week or all time, beside the number of
// calls per student (sortable by any column); what it shows can be written to a CSV file. An
// ordinary model/view over the database: the calls are fetched as the list is scrolled.
class HistoryWindow : public QDialog
{
    Q_OBJECT

public:
    // csvFolder: where the CSV file is proposed, beside the roster.
    HistoryWindow(History::HistoryDatabase& history, History::PageKey page, QString csvFolder,
                  Dialogs& dialogs, QWidget* parent = nullptr);

    History::Period period() const;
    void setPeriod(History::Period period);

    // What the window shows, as CSV records: the calls with their headings, an empty line, then
    // the counts in the order shown.
    QList<QStringList> shownRecords();
    // Asks where to write it and writes it; the teacher is told when it fails.
    void exportCsv();

private:
    void showPeriod();

    History::HistoryDatabase& history;
    const History::PageKey page;
    const QString csvFolder;
    Dialogs& dialogs;
    QButtonGroup* periods;
    QSqlQueryModel* calls;
    QSqlQueryModel* counts;
    QSortFilterProxyModel* sortedCounts;
    QTableView* callsView;
    QTableView* countsView;
    QLabel* unavailable;
    QPushButton* exportButton;
    QPushButton* closeButton;
};
