#include "ui/history/ChanceChartWindow.h"

#include "ui/history/PeriodChoice.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDialogButtonBox>
#include <QGraphicsTextItem>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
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
    // Bars go up from the bottom of the chart: the last row first puts the first at the top.
    for (auto value = values.crbegin(); value != values.crend(); ++value)
        set->append(tenths(*value));
    return set;
}

// A bar's height on screen.
constexpr int barPixels = 16;
// What a chart needs besides its bars: title, legend, the value axis and margins.
constexpr int chartFramePixels = 180;
// Wider, the bars of a small class would only grow longer.
constexpr int widestWindow = 1280;
// The chart's gap above and below each name.
constexpr qreal labelPadding = 4;

// One chart's bars: the students down the left side in row order, each name written out in
// full beside its bars, the values along the top from 0, where they stay near the title.
void fill(QChart& chart, const QStringList& labels, const QList<QBarSet*>& sets,
          const QString& valueFormat)
{
    // The series go with their bars; an axis removed is the caller's to delete.
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }

    auto* series = new QHorizontalBarSeries;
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
    students->append(QStringList(labels.crbegin(), labels.crend()));
    students->setLabelsFont(chartFont(16));
    students->setGridLineVisible(false);
    chart.addAxis(students, Qt::AlignLeft);
    series->attachAxis(students);

    auto* values = new QValueAxis;
    // Room beyond the longest bar for its label.
    values->setRange(0, largest > 0 ? largest * 1.15 : 1);
    values->applyNiceNumbers();
    values->setLabelFormat(valueFormat);
    values->setLabelsFont(chartFont(14));
    chart.addAxis(values, Qt::AlignTop);
    series->attachAxis(values);
}

// A chart as tall as its students need: each of them gets room for every bar and for the
// name's line, since a name that does not fit its place is shown as "..." alone. The chart
// measures a name as a text item, with the item's margins, and shares its axis out over one
// place more than there are students.
int chartHeight(qsizetype students, int barsPerStudent)
{
    QGraphicsTextItem name;
    name.setFont(chartFont(16));
    name.setPlainText(QStringLiteral("50 長谷川（欠席）"));
    const qreal count = qreal(std::max<qsizetype>(students, 1));
    const qreal nameRoom =
        (name.boundingRect().height() + 2 * labelPadding + 1) * (count + 1) / count;
    const int place = std::max(int(std::ceil(nameRoom)), barsPerStudent * barPixels + 8);
    return chartFramePixels + int(count) * place;
}

} // namespace

ChanceChartWindow::ChanceChartWindow(Record::RecordDatabase& database, QWidget* parent)
    : QDialog(parent), database(database)
{
    setObjectName(QStringLiteral("chanceChartWindow"));
    setFont(chartFont(16));

    choice = new PeriodChoice(QStringLiteral("呼び出しの期間:"), Record::Period::All, this);
    connect(choice, &PeriodChoice::periodChosen, this, &ChanceChartWindow::reload);

    chances = newChart(QStringLiteral("当たる確率（％）"));
    chances->legend()->hide(); // one kind of bar, named by the title
    calls = newChart(QStringLiteral("呼ばれた回数と、確率から見込まれる回数"));
    // One above the other, each as wide as the window, the names beside the bars: a long class
    // scrolls, the buttons below stay in view.
    auto* charts = new QWidget;
    auto* chartColumn = new QVBoxLayout(charts);
    chartColumn->setContentsMargins(0, 0, 0, 0);
    for (QChart* chart : {chances, calls}) {
        auto* view = new QChartView(chart, charts);
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumWidth(360);
        chartColumn->addWidget(view, 1);
        chartViews.append(view);
    }
    scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("charts"));
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidget(charts);

    fault = new QLabel(this);
    fault->setObjectName(QStringLiteral("fault"));
    fault->setWordWrap(true);
    fault->setStyleSheet(QStringLiteral("color: #b00000;"));
    fault->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(choice);
    layout->addWidget(scroller, 1);
    layout->addWidget(fault);
    layout->addWidget(buttons);
}

void ChanceChartWindow::showPage(const Record::PageKey& shownPage, const QString& pageName,
                                 const Record::GridCells& pageCells)
{
    // Reading the totals first: a page the draw would refuse changes nothing here.
    Record::chanceChart(pageCells, {}, {});
    page = shownPage;
    cells = pageCells;
    setWindowTitle(QStringLiteral("確率グラフ - %1").arg(pageName));
    reload();
}

Record::Period ChanceChartWindow::period() const
{
    return choice->period();
}

void ChanceChartWindow::setPeriod(Record::Period chosen)
{
    choice->setPeriod(chosen);
}

void ChanceChartWindow::reload()
{
    if (!cells)
        return;
    const QList<Record::StudentId> absent = database.absentToday(page);
    Record::Fault met = database.lastFault();
    const QList<Record::StudentCalls> recorded = database.callsAndExpected(page, period());
    if (!met.isFault())
        met = database.lastFault();
    shown = Record::chanceChart(cells, absent, recorded);
    showValues();
    const QString message = Record::toldFault(database, met);
    fault->setText(message);
    fault->setVisible(!message.isEmpty());
}

void ChanceChartWindow::showValues()
{
    const qsizetype students = shown.labels.size();
    chartViews[0]->setMinimumHeight(chartHeight(students, 1));
    chartViews[1]->setMinimumHeight(chartHeight(students, 2));

    fill(*chances, shown.labels,
         {barSet(QStringLiteral("確率（％）"), QColor(0x1f, 0x6f, 0xc0), shown.percents)},
         QStringLiteral("%g"));
    fill(*calls, shown.labels,
         {barSet(QStringLiteral("呼ばれた回数"), QColor(0xe0, 0x70, 0x10), shown.calls),
          barSet(QStringLiteral("確率から見込まれる回数"), QColor(0x90, 0x90, 0x90),
                 shown.expected)},
         QStringLiteral("%g"));
    choice->setSummary(QStringLiteral("%1: 呼び出し %2 回")
                           .arg(Record::periodName(period()))
                           .arg(shown.callsInPeriod));
}

void ChanceChartWindow::fitToScreen()
{
    const QScreen* onScreen = parentWidget() ? parentWidget()->screen() : screen();
    if (!onScreen)
        return;
    // The window manager's frame, known once the window has been shown; a guess before.
    const QMargins frame = isVisible() ? QMargins(geometry().left() - frameGeometry().left(),
                                                  geometry().top() - frameGeometry().top(),
                                                  frameGeometry().right() - geometry().right(),
                                                  frameGeometry().bottom() - geometry().bottom())
                                       : QMargins(8, 32, 8, 8);
    const QRect room = onScreen->availableGeometry() - frame;
    // Tall enough for every bar, when the screen has room for them.
    const int wanted = sizeHint().height() - scroller->sizeHint().height() +
                       scroller->widget()->minimumSizeHint().height();
    resize(std::min(widestWindow, room.width()), std::clamp(wanted, 0, room.height()));
    // Shown the first time, a dialog is placed over its parent within the screen.
    if (!isVisible())
        return;
    // Wholly on the screen, with its title bar; a window held larger by its smallest size keeps
    // its top left corner in view.
    QRect placed(geometry().topLeft(), size());
    placed.moveLeft(std::max(room.left(), std::min(placed.left(), room.right() + 1 - width())));
    placed.moveTop(std::max(room.top(), std::min(placed.top(), room.bottom() + 1 - height())));
    move(placed.topLeft() - QPoint(frame.left(), frame.top()));
}

QString ChanceChartWindow::faultShown() const
{
    return fault->text();
}
