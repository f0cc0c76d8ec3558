// The record of calls: the history of the page shown and the chart of its chances.
#include "ui/shell/MainWindow.h"

#include "core/history/Attendance.h"
#include "core/history/RecordDatabase.h"
#include "core/system/AppError.h"
#include "core/workbook/RosterLayout.h"
#include "ui/history/ChanceChartWindow.h"
#include "ui/history/HistoryWindow.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/StringGrid.h"
#include "ui/workbook/PageView.h"

#include <QAction>

#include <array>

namespace {

// The columns the draw reads, copied out of the grid: the chart keeps them while the teacher
// edits on.
Record::GridCells drawnColumnsOf(const StringGrid& grid)
{
    using Row = std::array<QString, TotalColumn + 1>;
    QList<Row> rows(LastStudentRow + 1);
    for (int row = FirstStudentRow; row <= LastStudentRow; ++row) {
        for (int col = NumberColumn; col <= TotalColumn; ++col)
            rows[row][col] = grid.cell(col, row);
    }
    return [rows = std::move(rows)](int col, int row) {
        if (row < 0 || row >= rows.size() || col < 0 || col > TotalColumn)
            return QString();
        return rows[row][col];
    };
}

// Every student on the page: a row with a number and a name.
QList<Record::StudentId> studentsOf(const StringGrid& grid)
{
    const Record::GridCells cells = [&grid](int col, int row) {
        return grid.cell(col, row);
    };
    QList<Record::StudentId> students;
    for (int row = FirstStudentRow; row <= LastStudentRow; ++row) {
        if (const std::optional<Record::StudentId> student = Record::studentOnRow(cells, row))
            students.append(*student);
    }
    return students;
}

} // namespace

void MainWindow::createHistoryActions()
{
    historyAction = new QAction(Icons::command(QStringLiteral("history")),
                                QStringLiteral("呼び出し履歴(&R)..."), this);
    historyAction->setObjectName(QStringLiteral("showHistory"));
    historyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    historyAction->setStatusTip(QStringLiteral("表示中のページの呼び出しの記録と回数"));
    chanceChartAction = new QAction(Icons::command(QStringLiteral("chance-chart")),
                                    QStringLiteral("確率グラフ(&G)..."), this);
    chanceChartAction->setObjectName(QStringLiteral("showChanceChart"));
    chanceChartAction->setStatusTip(
        QStringLiteral("表示中のページの生徒ごとの確率と、呼ばれた回数のグラフ"));
    for (QAction* action : {historyAction, chanceChartAction}) {
        action->setToolTip(action->statusTip());
        addAction(action);
    }
    connect(historyAction, &QAction::triggered, this, &MainWindow::showHistory);
    connect(chanceChartAction, &QAction::triggered, this, &MainWindow::showChanceChart);
}

void MainWindow::showHistory()
{
    if (!pages->showsRosterPage())
        return;
    if (!historyView) {
        historyView = new HistoryWindow(
            recordDatabase(),
            [this](const QString& proposed) {
                return chooseFileToWrite(
                    [this](const QString& folder, const QString& name) {
                        return dialogs->saveClassListName(folder, name);
                    },
                    doc.folder(), proposed);
            },
            [this](const QString& message) { dialogs->message(message); }, this);
    }
    // The names as the grid shows them: what was typed in the plain grid goes there first.
    pages->copyBackReleasedTitle();
    const Record::PageKey page = shownPageKey();
    historyView->showPage(page, page.page, studentsOf(pages->grid()));
    historyView->show();
    historyView->raise();
    historyView->activateWindow();
}

void MainWindow::showChanceChart()
{
    if (!pages->showsRosterPage())
        return;
    // The chart reads the grid as the draw does: what was typed in the plain grid goes there
    // first.
    pages->copyBackReleasedTitle();
    if (!chanceChart)
        chanceChart = new ChanceChartWindow(recordDatabase(), this);
    const Record::PageKey page = shownPageKey();
    try {
        chanceChart->showPage(page, page.page, drawnColumnsOf(pages->grid()));
    } catch (const AppError& error) {
        dialogs->error(error.message());
        return;
    }
    chanceChart->fitToScreen();
    chanceChart->show();
    chanceChart->raise();
    chanceChart->activateWindow();
}
