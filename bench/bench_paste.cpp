// Ctrl+V of 100,000 lines of 13 cells onto a roster page whose title is released (51 rows, no
// fixed rows or columns), as the teacher pastes from a spreadsheet: the main window's paste
// command, with the undo step it records and the message that tells how many lines did not fit.
// Against what any paste that can be taken back must do: take the clipboard's text, count its
// lines, set the page's cells directly in a model and keep the cells it replaced and those it
// set in one undo command, in the same run. Only the lines that land are read. The bare paste
// without its undo command is timed too, for the reader.
#include "ratio.h"
#include "rosterwindow.h"

#include "core/editing/ClipboardText.h"
#include "ui/shell/Application.h"
#include "ui/widgets/StringGrid.h"
#include "ui/widgets/StringGridModel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QUndoStack>

#include <algorithm>
#include <memory>

namespace {

constexpr int lines = 100000;
constexpr int cols = 13;
constexpr int pageRows = 51;

// A roster's row: number, name, total, then values and weights.
ClipboardText::CellBlock sampleRows()
{
    ClipboardText::CellBlock rows;
    rows.reserve(lines);
    for (int line = 0; line < lines; ++line) {
        QStringList cells{QString::number(line % 50 + 1), QStringLiteral("山田　太郎"),
                          QStringLiteral("12.5")};
        for (int col = cells.size(); col < cols; ++col)
            cells.append(QString::number((line + col) % 10));
        rows.append(cells);
    }
    return rows;
}

const ClipboardText::CellBlock& rows()
{
    static const ClipboardText::CellBlock block = sampleRows();
    return block;
}

// The cell the focused grid shows at the page's last row and column.
QString lastCellShown()
{
    const auto* view = qobject_cast<const QAbstractItemView*>(QApplication::focusWidget());
    if (!view || !view->model())
        return {};
    return view->model()->index(pageRows - 1, cols - 1).data().toString();
}

// Each paste lands on the page as it was opened: the step is taken back between pastes, untimed.
// Pasting the same cells again would change nothing, and a paste that changes nothing records
// no step.
void ctrlV(benchmark::State& state)
{
    RosterWindow window;
    if (!window.isOpen()) {
        state.SkipWithError("the window did not open");
        return;
    }
    window.command("toggleTitleFixing").trigger();
    RosterWindow::press(Qt::Key_Home, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(ClipboardText::format(rows()));
    QAction& undo = window.command("undo");
    const QString toldLeftOut = QString::number(lines - pageRows);
    for (auto _ : state) {
        window.command("paste").trigger();

        state.PauseTiming();
        if (!undo.isEnabled() || window.told().size() != 1 ||
            !window.told().front().startsWith(toldLeftOut) ||
            lastCellShown() != rows()[pageRows - 1].back()) {
            state.SkipWithError("the paste did not fill the page, tell what did not fit and "
                                "record its step");
            return;
        }
        undo.trigger();
        QApplication::processEvents();
        if (undo.isEnabled() || lastCellShown() == rows()[pageRows - 1].back()) {
            state.SkipWithError("the paste was not taken back");
            return;
        }
        window.clearTold();
        state.ResumeTiming();
    }
}

std::unique_ptr<StringGrid> plainGrid()
{
    auto grid = std::make_unique<StringGrid>();
    grid->setColCount(cols);
    grid->setRowCount(pageRows);
    grid->setFixedCols(0);
    grid->setFixedRows(0);
    return grid;
}

// The cells a paste replaced and those it set: undoing and redoing it puts one or the other back.
class CellsReplaced : public QUndoCommand
{
public:
    CellsReplaced(StringGridModel& model, QList<QStringList> before, QList<QStringList> after)
        : model(model), before(std::move(before)), after(std::move(after))
    {}
    void undo() override { set(before); }
    void redo() override { set(after); }

private:
    void set(const QList<QStringList>& cells)
    {
        for (int row = 0; row < cells.size(); ++row) {
            for (int col = 0; col < cols; ++col)
                model.setCell(col, row, cells[row][col]);
        }
    }

    StringGridModel& model;
    QList<QStringList> before;
    QList<QStringList> after;
};

// withUndo: the replaced cells and the new ones kept in a command on an undo stack, which sets
// the new ones as it is pushed.
void setCellsInModel(benchmark::State& state, bool withUndo)
{
    const ClipboardText::CellBlock& block = rows();
    QGuiApplication::clipboard()->setText(ClipboardText::format(rows()));
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = plainGrid();
        auto* model = new StringGridModel(grid.get());
        model->resize(cols, pageRows);
        grid->setModel(model);
        auto stack = std::make_unique<QUndoStack>();
        state.ResumeTiming();

        const QString text = QGuiApplication::clipboard()->text();
        benchmark::DoNotOptimize(std::count(text.cbegin(), text.cend(), u'\n'));
        if (withUndo) {
            QList<QStringList> before(pageRows);
            for (int row = 0; row < pageRows; ++row) {
                for (int col = 0; col < cols; ++col)
                    before[row].append(grid->cell(col, row));
            }
            stack->push(new CellsReplaced(*model, std::move(before), block.first(pageRows)));
        } else {
            for (int row = 0; row < pageRows; ++row) {
                const QStringList& cells = block[row];
                for (int col = 0; col < cols; ++col)
                    model->setCell(col, row, cells[col]);
            }
        }

        state.PauseTiming();
        if (grid->cell(cols - 1, pageRows - 1) != block[pageRows - 1].back())
            state.SkipWithError("the cells were not set");
        stack.reset();
        grid.reset();
        state.ResumeTiming();
    }
}

void setCellsWithUndoCommand(benchmark::State& state)
{
    setCellsInModel(state, true);
}

void setCellsBare(benchmark::State& state)
{
    setCellsInModel(state, false);
}

} // namespace

BENCHMARK(ctrlV)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(setCellsWithUndoCommand)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(setCellsBare)->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Memory::keepLargeBlocks();
    quietDiagnostics();
    QApplication application(argc, argv);
    prepareApplication(application);
    return runAndReport(argc, argv, [](const RatioReporter& times) {
        std::printf("\nThe baseline, %.2f ms, without its undo command: %.2f ms\n",
                    times.time("setCellsWithUndoCommand"), times.time("setCellsBare"));
        reportFigure("Ctrl+V of 100,000 lines of 13 cells onto a page, with its undo step",
                     times.time("ctrlV"), times.time("setCellsWithUndoCommand"), "ms", 2.0);
    });
}
