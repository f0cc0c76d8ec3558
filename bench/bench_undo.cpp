// What undo keeps after 1,000 one-cell edits made as the teacher makes them: a number typed into
// a value cell of the main window's roster grid and Enter pressed, cell after cell down the five
// value columns of a page of 40 students, five times over. Measured as the growth of the heap in
// use over the edits, against a bare QUndoStack of 1,000 per-cell commands, each holding the
// page, row and column and the cell's old and new text, whose redo sets the cell in a plain table
// of the page's texts, in the same run. The window is driven through its keys and commands
// alone; after the measurement, the edits are checked to have landed and to be taken back one
// by one.
#include "ratio.h"
#include "rosterwindow.h"

#include "core/workbook/RosterLayout.h"
#include "ui/shell/Application.h"

#include <QAction>
#include <QApplication>
#include <QUndoStack>

#include <malloc.h>

#include <memory>

namespace {

constexpr int edits = 1000;
constexpr int rounds = edits / (RosterWindow::students * ValueCount);
static_assert(rounds * RosterWindow::students * ValueCount == edits);

// What each edit of a round types: a number that no cell held before.
QString typedIn(int round)
{
    return QString::number(10 + round);
}

// The bytes the heap has handed out and not had back, in every arena and mapped apart.
qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

// What was only put off (a repaint, an object deleted later) is done before the heap is read.
qint64 settledHeap()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return heapInUse();
}

double windowGrowth = -1;   // KiB
double baselineGrowth = -1; // KiB

void repeat(int times, Qt::Key key)
{
    for (int i = 0; i < times; ++i)
        RosterWindow::press(key);
}

// From any cell of the roster grid to the first student's first value: the moves stop at the
// grid's edges, and the total column cannot be entered.
void goToFirstValue()
{
    repeat(RosterRows, Qt::Key_Up);
    RosterWindow::press(Qt::Key_End);
    repeat(RosterColumns - 1 - valueColumn(1), Qt::Key_Left);
}

// Down each value column, a number typed and Enter pressed in every student's cell, then back up
// and on to the next value column; at last back to the first.
void typeRound(int round)
{
    for (int k = 1; k <= ValueCount; ++k) {
        for (int student = 0; student < RosterWindow::students; ++student) {
            RosterWindow::type(typedIn(round));
            RosterWindow::press(Qt::Key_Return);
            QApplication::processEvents();
        }
        repeat(RosterWindow::students, Qt::Key_Up);
        if (k < ValueCount)
            repeat(valueColumn(k + 1) - valueColumn(k), Qt::Key_Right);
    }
    repeat(valueColumn(ValueCount) - valueColumn(1), Qt::Key_Left);
}

// Whether every value of the page holds `value` (by student: original(student, k) where null).
template <typename Expected> bool valuesAre(RosterWindow& window, Expected expected)
{
    // Leaving the page for the text page keeps what was typed in the document.
    RosterWindow::press(Qt::Key_PageUp, Qt::ControlModifier);
    const Workbook& workbook = window.main().document().workbook();
    bool all = true;
    for (int student = 0; student < RosterWindow::students; ++student) {
        for (int k = 1; k <= ValueCount; ++k)
            all = all && workbook.students[0][student].values[k] == expected(student, k);
    }
    RosterWindow::press(Qt::Key_PageDown, Qt::ControlModifier);
    return all;
}

// Every edit one step: 999 taken back leave one, the 1,000th none, and the page is as opened.
bool eachEditTakenBack(RosterWindow& window)
{
    QAction& undo = window.command("undo");
    for (int step = 0; step < edits; ++step) {
        if (!undo.isEnabled())
            return false;
        undo.trigger();
    }
    return !undo.isEnabled() && valuesAre(window, [](int student, int k) {
        return k == 1 ? RosterWindow::firstValueOf(student) : NoNumber;
    });
}

void teacherEdits(benchmark::State& state)
{
    for (auto _ : state) {
        RosterWindow window;
        if (!window.isOpen()) {
            state.SkipWithError("the window did not open");
            return;
        }
        goToFirstValue();
        // The editor is made and its digits drawn once, before the measurement.
        RosterWindow::type(typedIn(0));
        RosterWindow::press(Qt::Key_Escape);
        if (window.command("undo").isEnabled()) {
            state.SkipWithError("a step was recorded before the edits");
            return;
        }

        const qint64 before = settledHeap();
        for (int round = 0; round < rounds; ++round)
            typeRound(round);
        const qint64 after = settledHeap();

        state.PauseTiming();
        const bool landed = valuesAre(window, [](int, int) { return typedIn(rounds - 1).toInt(); });
        if (!landed || !eachEditTakenBack(window) || !window.told().isEmpty()) {
            state.SkipWithError(landed ? "the edits were not one step each"
                                       : "the edits did not land in their cells");
            return;
        }
        windowGrowth = double(after - before) / 1024;
        state.ResumeTiming();
    }
}

using PageTexts = QList<QStringList>;
using WorkbookTexts = QList<PageTexts>;

// One cell's edit, as little as undo needs of it.
class CellEdit : public QUndoCommand
{
public:
    CellEdit(WorkbookTexts& pages, int page, int row, int col, QString oldText, QString newText)
        : pages(pages), page(page), row(row), col(col), oldText(std::move(oldText)),
          newText(std::move(newText))
    {}
    void undo() override { pages[page][row][col] = oldText; }
    void redo() override { pages[page][row][col] = newText; }

private:
    WorkbookTexts& pages;
    int page;
    int row;
    int col;
    QString oldText;
    QString newText;
};

// The page's texts as the grid shows them on opening.
PageTexts openedPage()
{
    PageTexts cells(RosterRows + 1, QStringList(RosterColumns));
    for (int student = 0; student < RosterWindow::students; ++student) {
        QStringList& row = cells[student + 1];
        row[NumberColumn] = QString::number(student + 1);
        row[NameColumn] = QStringLiteral("生徒%1").arg(student + 1);
        row[valueColumn(1)] = QString::number(RosterWindow::firstValueOf(student));
        row[weightColumn(1)] = QStringLiteral("0.5");
    }
    return cells;
}

void perCellCommands(benchmark::State& state)
{
    for (auto _ : state) {
        WorkbookTexts pages{openedPage()};
        const PageTexts& cells = pages[0];
        const qint64 before = heapInUse();
        auto steps = std::make_unique<QUndoStack>();
        for (int round = 0; round < rounds; ++round) {
            for (int k = 1; k <= ValueCount; ++k) {
                for (int row = 1; row <= RosterWindow::students; ++row) {
                    const int col = valueColumn(k);
                    steps->push(new CellEdit(pages, 0, row, col, cells[row][col], typedIn(round)));
                }
            }
        }
        const qint64 after = heapInUse();
        baselineGrowth = double(after - before) / 1024;
        if (steps->count() != edits)
            state.SkipWithError("not one command per edit");
    }
}

} // namespace

BENCHMARK(teacherEdits)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(perCellCommands)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Memory::keepLargeBlocks();
    quietDiagnostics();
    QApplication application(argc, argv);
    prepareApplication(application);
    return runAndReport(argc, argv, [](const RatioReporter&) {
        reportFigure("Undo memory after 1,000 one-cell edits", windowGrowth, baselineGrowth, "KiB",
                     2.0);
    });
}
