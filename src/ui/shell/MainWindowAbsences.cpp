// The class hour: the students absent today, and the frame pieces that show them (the status
// bar's count, the grid's context menu).
#include "ui/shell/MainWindow.h"

#include "core/system/AppError.h"
#include "ui/editing/EditHistory.h"
#include "ui/history/ClassRecord.h"
#include "ui/widgets/StringGrid.h"
#include "ui/workbook/PageView.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

Record::RecordDatabase& MainWindow::recordDatabase()
{
    return record->database();
}

Record::PageKey MainWindow::shownPageKey() const
{
    return record->shownPage();
}

// The status bar is there only while someone is absent on the page shown.
void MainWindow::createStatusBar()
{
    absentCount = new QLabel(this);
    absentCount->setObjectName(QStringLiteral("absentCount"));
    absentCount->setContentsMargins(0, 0, 6, 0); // clear of the window's edge
    statusBar()->addPermanentWidget(absentCount);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->hide();
    connect(record, &ClassRecord::absentCountChanged, this, &MainWindow::showAbsentCount);
    connect(record, &ClassRecord::absentRowsChanged, this, &MainWindow::updateAbsentCommand);

    // The check mark follows the current row, whichever way it moved.
    StringGrid& grid = pages->grid();
    connect(grid.selectionModel(), &QItemSelectionModel::currentChanged, this,
            &MainWindow::updateAbsentCommand);
    connect(grid.model(), &QAbstractItemModel::dataChanged, this, &MainWindow::updateAbsentCommand);
    connect(pages, &PageView::pageShown, this, &MainWindow::updateAbsentCommand);
    connect(pages, &PageView::titleReleasedChanged, this, &MainWindow::updateAbsentCommand);
    updateAbsentCommand();
}

void MainWindow::showAbsentCount(int count)
{
    absentCount->setText(QStringLiteral("欠席 %1 人").arg(count));
    statusBar()->setVisible(count > 0);
    updateAbsentCommand();
}

void MainWindow::updateAbsentCommand()
{
    absentAction->setEnabled(record->currentStudent().has_value());
    absentAction->setChecked(record->currentRowAbsent());
}

// A right click on a student's row makes that row current first: the menu acts on it.
void MainWindow::createGridMenu()
{
    StringGrid& grid = pages->grid();
    auto* menu = new QMenu(&grid);
    menu->setObjectName(QStringLiteral("gridMenu"));
    menu->addActions({undoAction, redoAction});
    menu->addSeparator();
    menu->addActions({cutAction, copyAction, pasteAction, deleteAction});
    menu->addSeparator();
    menu->addAction(absentAction);
    grid.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&grid, &QWidget::customContextMenuRequested, this, [this, &grid, menu](QPoint at) {
        const QModelIndex index = grid.indexAt(at);
        if (pages->showsRosterPage() && index.isValid() && index.row() >= grid.fixedRows() &&
            index.row() != grid.row()) {
            try {
                grid.setRow(index.row());
            } catch (const AppError& error) {
                dialogs->error(error.message());
                return;
            }
        }
        updateAbsentCommand();
        menu->popup(grid.viewport()->mapToGlobal(at));
    });
}

void MainWindow::toggleAbsent()
{
    record->followToday();
    const bool absent = !record->currentRowAbsent();
    const std::optional<Record::StudentId> student = record->currentStudent();
    if (student && record->setAbsent(*student, absent)) {
        const auto mark = [this, student = *student](bool absent) {
            record->setAbsent(student, absent);
            updateAbsentCommand();
        };
        edits->recordPageAction(
            absent ? QStringLiteral("欠席") : QStringLiteral("出席"),
            [mark, absent] { mark(!absent); }, [mark, absent] { mark(absent); });
    }
    updateAbsentCommand();
}
