#include "ui/editing/EditHistory.h"

#include "ui/workbook/PageView.h"

#include <QScopedValueRollback>
#include <QUndoCommand>

namespace {

// The cells of one page before and after a step. The step was made on screen, so the first
// redo, which the stack runs when the step is pushed, has nothing to do.
class PageCellsStep : public QUndoCommand
{
public:
    PageCellsStep(const QString& caption, PageView& pages, int page, QList<QStringList> before,
                  QList<QStringList> after)
        : QUndoCommand(caption), pages(pages), page(page), before(std::move(before)),
          after(std::move(after))
    {}

    int pageOfStep() const { return page; }
    void undo() override { pages.restoreShownCells(before); }
    void redo() override
    {
        if (done)
            pages.restoreShownCells(after);
        done = true;
    }

private:
    PageView& pages;
    const int page;
    const QList<QStringList> before;
    const QList<QStringList> after;
    bool done = false;
};

// The whole workbook before and after, with the page shown at each moment.
class WorkbookStep : public QUndoCommand
{
public:
    WorkbookStep(const QString& caption, PageView& pages, Workbook& workbook, Workbook before,
                 int pageBefore, int pageAfter)
        : QUndoCommand(caption), pages(pages), workbook(workbook), before(std::move(before)),
          after(workbook), pageBefore(pageBefore), pageAfter(pageAfter)
    {}

    void undo() override { show(before, pageBefore); }
    void redo() override
    {
        if (done)
            show(after, pageAfter);
        done = true;
    }

private:
    void show(const Workbook& state, int page)
    {
        pages.finishTyping();
        workbook = state;
        pages.rebuildTabs();
        pages.showPage(page);
    }

    PageView& pages;
    Workbook& workbook;
    const Workbook before;
    const Workbook after;
    const int pageBefore;
    const int pageAfter;
    bool done = false;
};

} // namespace

EditHistory::EditHistory(PageView& pages, Workbook& workbook, QObject* parent)
    : QObject(parent), pages(pages), workbook(workbook)
{
    connect(&pages, &PageView::typingStarted, this, &EditHistory::typingStarted);
    connect(&pages, &PageView::typingFinished, this, &EditHistory::typingFinished);
    connect(&steps, &QUndoStack::canUndoChanged, this, [this] { emit canUndoChanged(canUndo()); });
}

void EditHistory::recordPageChange(const QString& caption, const std::function<void()>& change)
{
    pages.finishTyping();
    const int page = pages.currentPage();
    QList<QStringList> before = pages.shownCells();
    change();
    QList<QStringList> after = pages.shownCells();
    if (after != before)
        steps.push(new PageCellsStep(caption, pages, page, std::move(before), std::move(after)));
}

void EditHistory::recordWorkbookChange(const QString& caption, const Workbook& before,
                                       int pageBefore, int pageAfter)
{
    if (before != workbook)
        steps.push(new WorkbookStep(caption, pages, workbook, before, pageBefore, pageAfter));
}

bool EditHistory::undo()
{
    pages.finishTyping();
    if (!steps.canUndo() || !bringStepPage(steps.index() - 1))
        return false;
    const QScopedValueRollback guard(replaying, true);
    steps.undo();
    return true;
}

bool EditHistory::redo()
{
    pages.finishTyping();
    if (!steps.canRedo() || !bringStepPage(steps.index()))
        return false;
    const QScopedValueRollback guard(replaying, true);
    steps.redo();
    return true;
}

void EditHistory::clear()
{
    typing = false;
    beforeTyping.clear();
    steps.clear();
    emit canUndoChanged(canUndo());
}

// Leaving the page shown stores it first, which a cell that does not convert refuses.
bool EditHistory::bringStepPage(int stepIndex)
{
    const auto* step = dynamic_cast<const PageCellsStep*>(steps.command(stepIndex));
    if (!step || step->pageOfStep() == pages.currentPage())
        return true;
    if (!pages.storePage())
        return false;
    pages.showPage(step->pageOfStep());
    return pages.currentPage() == step->pageOfStep();
}

void EditHistory::typingStarted()
{
    if (replaying)
        return;
    typing = true;
    typingPage = pages.currentPage();
    beforeTyping = pages.shownCells();
    emit canUndoChanged(canUndo());
}

void EditHistory::typingFinished()
{
    if (!typing || replaying)
        return;
    typing = false;
    QList<QStringList> after = pages.shownCells();
    if (after != beforeTyping)
        steps.push(new PageCellsStep(QStringLiteral("入力"), pages, typingPage,
                                     std::move(beforeTyping), std::move(after)));
    beforeTyping.clear();
    emit canUndoChanged(canUndo());
}
