/*
 * Fills two tables from the record for one page and one period, shows them side by side and can
 * write them out as CSV. showPage keeps the page, its name and its students and then calls reload,
 * which also runs when another period is chosen. reload derives the tables, the summary and the
 * fault line from one pass of reading, so the three agree with each other. The counts are seen
 * through a sorting proxy, and the CSV is made from that proxy, so the file has the order on
 * screen.
 */
#include "ui/history/HistoryWindow.h"

#include "core/system/AtomicFile.h"
#include "ui/history/PeriodChoice.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The view becomes a child of parent, but setModel takes no ownership: the model must have an
// owner of its own, here the window.
QTableView* tableView(QAbstractItemModel* model, const QString& name, QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

} // namespace

HistoryWindow::HistoryWindow(Record::RecordDatabase& database, CsvFileChooser chooseCsvFile,
                             Teller tell, QWidget* parent)
    : QDialog(parent), database(database), chooseCsvFile(std::move(chooseCsvFile)),
      tell(std::move(tell))
{
    setObjectName(QStringLiteral("historyWindow"));
    // Read from the back of a classroom too.
    QFont readable(QStringLiteral("ＭＳ Ｐゴシック"));
    readable.setPixelSize(16);
    setFont(readable);

    choice = new PeriodChoice(QStringLiteral("期間:"), Record::Period::Today, this);
    // The choice already stands at Today and emits nothing by itself here, so reload cannot run
    // before the models and labels below exist.
    connect(choice, &PeriodChoice::periodChosen, this, &HistoryWindow::reload);

    calls = new Record::TableModel(this);
    counts = new Record::TableModel(this);
    sortedCounts = new QSortFilterProxyModel(this);
    sortedCounts->setSourceModel(counts);
    auto* tables = new QSplitter(this);
    callsView = tableView(calls, QStringLiteral("callsView"), tables);
    countsView = tableView(sortedCounts, QStringLiteral("countsView"), tables);
    countsView->setSortingEnabled(true);
    // Switching sorting on sorts at once by the header's current indicator, so the starting order
    // is set after it.
    countsView->sortByColumn(0, Qt::AscendingOrder);
    tables->addWidget(callsView);
    tables->addWidget(countsView);
    tables->setChildrenCollapsible(false);

    fault = new QLabel(this);
    fault->setObjectName(QStringLiteral("fault"));
    fault->setWordWrap(true);
    fault->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fault->setStyleSheet(QStringLiteral("color: #b00000;"));
    fault->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* csv =
        buttons->addButton(QStringLiteral("CSV に書き出す(&E)..."), QDialogButtonBox::ActionRole);
    csv->setObjectName(QStringLiteral("writeCsv"));
    // Push buttons in a dialog react to Enter by default; this one would then open the file
    // chooser.
    csv->setAutoDefault(false);
    connect(csv, &QPushButton::clicked, this, &HistoryWindow::writeCsv);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(choice);
    layout->addWidget(tables, 1);
    layout->addWidget(fault);
    layout->addWidget(buttons);
    resize(980, 640);
}

void HistoryWindow::showPage(const Record::PageKey& shownPage, const QString& name,
                             const QList<Record::StudentId>& pageStudents)
{
    page = shownPage;
    pageName = name;
    // Kept because a later change of period calls reload without arguments, and the counts need
    // the students again.
    students = pageStudents;
    setWindowTitle(QStringLiteral("呼び出し履歴 - %1").arg(name));
    reload();
}

Record::Period HistoryWindow::period() const
{
    return choice->period();
}

void HistoryWindow::setPeriod(Record::Period chosen)
{
    // Choosing another period reloads through periodChosen before this returns; choosing the
    // current one reads nothing.
    choice->setPeriod(chosen);
}

void HistoryWindow::reload()
{
    const Record::Period chosen = period();
    Record::Table callRows = Record::callsTable(database, page, chosen);
    Record::Table countRows = Record::countsTable(database, page, chosen, students);
    // One fault is shown at most, and that of the calls goes before that of the counts.
    const Record::Fault met = callRows.fault.isFault() ? callRows.fault : countRows.fault;
    // Both numbers are taken before the tables are moved into the models, which leaves nothing to
    // count here.
    const qsizetype callCount = callRows.rows.size();
    const qsizetype studentCount =
        std::count_if(countRows.rows.cbegin(), countRows.rows.cend(),
                      [](const QVariantList& row) { return row.value(2).toLongLong() > 0; });
    calls->setTable(std::move(callRows));
    counts->setTable(std::move(countRows));
    callsView->resizeColumnsToContents();
    countsView->resizeColumnsToContents();

    choice->setSummary(QStringLiteral("%1: 呼び出し %2 回、%3 人")
                           .arg(Record::periodName(chosen))
                           .arg(callCount)
                           .arg(studentCount));
    const QString message = Record::toldFault(database, met);
    fault->setText(message);
    fault->setVisible(!message.isEmpty());
}

void HistoryWindow::writeCsv()
{
    const QString path = chooseCsvFile(Record::historyCsvName(pageName, period()));
    if (path.isEmpty())
        return;
    const QString failure = AtomicFile::write(path, Record::historyCsv(*calls, *sortedCounts));
    // Both texts go in with one arg call, so a path that contains "%2" is not mistaken for the
    // second place.
    if (!failure.isEmpty())
        tell(QStringLiteral("\"%1\" に書き出せませんでした。\n%2").arg(path, failure));
}

const QAbstractItemModel& HistoryWindow::shownCalls() const
{
    return *calls;
}

const QAbstractItemModel& HistoryWindow::shownCounts() const
{
    return *sortedCounts;
}

QString HistoryWindow::faultShown() const
{
    return fault->text();
}
