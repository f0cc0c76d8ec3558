#include "ui/history/ChanceChartWindow.h"

#include "ui/history/PeriodChoice.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Sizes that read on a projector from the back of a classroom.
QFont chartFont(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

double tenths(double value)
{
    return std::round(value * 10) / 10;
}

QChart* newChart(const QString& title)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setTitleFont(chartFont(22, true));
    chart->legend()->setFont(chartFont(16));
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

QBarSet* barSet(const QString& name, const QColor& colour, const QList<double>& values)
{
    auto* set = new QBarSet(name);
    set->setColor(colour);
    set->setBorderColor(colour);
    set->setLabelFont(chartFont(14));
    set->setLabelColor(Qt::black);
    for (const double value : values)
        set->append(tenths(value));
    return set;
}

// One chart's bars: the students along the bottom in row order, their names turned upright so
// that a class of 50 still reads every one, the values up the left from 0.
void fill(QChart& chart, const QStringList& labels, const QList<QBarSet*>& sets,
          const QString& valueFormat)
{
    // The series go with their bars; an axis removed is the caller's to delete.
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }

    auto* series = new QBarSeries;
    double largest = 0;
    for (QBarSet* set : sets) {
        series->append(set);
        for (int i = 0; i < set->count(); ++i)
            largest = std::max(largest, set->at(i));
    }
    series->setBarWidth(0.8);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));
    chart.addSeries(series);

    auto* students = new QBarCategoryAxis;
    students->append(labels);
    students->setLabelsFont(chartFont(16));
    students->setLabelsAngle(-90);
    chart.addAxis(students, Qt::AlignBottom);
    series->attachAxis(students);

    auto* values = new QValueAxis;
    // Room beyond the longest bar for its label.
    values->setRange(0, largest > 0 ? largest * 1.15 : 1);
    values->applyNiceNumbers();
    values->setLabelFormat(valueFormat);
    values->setLabelsFont(chartFont(14));
    chart.addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
}

} // namespace

ChanceChartWindow::ChanceChartWindow(History::HistoryDatabase& history, QWidget* parent)
    : QDialog(parent), history(history)
{
    setObjectName(QStringLiteral("chanceChartWindow"));
    setFont(chartFont(16));

    choice = new PeriodChoice(QStringLiteral("呼び出しの期間:"), History::Period::All, this);
    connect(choice, &PeriodChoice::periodChosen, this, &ChanceChartWindow::reload);

    chances = newChart(QStringLiteral("当たる確率（％）"));
    chances->legend()->hide(); // one kind of bar, named by the title
    calls = newChart(QStringLiteral("呼ばれた回数と、確率から見込まれる回数"));
    // One above the other, each as wide as the screen: the students share the same places.
    auto* charts = new QVBoxLayout;
    for (QChart* chart : {chances, calls}) {
        auto* view = new QChartView(chart, this);
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumSize(360, 300);
        charts->addWidget(view, 1);
    }

    fault = new QLabel(this);
    fault->setObjectName(QStringLiteral("fault"));
    fault->setWordWrap(true);
    fault->setStyleSheet(QStringLiteral("color: #b00000;"));
    fault->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(choice);
    layout->addLayout(charts, 1);
    layout->addWidget(fault);
    layout->addWidget(buttons);
    resize(1280, 860);
}

void ChanceChartWindow::showPage(const History::PageKey& shownPage, const QString& pageName,
                                 const History::GridCells& pageCells)
{
    // Reading the totals first: a page the draw would refuse changes nothing here.
    History::chanceChart(pageCells, {}, {});
    page = shownPage;
    cells = pageCells;
    setWindowTitle(QStringLiteral("確率グラフ - %1").arg(pageName));
    reload();
}

History::Period ChanceChartWindow::period() const
{
    return choice->period();
}

void ChanceChartWindow::setPeriod(History::Period chosen)
{
    choice->setPeriod(chosen);
}

void ChanceChartWindow::reload()
{
    if (!cells)
        return;
    const QList<History::StudentId> absent = history.absentToday(page);
    History::Fault met = history.lastFault();
    const QList<History::StudentCalls> recorded = history.callsAndExpected(page, period());
    if (!met.isFault())
        met = history.lastFault();
    shown = History::chanceChart(cells, absent, recorded);
    showValues();
    const QString message = History::toldFault(history, met);
    fault->setText(message);
    fault->setVisible(!message.isEmpty());
}

void ChanceChartWindow::showValues()
{
    fill(*chances, shown.labels,
         {barSet(QStringLiteral("確率（％）"), QColor(0x1f, 0x6f, 0xc0), shown.percents)},
         QStringLiteral("%g"));
    fill(*calls, shown.labels,
         {barSet(QStringLiteral("呼ばれた回数"), QColor(0xe0, 0x70, 0x10), shown.calls),
          barSet(QStringLiteral("確率から見込まれる回数"), QColor(0x90, 0x90, 0x90),
                 shown.expected)},
         QStringLiteral("%g"));
    choice->setSummary(QStringLiteral("%1: 呼び出し %2 回")
                           .arg(History::periodName(period()))
                           .arg(shown.callsInPeriod));
}

QString ChanceChartWindow::faultShown() const
{
    return fault->text();
}
