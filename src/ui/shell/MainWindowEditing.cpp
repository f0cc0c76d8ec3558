// The editing commands: the clipboard, the released title and automatic numbering, each on the
// grid that is on screen.
#include "ui/shell/MainWindow.h"

#include "ui/editing/GridClipboard.h"
#include "ui/widgets/StringGrid.h"
#include "ui/workbook/PageView.h"

#include <QAction>

void TfMain::cut2Execute()
{
    GridCut(pages->visibleGrid());
}

void TfMain::copy2Execute()
{
    GridCopy(pages->visibleGrid());
}

// Nothing lands below the page's last row; the teacher is told how many lines did not fit.
void TfMain::paste2Execute()
{
    const qsizetype leftOut = GridPaste(pages->visibleGrid());
    if (leftOut > 0)
        dialogs->message(
            QStringLiteral("%1 行は 50 行目より後なので貼り付けませんでした。").arg(leftOut));
}

void TfMain::del2Execute()
{
    GridDelete(pages->visibleGrid());
}

// The check mark and the pressed button follow the page view's state, whichever way the action
// was triggered.
void TfMain::hyodai1Execute()
{
    pages->toggleTitle();
}

// The dialog opens next to the roster grid's first ordinary cell, right of the number and name
// columns and below the titles.
void TfMain::numbering1Execute()
{
    const StringGrid& grid = pages->grid();
    const QRect cell = grid.visualRect(grid.model()->index(1, 2));
    const QPoint topLeft = grid.viewport()->mapToGlobal(cell.topLeft());
    bool continuous = ContinuousNumbering;
    NumberingRules::NumberRuns runs;
    if (!dialogs->askNumberRuns(topLeft, continuous, runs))
        return;
    ContinuousNumbering = continuous;
    FillNumbers(runs.Start1, runs.End1, runs.Start2, runs.End2, ContinuousNumbering);
}

void TfMain::FillNumbers(int Start1, int End1, int Start2, int End2, bool Continuous)
{
    StringGrid& grid = pages->visibleGrid();
    for (const NumberingRules::NumberCell& cell :
         NumberingRules::fillNumbersPlan({Start1, End1, Start2, End2}, Continuous))
        grid.setCell(NumberColumn, cell.row, cell.text);
}
