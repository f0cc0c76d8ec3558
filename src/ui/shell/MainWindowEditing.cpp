// The editing commands: the clipboard, the released title and automatic numbering, each on the
// grid that is on screen.
#include "ui/shell/MainWindow.h"

#include "ui/editing/EditHistory.h"
#include "ui/editing/GridClipboard.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/StringGrid.h"
#include "ui/workbook/PageView.h"

#include <QAction>
#include <QUndoStack>

void MainWindow::createUndoActions()
{
    undoAction =
        new QAction(Icons::command(QStringLiteral("undo")), QStringLiteral("元に戻す(&U)"), this);
    undoAction->setObjectName(QStringLiteral("undo"));
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoAction =
        new QAction(Icons::command(QStringLiteral("redo")), QStringLiteral("やり直し(&R)"), this);
    redoAction->setObjectName(QStringLiteral("redo"));
    redoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    for (QAction* action : {undoAction, redoAction}) {
        action->setEnabled(false);
        addAction(action); // shortcuts work whichever control has the focus
    }
    // The hint names the step, so that the teacher knows what the button takes back.
    const QUndoStack& stack = edits->stack();
    const auto hint = [](QAction* action, const QString& verb, const QString& step) {
        const QString text = step.isEmpty() ? verb : QStringLiteral("%1（%2）").arg(verb, step);
        action->setToolTip(text);
        action->setStatusTip(text);
    };
    hint(undoAction, QStringLiteral("元に戻す"), {});
    hint(redoAction, QStringLiteral("やり直し"), {});
    // While the teacher types, Ctrl+Z takes the typing back, before the cell editor's own undo.
    connect(edits, &EditHistory::canUndoChanged, undoAction, &QAction::setEnabled);
    connect(&stack, &QUndoStack::canRedoChanged, redoAction, &QAction::setEnabled);
    // The actions themselves are the receivers: the stack, a child of the window, still tells
    // of its steps while the window is being destroyed.
    connect(&stack, &QUndoStack::undoTextChanged, undoAction,
            [action = undoAction, hint](const QString& step) {
                hint(action, QStringLiteral("元に戻す"), step);
            });
    connect(&stack, &QUndoStack::redoTextChanged, redoAction,
            [action = redoAction, hint](const QString& step) {
                hint(action, QStringLiteral("やり直し"), step);
            });
    connect(undoAction, &QAction::triggered, this, &MainWindow::undo);
    connect(redoAction, &QAction::triggered, this, &MainWindow::redo);
}

void MainWindow::undo()
{
    edits->undo();
}

void MainWindow::redo()
{
    edits->redo();
}

void MainWindow::cutCells()
{
    edits->recordPageChange(QStringLiteral("切り取り"),
                            [this] { GridClipboard::cut(pages->visibleGrid()); });
}

void MainWindow::copyCells()
{
    GridClipboard::copy(pages->visibleGrid());
}

// Nothing lands below the page's last row; the teacher is told how many lines did not fit.
void MainWindow::pasteCells()
{
    qsizetype leftOut = 0;
    edits->recordPageChange(QStringLiteral("貼り付け"), [this, &leftOut] {
        leftOut = GridClipboard::paste(pages->visibleGrid());
    });
    if (leftOut > 0)
        dialogs->message(
            QStringLiteral("%1 行は 50 行目より後なので貼り付けませんでした。").arg(leftOut));
}

void MainWindow::deleteCells()
{
    edits->recordPageChange(QStringLiteral("削除"),
                            [this] { GridClipboard::clear(pages->visibleGrid()); });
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
    edits->recordPageChange(QStringLiteral("自動番号入力"), [&] {
        StringGrid& grid = pages->visibleGrid();
        for (const NumberingRules::NumberCell& cell : NumberingRules::fillNumbersPlan(
                 {firstStart, firstEnd, secondStart, secondEnd}, Continuous))
            grid.setCell(NumberColumn, cell.row, cell.text);
    });
}
