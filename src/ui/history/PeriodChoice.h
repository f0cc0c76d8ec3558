#pragma once

#include "core/history/RecordDatabase.h"

#include <QWidget>

class QButtonGroup;
class QLabel;

// The row over the history and the chart: the choice of 今日, 今週 and 全部, and a summary of
// what is shown at its right end.
class PeriodChoice : public QWidget
{
    Q_OBJECT

public:
    PeriodChoice(const QString& caption, Record::Period initial, QWidget* parent = nullptr);

    Record::Period period() const;
    void setPeriod(Record::Period period);
    void setSummary(const QString& text);

signals:
    // Another period was chosen.
    void periodChosen();

private:
    QButtonGroup* periods;
    QLabel* summary;
};
