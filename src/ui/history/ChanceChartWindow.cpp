#include "ui/history/ChanceChartWindow.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolTip>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using History::Period;
using History::StudentChance;

namespace {

QChartView* chartView(QWidget* parent, const QString& name)
{
    auto* view = new QChartView(parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(220);
    return view;
}

// A fresh chart with the window's font, the series on category and value axes.
QChart* barChart(const QString& title, QBarSeries* series, const QStringList& categories,
                 double highest, const QString& valueFormat, const QFont& font)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setTitleFont(font);
    chart->legend()->setFont(font);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->addSeries(series);
    auto* students = new QBarCategoryAxis;
    students->append(categories);
    students->setLabelsFont(font);
    chart->addAxis(students, Qt::AlignBottom);
    series->attachAxis(students);
    auto* values = new QValueAxis;
    values->setRange(0, highest > 0 ? highest * 1.1 : 1);
    values->setLabelFormat(valueFormat);
    values->setLabelsFont(font);
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

QString studentLabel(const StudentChance& figure)
{
    return QStringLiteral("%1 %2").arg(figure.student.number).arg(figure.student.name);
}

} // namespace

ChanceChartWindow::ChanceChartWindow(const QString& pageName, Figures figures, QWidget* parent)
    : QDialog(parent), figures(std::move(figures)), periods(new QButtonGroup(this)),
      chanceView(chartView(this, QStringLiteral("chanceChart"))),
      callsView(chartView(this, QStringLiteral("callsChart")))
{
    setWindowTitle(QStringLiteral("確率グラフ - %1").arg(pageName));

    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(new QLabel(QStringLiteral("呼び出しの期間:"), this));
    const std::pair<Period, QString> choices[] = {{Period::Today, QStringLiteral("今日")},
                                                  {Period::ThisWeek, QStringLiteral("今週")},
                                                  {Period::All, QStringLiteral("全部")}};
    for (const auto& [period, caption] : choices) {
        auto* button = new QRadioButton(caption, this);
        periods->addButton(button, int(period));
        periodRow->addWidget(button);
    }
    periodRow->addStretch();
    periods->button(int(Period::Today))->setChecked(true);
    connect(periods, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            showPeriod();
    });

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(periodRow);
    layout->addWidget(chanceView, 1);
    layout->addWidget(callsView, 1);
    layout->addWidget(buttons);
    resize(900, 640);

    showPeriod();
}

Period ChanceChartWindow::period() const
{
    return Period(periods->checkedId());
}

void ChanceChartWindow::setPeriod(Period period)
{
    periods->button(int(period))->setChecked(true);
}

void ChanceChartWindow::showPeriod()
{
    shown = figures(period());
    QStringList categories;
    for (const StudentChance& figure : shown)
        categories.append(QString::number(figure.student.number));
    showChances(categories);
    showCalls(categories);
}

void ChanceChartWindow::showChances(const QStringList& categories)
{
    auto* chances = new QBarSet(QStringLiteral("確率 (%)"));
    double highest = 0;
    for (const StudentChance& figure : shown) {
        chances->append(figure.percent);
        highest = std::max(highest, figure.percent);
    }
    auto* series = new QBarSeries;
    series->append(chances);
    connect(series, &QBarSeries::hovered, this, [this](bool status, int index, QBarSet*) {
        if (status && index >= 0 && index < shown.size())
            QToolTip::showText(QCursor::pos(),
                               QStringLiteral("%1\n確率 %2 %")
                                   .arg(studentLabel(shown[index]))
                                   .arg(shown[index].percent, 0, 'f', 1));
    });
    QChart* old = chanceView->chart();
    chanceView->setChart(barChart(QStringLiteral("一人ひとりの確率（欠席は 0）"), series,
                                  categories, highest, QStringLiteral("%.1f"), font()));
    delete old;
}

void ChanceChartWindow::showCalls(const QStringList& categories)
{
    auto* recorded = new QBarSet(QStringLiteral("呼び出し回数"));
    auto* expected = new QBarSet(QStringLiteral("期待値"));
    double highest = 0;
    qint64 allCalls = 0;
    for (const StudentChance& figure : shown) {
        recorded->append(double(figure.calls));
        expected->append(figure.expected);
        highest = std::max({highest, double(figure.calls), figure.expected});
        allCalls += figure.calls;
    }
    auto* series = new QBarSeries;
    series->append(recorded);
    series->append(expected);
    connect(series, &QBarSeries::hovered, this, [this](bool status, int index, QBarSet*) {
        if (status && index >= 0 && index < shown.size())
            QToolTip::showText(QCursor::pos(), QStringLiteral("%1\n呼び出し %2 回、期待値 %3 回")
                                                   .arg(studentLabel(shown[index]))
                                                   .arg(shown[index].calls)
                                                   .arg(shown[index].expected, 0, 'f', 1));
    });
    QChart* old = callsView->chart();
    callsView->setChart(barChart(QStringLiteral("呼び出し回数と、確率から期待される回数（%1 回の呼び出し）")
                                     .arg(allCalls),
                                 series, categories, std::ceil(highest), QStringLiteral("%.0f"),
                                 font()));
    delete old;
}
