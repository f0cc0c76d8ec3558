// The editing commands: the clipboard, the released title and automatic numbering, each on the
// grid that is on screen.
#include "ui/editing/EditingCommands.h"

#include "core/workbook/RosterLayout.h"
#include "ui/editing/EditHistory.h"
#include "ui/editing/GridClipboard.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/StringGrid.h"
#include "ui/workbook/PageView.h"

#include <QAction>
#include <QUndoStack>

EditingCommands::EditingCommands(PageView& pages, EditHistory& edits, Dialogs& dialogs,
                                 QObject* parent)
    : QObject(parent), pages(pages), edits(edits), dialogs(dialogs)
{}

void EditingCommands::followSteps(QAction& undoCommand, QAction& redoCommand)
{
    QAction* const undoAction = &undoCommand;
    QAction* const redoAction = &redoCommand;
    // The hint names the step, so that the teacher knows what the button takes back.
    const QUndoStack& stack = edits.stack();
    const auto hint = [](QAction* action, const QString& verb, const QString& step) {
        const QString text = step.isEmpty() ? verb : QStringLiteral("%1（%2）").arg(verb, step);
        action->setToolTip(text);
        action->setStatusTip(text);
    };
    hint(undoAction, QStringLiteral("元に戻す"), {});
    hint(redoAction, QStringLiteral("やり直し"), {});
    // While the teacher types, Ctrl+Z takes the typing back, before the cell editor's own undo.
    connect(&edits, &EditHistory::canUndoChanged, undoAction, &QAction::setEnabled);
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
}

void EditingCommands::undo()
{
    edits.undo();
}

void EditingCommands::redo()
{
    edits.redo();
}

void EditingCommands::cutCells()
{
    edits.recordPageChange(QStringLiteral("切り取り"),
                           [this] { GridClipboard::cut(pages.visibleGrid()); });
}

void EditingCommands::copyCells()
{
    GridClipboard::copy(pages.visibleGrid());
}

// Nothing lands below the page's last row; the teacher is told how many lines did not fit.
void EditingCommands::pasteCells()
{
    qsizetype leftOut = 0;
    edits.recordPageChange(QStringLiteral("貼り付け"), [this, &leftOut] {
        leftOut = GridClipboard::paste(pages.visibleGrid());
    });
    if (leftOut > 0)
        dialogs.message(
            QStringLiteral("%1 行は 50 行目より後なので貼り付けませんでした。").arg(leftOut));
}

void EditingCommands::deleteCells()
{
    edits.recordPageChange(QStringLiteral("削除"),
                           [this] { GridClipboard::clear(pages.visibleGrid()); });
}

// The check mark and the pressed button follow the page view's state, whichever way the action
// was triggered.
void EditingCommands::toggleTitleFixing()
{
    pages.toggleTitle();
}

// The dialog opens next to the roster grid's first ordinary cell, right of the number and name
// columns and below the titles.
void EditingCommands::fillNumbers()
{
    const StringGrid& grid = pages.grid();
    const QRect cell = grid.visualRect(grid.model()->index(1, 2));
    const QPoint topLeft = grid.viewport()->mapToGlobal(cell.topLeft());
    bool continuous = numberingContinuous;
    NumberingRules::NumberRuns runs;
    if (!dialogs.askNumberRuns(topLeft, continuous, runs))
        return;
    numberingContinuous = continuous;
    writeNumbers(runs.firstStart, runs.firstEnd, runs.secondStart, runs.secondEnd,
                 numberingContinuous);
}

void EditingCommands::writeNumbers(int firstStart, int firstEnd, int secondStart, int secondEnd,
                                   bool continuous)
{
    edits.recordPageChange(QStringLiteral("自動番号入力"), [&] {
        StringGrid& grid = pages.visibleGrid();
        for (const NumberingRules::NumberCell& cell : NumberingRules::fillNumbersPlan(
                 {firstStart, firstEnd, secondStart, secondEnd}, continuous))
            grid.setCell(NumberColumn, cell.row, cell.text);
    });
}
