#pragma once

#include "core/history/Attendance.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QChart;
class QChartView;

// The fairness of the draw, for the class to see: each student's chance on the page in percent
// (absent students at 0), and below it the calls recorded for each beside the calls their
// chances promised over the same calls, for today, this week or all time.
class ChanceChartWindow : public QDialog
{
    Q_OBJECT

public:
    // The students' figures for a period.
    using Figures = std::function<QList<History::StudentChance>(History::Period period)>;

    ChanceChartWindow(const QString& pageName, Figures figures, QWidget* parent = nullptr);

    History::Period period() const;
    void setPeriod(History::Period period);
    // The figures the charts show.
    const QList<History::StudentChance>& shownFigures() const { return shown; }

private:
    void showPeriod();
    void showChances(const QStringList& categories);
    void showCalls(const QStringList& categories);

    const Figures figures;
    QList<History::StudentChance> shown;
    QButtonGroup* periods;
    QChartView* chanceView;
    QChartView* callsView;
};
