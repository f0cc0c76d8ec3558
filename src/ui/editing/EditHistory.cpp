/*
 * Turns changes already made into steps on a QUndoStack and plays them back. Cell steps come from
 * comparing the shown cells before and after a command, or between the typingStarted and
 * typingFinished signals. Undo and redo first finish any typing, then bring the step's page to the
 * screen, and only then run the step with replaying set, so that typing signals sent meanwhile
 * record nothing.
 */
#include "ui/editing/EditHistory.h"

#include "ui/workbook/PageView.h"

#include <QScopedValueRollback>
#include <QUndoCommand>

namespace {

// A step on one page, which is on screen when the step is undone or redone. The step was made
// on screen, so the first redo, which the stack runs when the step is pushed, has nothing to do.
class PageStep : public QUndoCommand
{
public:
    PageStep(const QString& caption, int page) : QUndoCommand(caption), page(page) {}

    int pageOfStep() const { return page; }
    void redo() final
    {
        if (done)
            redoAgain();
        done = true;
    }

protected:
    virtual void redoAgain() = 0;

private:
    const int page;
    bool done = false;
};

// The cells of one page that a change changed, before and after.
class PageCellsStep : public PageStep
{
public:
    PageCellsStep(const QString& caption, PageView& pages, int page, CellChanges changes)
        : PageStep(caption, page), pages(pages), changes(std::move(changes))
    {}

    // Writes to whatever page is on screen, so bringStepPage must have shown the step's page
    // before the stack runs this.
    void undo() override
    {
        pages.restoreShownCells(
            [this](const CellChanges::CellWriter& write) { changes.writeBefore(write); });
    }

private:
    void redoAgain() override
    {
        pages.restoreShownCells(
            [this](const CellChanges::CellWriter& write) { changes.writeAfter(write); });
    }

    PageView& pages;
    const CellChanges changes;
};

// A change kept outside the cells (a student's absent mark), taken back and made again by the
// functions given.
class PageActionStep : public PageStep
{
public:
    PageActionStep(const QString& caption, int page, std::function<void()> takeBack,
                   std::function<void()> makeAgain)
        : PageStep(caption, page), takeBack(std::move(takeBack)), makeAgain(std::move(makeAgain))
    {}

    void undo() override { takeBack(); }

private:
    void redoAgain() override { makeAgain(); }

    const std::function<void()> takeBack;
    const std::function<void()> makeAgain;
};

// The whole workbook before and after, with the page shown at each moment.
class WorkbookStep : public QUndoCommand
{
public:
    // The state after the change is copied from the live workbook here, so the step has to be
    // built once the change is in place.
    WorkbookStep(const QString& caption, PageView& pages, Workbook& workbook, Workbook before,
                 int pageBefore, int pageAfter, std::function<void()> takeBack,
                 std::function<void()> makeAgain)
        : QUndoCommand(caption), pages(pages), workbook(workbook), before(std::move(before)),
          after(workbook), pageBefore(pageBefore), pageAfter(pageAfter),
          takeBack(std::move(takeBack)), makeAgain(std::move(makeAgain))
    {}

