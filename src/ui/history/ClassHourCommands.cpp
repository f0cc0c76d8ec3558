// The class hour: the record of calls and absences, the students absent today and the status
// bar's count of them, the history of the page shown and the chart of its chances.
#include "ui/history/ClassHourCommands.h"

#include "core/history/Attendance.h"
#include "core/system/AppError.h"
#include "core/workbook/RosterLayout.h"
#include "ui/editing/EditHistory.h"
#include "ui/history/ChanceChartWindow.h"
#include "ui/history/ClassRecord.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/StringGrid.h"
#include "ui/workbook/PageView.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStatusBar>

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

ClassHourCommands::ClassHourCommands(const QString& recordFile, const Document& document,
                                     PageView& pages, EditHistory& edits, Dialogs& dialogs,
                                     HistoryWindow::CsvFileChooser chooseCsvFile, QWidget* window)
    : QObject(window), pages(pages), edits(edits), dialogs(dialogs), window(window),
      chooseCsvFile(std::move(chooseCsvFile)),
      classRecord(new ClassRecord(recordFile, document, pages, dialogs, this))
{
    connect(classRecord, &ClassRecord::faultToTell, this, [this](const Record::Fault& fault) {
        this->dialogs.message(Record::faultMessage(fault), MessageBoxes::Placement::ScreenCentre);
    });
}

Record::RecordDatabase& ClassHourCommands::recordDatabase()
{
    return classRecord->database();
}

Record::PageKey ClassHourCommands::shownPageKey() const
{
    return classRecord->shownPage();
}

// The status bar is there only while someone is absent on the page shown.
void ClassHourCommands::showAbsences(QAction& absentCommand, QStatusBar& statusBar)
{
    absentAction = &absentCommand;
    bar = &statusBar;
    absentCount = new QLabel(window);
    absentCount->setObjectName(QStringLiteral("absentCount"));
    absentCount->setContentsMargins(0, 0, 6, 0); // clear of the window's edge
    bar->addPermanentWidget(absentCount);
    bar->setSizeGripEnabled(false);
    bar->hide();
    connect(classRecord, &ClassRecord::absentCountChanged, this,
            &ClassHourCommands::showAbsentCount);
    connect(classRecord, &ClassRecord::absentRowsChanged, this,
            &ClassHourCommands::updateAbsentCommand);

    // The check mark follows the current row, whichever way it moved.
    StringGrid& grid = pages.grid();
    connect(grid.selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ClassHourCommands::updateAbsentCommand);
    connect(grid.model(), &QAbstractItemModel::dataChanged, this,
            &ClassHourCommands::updateAbsentCommand);
    connect(&pages, &PageView::pageShown, this, &ClassHourCommands::updateAbsentCommand);
    connect(&pages, &PageView::titleReleasedChanged, this, &ClassHourCommands::updateAbsentCommand);
    updateAbsentCommand();
}

void ClassHourCommands::showAbsentCount(int count)
{
    absentCount->setText(QStringLiteral("欠席 %1 人").arg(count));
    bar->setVisible(count > 0);
    updateAbsentCommand();
}

void ClassHourCommands::updateAbsentCommand()
{
    absentAction->setEnabled(classRecord->currentStudent().has_value());
    absentAction->setChecked(classRecord->currentRowAbsent());
}

void ClassHourCommands::toggleAbsent()
{
    classRecord->followToday();
    const bool absent = !classRecord->currentRowAbsent();
    const std::optional<Record::StudentId> student = classRecord->currentStudent();
    if (student && classRecord->setAbsent(*student, absent)) {
        const auto mark = [this, student = *student](bool absent) {
            classRecord->setAbsent(student, absent);
            updateAbsentCommand();
        };
        edits.recordPageAction(
            absent ? QStringLiteral("欠席") : QStringLiteral("出席"),
            [mark, absent] { mark(!absent); }, [mark, absent] { mark(absent); });
    }
    updateAbsentCommand();
}

void ClassHourCommands::showHistory()
{
    if (!pages.showsRosterPage())
        return;
    if (!historyView) {
        historyView = new HistoryWindow(
            recordDatabase(), chooseCsvFile,
            [this](const QString& message) { dialogs.message(message); }, window);
    }
    // The names as the grid shows them: what was typed in the plain grid goes there first.
    pages.copyBackReleasedTitle();
    const Record::PageKey page = shownPageKey();
    historyView->showPage(page, page.page, studentsOf(pages.grid()));
    historyView->show();
    historyView->raise();
    historyView->activateWindow();
}

void ClassHourCommands::showChanceChart()
{
    if (!pages.showsRosterPage())
        return;
    // The chart reads the grid as the draw does: what was typed in the plain grid goes there
    // first.
    pages.copyBackReleasedTitle();
    if (!chanceChart)
        chanceChart = new ChanceChartWindow(recordDatabase(), window);
    const Record::PageKey page = shownPageKey();
    try {
        chanceChart->showPage(page, page.page, drawnColumnsOf(pages.grid()));
    } catch (const AppError& error) {
        dialogs.error(error.message());
        return;
    }
    chanceChart->fitToScreen();
    chanceChart->show();
    chanceChart->raise();
    chanceChart->activateWindow();
}
