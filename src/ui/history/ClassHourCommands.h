#pragma once

#include "core/history/RecordDatabase.h"
#include "ui/history/HistoryWindow.h"

#include <QObject>

class ChanceChartWindow;
class ClassRecord;
class Dialogs;
class Document;
class EditHistory;
class PageView;
class QAction;
class QLabel;
class QStatusBar;
class QWidget;

// The main window's part for the class hour: the record of calls and absences, the students
// marked absent today (the command, and the count in the status bar), and the windows that show
// the record of the page shown: its history and the chart of its chances.
class ClassHourCommands : public QObject
{
    Q_OBJECT

public:
    // chooseCsvFile asks where the history's calls are written out.
    ClassHourCommands(const QString& recordFile, const Document& document, PageView& pages,
                      EditHistory& edits, Dialogs& dialogs,
                      HistoryWindow::CsvFileChooser chooseCsvFile, QWidget* window);

    ClassRecord& record() { return *classRecord; }
    // The record of calls and absences, and where the page shown keeps its calls and marks
    // there (meaningful while a roster page is shown).
    Record::RecordDatabase& recordDatabase();
    Record::PageKey shownPageKey() const;

    // The absent command follows the current row, and the status bar shows how many are absent
    // on the page shown, only while someone is.
    void showAbsences(QAction& absentCommand, QStatusBar& statusBar);
    // Marks the current row's student absent for today, or present again.
    void toggleAbsent();
    // The check mark and the enabled state of the absent command, for the current row.
    void updateAbsentCommand();

    // The history of the page shown and its chance chart: windows made by their first command,
    // then kept and read again by each.
    void showHistory();
    void showChanceChart();
    HistoryWindow* historyWindow() const { return historyView; }
    ChanceChartWindow* chanceChartWindow() const { return chanceChart; }

private:
    void showAbsentCount(int count);

    PageView& pages;
    EditHistory& edits;
    Dialogs& dialogs;
    QWidget* const window;
    const HistoryWindow::CsvFileChooser chooseCsvFile;
    ClassRecord* classRecord = nullptr;
    QAction* absentAction = nullptr;
    QStatusBar* bar = nullptr;
    QLabel* absentCount = nullptr;
    HistoryWindow* historyView = nullptr;
    ChanceChartWindow* chanceChart = nullptr;
};
