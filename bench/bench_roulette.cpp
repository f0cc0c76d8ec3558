// The wall time of one whole roulette (30 painted steps with their beeps and pauses, then the
// drawn number) in a real full-screen board, against the 3033 ms its pauses add up to; and the
// same with the call recorded as the program records it, in a database on disk. Needs a
// display: run it by hand, for example under Xvfb :8 -screen 0 1920x1080x24 with a window
// manager, as DISPLAY=:8 bench_roulette.
#include "ratio.h"

#include "core/history/Attendance.h"
#include "core/history/RecordDatabase.h"
#include "core/system/Fonts.h"
#include "ui/nomination/BoardWindow.h"
#include "ui/shell/DesktopDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>
#include <numeric>

using namespace Nomination;

namespace {

BoardWindow* board = nullptr;
const int allPauses =
    std::accumulate(BoardWindow::spinDelays.begin(), BoardWindow::spinDelays.end(), 0);
double rouletteMilliseconds = 0;
double recordedMilliseconds = 0;
QString databasePath;
double pausesMilliseconds = 0;

double averageMilliseconds(qint64 nanoseconds, benchmark::IterationCount iterations)
{
    return double(nanoseconds) / 1e6 / double(iterations);
}

// One roulette per iteration on the board: the average time of one, in milliseconds.
double timedDraws(benchmark::State& state)
{
    QElapsedTimer clock;
    qint64 spent = 0;
    for (auto _ : state) {
        clock.start();
        board->drawNext();
        spent += clock.nsecsElapsed();
    }
    return averageMilliseconds(spent, state.iterations());
}

void roulette(benchmark::State& state)
{
    rouletteMilliseconds = timedDraws(state);
}

void rouletteRecorded(benchmark::State& state)
{
    Record::RecordDatabase database(databasePath);
    Record::Draw draw{{QStringLiteral("/home/sensei/2024年度.dat"), QStringLiteral("1組")}, {}, 0};
    for (qint32 number = 1; number <= 40; ++number)
        draw.shares.append({{number, QStringLiteral("生徒%1").arg(number)}, 10});
    if (!database.beginDraw(draw)) {
        state.SkipWithError("the draw was not recorded");
        return;
    }
    const QMetaObject::Connection recording =
        QObject::connect(board, &BoardWindow::numberDrawn, [&](qint32 number) {
            database.recordCall(draw, Record::studentDrawn(draw.shares, number));
        });
    recordedMilliseconds = timedDraws(state);
    QObject::disconnect(recording);
}

// The same pauses without painting or beeping: what the wait itself costs.
void pausesAlone(benchmark::State& state)
{
    QElapsedTimer clock;
    qint64 spent = 0;
    for (auto _ : state) {
        clock.start();
        for (const int delay : BoardWindow::spinDelays)
            DesktopDialogs::holdInputUntil(QDeadlineTimer(delay, Qt::PreciseTimer));
        spent += clock.nsecsElapsed();
    }
    pausesMilliseconds = averageMilliseconds(spent, state.iterations());
}

bool waitUntilExposed(QWidget& widget)
{
    QElapsedTimer waited;
    waited.start();
    while (!(widget.windowHandle() && widget.windowHandle()->isExposed())) {
        if (waited.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

} // namespace

BENCHMARK(roulette)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(rouletteRecorded)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(pausesAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    Fonts::installSubstitutions();
    // A class's worth of tickets with two-digit numbers, the common case.
    TicketList tickets;
    tickets.assign(501, 0);
    for (qsizetype i = 1; i < tickets.size(); ++i)
        tickets[i] = qint32(i % 40 + 1);
    BoardFont font = BoardFont::defaults();
    QColor color = Qt::white;
    DesktopDialogs dialogs(nullptr);
    BoardWindow theBoard(dialogs, tickets, {}, font, color);
    board = &theBoard;
    theBoard.show();
    if (!waitUntilExposed(theBoard)) {
        std::fprintf(stderr, "the board was never shown: is there a display?\n");
        return 1;
    }

    QTemporaryDir folder(QCoreApplication::applicationDirPath() +
                         QStringLiteral("/history-XXXXXX"));
    databasePath = folder.filePath(Record::databaseFileName);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportFigure("One roulette against its pauses", rouletteMilliseconds, allPauses, "ms", 1.02);
    reportFigure("One roulette with its call recorded", recordedMilliseconds, allPauses, "ms",
                 1.02);
    std::printf("The pauses alone: %.1f ms\n", pausesMilliseconds);
    return 0;
}
