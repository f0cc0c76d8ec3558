/*
 * Offers the periods as radio buttons in one exclusive group. Each button has its Record::Period
 * as its id, so the group itself holds the choice and no copy has to be kept in step.
 */
#include "ui/history/PeriodChoice.h"

#include "core/history/RecordTables.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

PeriodChoice::PeriodChoice(const QString& caption, Record::Period initial, QWidget* parent)
    : QWidget(parent), periods(new QButtonGroup(this)), summary(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption, this));
    for (const Record::Period period :
         {Record::Period::Today, Record::Period::ThisWeek, Record::Period::All}) {
        auto* button = new QRadioButton(Record::periodName(period), this);
        layout->addWidget(button);
        periods->addButton(button, int(period));
    }
    // Done before the signal is connected below, so the initial choice emits nothing; from here on
    // one button is checked and period() has a valid id.
    setPeriod(initial);
    layout->addStretch();
    summary->setObjectName(QStringLiteral("summary"));
    layout->addWidget(summary);
    connect(periods, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        // A change toggles two buttons, the old one off and the new one on. Only the second is
        // passed on, so one change gives one signal.
        if (checked)
            emit periodChosen();
    });
}

Record::Period PeriodChoice::period() const
{
    return Record::Period(periods->checkedId());
}

void PeriodChoice::setPeriod(Record::Period chosen)
{
    periods->button(int(chosen))->setChecked(true);
}

void PeriodChoice::setSummary(const QString& text)
{
    summary->setText(text);
}
