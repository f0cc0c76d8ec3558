#include "ui/history/HistoryWindow.h"

#include "core/history/CsvFile.h"
#include "core/system/AppError.h"
#include "ui/shell/Dialogs.h"

#include <QButtonGroup>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

using History::Period;

namespace {

const QStringList callHeadings{QStringLiteral("時刻"), QStringLiteral("番号"),
                               QStringLiteral("氏名")};
const QStringList countHeadings{QStringLiteral("番号"), QStringLiteral("氏名"),
                                QStringLiteral("回数"), QStringLiteral("最後の呼び出し")};

// Runs a query into a model and names its columns; false when the query could not run.
bool showQuery(QSqlQueryModel& model, QSqlQuery&& query, const QStringList& headings)
{
    if (!query.isActive()) {
        model.clear();
        return false;
    }
    model.setQuery(std::move(query));
    for (int col = 0; col < headings.size(); ++col)
        model.setHeaderData(col, Qt::Horizontal, headings[col]);
    return true;
}

QTableView* tableView(QWidget* parent, const QString& name)
{
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

} // namespace

HistoryWindow::HistoryWindow(History::HistoryDatabase& history, History::PageKey page,
                             QString csvFolder, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), history(history), page(std::move(page)), csvFolder(std::move(csvFolder)),
      dialogs(dialogs), periods(new QButtonGroup(this)), calls(new QSqlQueryModel(this)),
      counts(new QSqlQueryModel(this)), sortedCounts(new QSortFilterProxyModel(this)),
      callsView(tableView(this, QStringLiteral("callsView"))),
      countsView(tableView(this, QStringLiteral("countsView"))), unavailable(new QLabel(this)),
      exportButton(new QPushButton(QStringLiteral("CSV に書き出す..."), this)),
      closeButton(new QPushButton(QStringLiteral("閉じる"), this))
{
    setWindowTitle(QStringLiteral("呼び出し履歴 - %1").arg(this->page.page));

    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(new QLabel(QStringLiteral("期間:"), this));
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

    callsView->setModel(calls);
    sortedCounts->setSourceModel(counts);
    countsView->setModel(sortedCounts);
    countsView->setSortingEnabled(true);

    auto* tables = new QHBoxLayout;
    for (const auto& [caption, view] : {std::pair{QStringLiteral("呼び出し（新しい順）"), callsView},
                                        std::pair{QStringLiteral("生徒ごとの回数"), countsView}}) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(caption, this));
        column->addWidget(view);
        tables->addLayout(column);
    }

    unavailable->setObjectName(QStringLiteral("unavailable"));
    unavailable->setText(QStringLiteral("呼び出し履歴のファイルを読めません。"));
    unavailable->hide();

    exportButton->setObjectName(QStringLiteral("exportButton"));
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setDefault(true);
    connect(exportButton, &QPushButton::clicked, this, &HistoryWindow::exportCsv);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(exportButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(periodRow);
    layout->addLayout(tables);
    layout->addWidget(unavailable);
    layout->addLayout(buttons);
    resize(760, 480);

    showPeriod();
    countsView->sortByColumn(0, Qt::AscendingOrder);
}

Period HistoryWindow::period() const
{
    return Period(periods->checkedId());
}

void HistoryWindow::setPeriod(Period period)
{
    periods->button(int(period))->setChecked(true);
}

void HistoryWindow::showPeriod()
{
    const Period shown = period();
    const bool callsShown =
        showQuery(*calls, history.callsOf(page, shown), callHeadings);
    const bool countsShown =
        showQuery(*counts, history.countsOf(page, shown), countHeadings);
    // The proxy sorts what it holds: every count is fetched (one row per student).
    while (counts->canFetchMore())
        counts->fetchMore();
    unavailable->setVisible(!callsShown || !countsShown);
    callsView->resizeColumnsToContents();
    countsView->resizeColumnsToContents();
}

QList<QStringList> HistoryWindow::shownRecords()
{
    QList<QStringList> records = CsvFile::recordsOf(*calls);
    records.append(QStringList());
    records.append(CsvFile::recordsOf(*sortedCounts));
    return records;
}

void HistoryWindow::exportCsv()
{
    const QString proposed = QStringLiteral("呼び出し履歴 %1 %2.csv")
                                 .arg(page.page, history.now().date().toString(Qt::ISODate))
                                 .replace(u'/', u'_');
    const QString path = dialogs.csvFileName(csvFolder, proposed);
    if (path.isEmpty())
        return;
    const QString failure = CsvFile::write(path, shownRecords());
    if (!failure.isEmpty())
        dialogs.message(QStringLiteral("\"%1\" に書き出せませんでした。\n%2")
                            .arg(QDir::toNativeSeparators(path), failure));
}
