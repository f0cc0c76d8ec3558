// GridClipboard::paste of 100,000 lines of 13 cells onto a page of the plain grid (51 rows, no
// fixed rows or columns) against what any paste must do: take the clipboard's text, count its lines
// and set the page's cells directly in the model, in the same run. Only the lines that land are
// read.
#include "ratio.h"

#include "core/editing/ClipboardText.h"
#include "ui/editing/GridClipboard.h"
#include "ui/widgets/StringGrid.h"
#include "ui/widgets/StringGridModel.h"

#include <QApplication>
#include <QClipboard>

#include <algorithm>
#include <memory>

namespace {

constexpr int lines = 100000;
constexpr int cols = 13;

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

constexpr int pageRows = 51;

std::unique_ptr<StringGrid> plainGrid()
{
    auto grid = std::make_unique<StringGrid>();
    grid->setColCount(cols);
    grid->setRowCount(pageRows);
    grid->setFixedCols(0);
    grid->setFixedRows(0);
    return grid;
}

void gridPaste(benchmark::State& state)
{
    QGuiApplication::clipboard()->setText(ClipboardText::format(rows()));
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = plainGrid();
        state.ResumeTiming();

        const qsizetype leftOut = GridClipboard::paste(*grid);

        state.PauseTiming();
        if (leftOut != lines - pageRows || grid->rowCount() != pageRows ||
            grid->cell(cols - 1, pageRows - 1) != rows()[pageRows - 1].back())
            state.SkipWithError("the paste did not fill the page");
        grid.reset();
        state.ResumeTiming();
    }
}

void setCellsInModel(benchmark::State& state)
{
    const ClipboardText::CellBlock& block = rows();
    QGuiApplication::clipboard()->setText(ClipboardText::format(rows()));
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = plainGrid();
        auto* model = qobject_cast<StringGridModel*>(grid->model());
        state.ResumeTiming();

        const QString text = QGuiApplication::clipboard()->text();
        benchmark::DoNotOptimize(std::count(text.cbegin(), text.cend(), u'\n'));
        for (int row = 0; row < pageRows; ++row) {
            const QStringList& cells = block[row];
            for (int col = 0; col < cols; ++col)
                model->setCell(col, row, cells[col]);
        }

        state.PauseTiming();
        if (grid->cell(cols - 1, pageRows - 1) != block[pageRows - 1].back())
            state.SkipWithError("the cells were not set");
        grid.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(gridPaste)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(setCellsInModel)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return runWithRatio(argc, argv, "gridPaste", "setCellsInModel",
                        "GridClipboard::paste, 100,000 lines of 13 cells onto a page", 2.0);
}