    void undo() override
    {
        // The functions are optional, and calling an empty std::function would throw.
        if (takeBack)
            takeBack();
        show(before, pageBefore);
    }
    void redo() override
    {
        if (done) {
            if (makeAgain)
                makeAgain();
            show(after, pageAfter);
        }
        done = true;
    }

private:
    void show(const Workbook& state, int page)
    {
        // Typing ends while the workbook it belongs to is still in place; the tabs are rebuilt
        // from the new state before a page is chosen among them.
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
    const std::function<void()> takeBack;
    const std::function<void()> makeAgain;
    bool done = false;
};

} // namespace

EditHistory::EditHistory(PageView& pages, Workbook& workbook, QObject* parent)
    : QObject(parent), pages(pages), workbook(workbook)
{
    connect(&pages, &PageView::typingStarted, this, &EditHistory::typingStarted);
    connect(&pages, &PageView::typingFinished, this, &EditHistory::typingFinished);
    // The stack's own value is ignored: canUndo() also counts typing in progress, which the stack
    // knows nothing of.
    connect(&steps, &QUndoStack::canUndoChanged, this, [this] { emit canUndoChanged(canUndo()); });
}

void EditHistory::recordPageChange(const QString& caption, const std::function<void()>& change)
{
    // Typing is finished before the cells are read, so the typed text falls into its own step and
    // not into this one.
    pages.finishTyping();
    const int page = pages.currentPage();
    const QList<QStringList> before = pages.shownCells();
    change();
    CellChanges changes = CellChanges::between(before, pages.shownCells());
    // An empty step would give an undo that does nothing, and pushing it would discard the steps
    // waiting to be redone.
    if (!changes.isEmpty())
        steps.push(new PageCellsStep(caption, pages, page, std::move(changes)));
}

void EditHistory::recordPageAction(const QString& caption, std::function<void()> takeBack,
                                   std::function<void()> makeAgain)
{
    steps.push(new PageActionStep(caption, pages.currentPage(), std::move(takeBack),
                                  std::move(makeAgain)));
}

void EditHistory::recordWorkbookChange(const QString& caption, const Workbook& before,
                                       int pageBefore, int pageAfter,
                                       std::function<void()> takeBack,
                                       std::function<void()> makeAgain)
{
    // An unchanged workbook records nothing, and the two functions are then dropped unused.
    if (before != workbook)
        steps.push(new WorkbookStep(caption, pages, workbook, before, pageBefore, pageAfter,
                                    std::move(takeBack), std::move(makeAgain)));
}

bool EditHistory::undo()
{
    pages.finishTyping();
    // index() counts the steps now done: with 3 done, undo takes command 2 and redo would take
    // command 3. Finishing the typing may have just pushed a step, and that is then the one taken
    // back.
    if (!steps.canUndo() || !bringStepPage(steps.index() - 1))
        return false;
    const QScopedValueRollback guard(replaying, true);
    steps.undo();
    return true;
}

bool EditHistory::redo()
{
    pages.finishTyping();
    // Typing that changed a cell has by now become a new step, which removes those waiting to be
    // redone, so this returns false.
    if (!steps.canRedo() || !bringStepPage(steps.index()))
        return false;
    const QScopedValueRollback guard(replaying, true);
    steps.redo();
    return true;
}

void EditHistory::clear()
{
    // Typing in progress is forgotten, not recorded. The signal is sent by hand below because a
    // stack that was already empty reports no change, though typing alone had made undo possible.
    typing = false;
    beforeTyping.clear();
    steps.clear();
    emit canUndoChanged(canUndo());
}

// Leaving the page shown stores it first, which a cell that does not convert refuses.
bool EditHistory::bringStepPage(int stepIndex)
{
    // A workbook step is no PageStep, so the cast gives null: such a step shows its own page.
    const auto* step = dynamic_cast<const PageStep*>(steps.command(stepIndex));
    if (!step || step->pageOfStep() == pages.currentPage())
        return true;
    // On failure the step stays where it is in the stack and can be tried again.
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
    // The page is remembered now, so the step belongs to the page where typing began.
    typingPage = pages.currentPage();
    beforeTyping = pages.shownCells();
    emit canUndoChanged(canUndo());
}

void EditHistory::typingFinished()
{
    if (!typing || replaying)
        return;
    typing = false;
    CellChanges changes = CellChanges::between(beforeTyping, pages.shownCells());
    // Typing that leaves the cells as they were adds no step; undo may then become unavailable
    // again, which the signal below reports.
    if (!changes.isEmpty())
        steps.push(
            new PageCellsStep(QStringLiteral("入力"), pages, typingPage, std::move(changes)));
    beforeTyping.clear();
    emit canUndoChanged(canUndo());
}
