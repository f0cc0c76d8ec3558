#pragma once

#include "core/history/RecordTables.h"

#include <QDialog>

class PeriodChoice;
class QChart;
class QChartView;
class QLabel;
class QScrollArea;

// Each student's chance on a roster page as bars in percent (students absent today at 0), and
// beside it the calls recorded for each student against the calls their chances promised over
// the same draws: a class can see that nobody is called more often than the chances say.
class ChanceChartWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ChanceChartWindow(Record::RecordDatabase& database, QWidget* parent = nullptr);

    // The page's rows as the draw reads them now (number, name, total); a total that is not a
    // number throws AppError and the window stays as it was.
    void showPage(const Record::PageKey& page, const QString& pageName,
                  const Record::GridCells& cells);
    Record::Period period() const;
    void setPeriod(Record::Period period);
    void reload();

    // What the bars show.
    const Record::ChanceChart& values() const { return shown; }
    QChart& chancesChart() const { return *chances; }
    QChart& callsChart() const { return *calls; }
    QString faultShown() const;

    // As large as the students need, and no larger than the screen that shows it: the buttons
    // stay in view, the charts scroll.
    void fitToScreen();

private:
    void showValues();

    Record::RecordDatabase& database;
    Record::PageKey page;
    Record::GridCells cells;
    Record::ChanceChart shown;

    PeriodChoice* choice = nullptr;
    QChart* chances = nullptr;
    QChart* calls = nullptr;
    QList<QChartView*> chartViews;
    QScrollArea* scroller = nullptr;
    QLabel* fault = nullptr;
};
