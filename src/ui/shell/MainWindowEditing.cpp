// The editing commands: the clipboard, the released title and automatic numbering, each on the
// grid that is on screen.
#include "ui/shell/MainWindow.h"

#include "ui/editing/GridClipboard.h"
#include "ui/widgets/StringGrid.h"
#include "ui/workbook/PageView.h"

#include <QAction>

void MainWindow::cutCells()
{
    GridClipboard::cut(pages->visibleGrid());
}

void MainWindow::copyCells()
{
    GridClipboard::copy(pages->visibleGrid());
}

// Nothing lands below the page's last row; the teacher is told how many lines did not fit.
void MainWindow::pasteCells()
{
    const qsizetype leftOut = GridClipboard::paste(pages->visibleGrid());
    if (leftOut > 0)
        dialogs->message(
            QStringLiteral("%1 行は 50 行目より後なので貼り付けませんでした。").arg(leftOut));
}

void MainWindow::deleteCells()
{
    GridClipboard::clear(pages->visibleGrid());
}

// The check mark and the pressed button follow the page view's state, whichever way the action
// was triggered.
void MainWindow::toggleTitleFixing()
{
    pages->toggleTitle();
}

// The dialog opens next to the roster grid's first ordinary cell, right of the number and name
// columns and below the titles.
void MainWindow::fillNumbers()
{
    const StringGrid& grid = pages->grid();
    const QRect cell = grid.visualRect(grid.model()->index(1, 2));
    const QPoint topLeft = grid.viewport()->mapToGlobal(cell.topLeft());
    bool continuous = numberingContinuous;
    NumberingRules::NumberRuns runs;
    if (!dialogs->askNumberRuns(topLeft, continuous, runs))
        return;
    numberingContinuous = continuous;
    writeNumbers(runs.firstStart, runs.firstEnd, runs.secondStart, runs.secondEnd,
                 numberingContinuous);
}

void MainWindow::writeNumbers(int firstStart, int firstEnd, int secondStart, int secondEnd,
                              bool Continuous)
{
    StringGrid& grid = pages->visibleGrid();
    for (const NumberingRules::NumberCell& cell : NumberingRules::fillNumbersPlan(
             {firstStart, firstEnd, secondStart, secondEnd}, Continuous))
        grid.setCell(NumberColumn, cell.row, cell.text);
}
