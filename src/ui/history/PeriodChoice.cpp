#include "ui/history/PeriodChoice.h"

#include "core/history/HistoryTables.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

PeriodChoice::PeriodChoice(const QString& caption, History::Period initial, QWidget* parent)
    : QWidget(parent), periods(new QButtonGroup(this)), summary(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption, this));
    for (const History::Period period :
         {History::Period::Today, History::Period::ThisWeek, History::Period::All}) {
        auto* button = new QRadioButton(History::periodName(period), this);
        layout->addWidget(button);
        periods->addButton(button, int(period));
    }
    setPeriod(initial);
    layout->addStretch();
    summary->setObjectName(QStringLiteral("summary"));
    layout->addWidget(summary);
    connect(periods, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            emit periodChosen();
    });
}

History::Period PeriodChoice::period() const
{
    return History::Period(periods->checkedId());
}

void PeriodChoice::setPeriod(History::Period chosen)
{
    periods->button(int(chosen))->setChecked(true);
}

void PeriodChoice::setSummary(const QString& text)
{
    summary->setText(text);
}
