// F10 to the board's first painted frame: a class's tickets dealt and the board opened over the
// whole screen with its start hint, until the hint has been painted; against a bare full-screen
// window holding a label with the same hint in the same face, its size fitted from one
// measurement. The record of the class hour is left out: it is no part of the board.
//
// Each opening runs in a process of its own, as the teacher meets it: the face is loaded and a
// window has been painted before, but no font at the board's sizes has been built yet. The two
// kinds take turns and their medians are compared. Needs a display the size of a real screen:
// run it under Xvfb, for example Xvfb :3 -screen 0 1920x1080x24 and DISPLAY=:3 bench_board.
#include "ratio.h"

#include "core/nomination/TicketList.h"
#include "core/settings/BoardFont.h"
#include "core/system/Fonts.h"
#include "ui/nomination/BoardWindow.h"
#include "ui/shell/DesktopDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

using namespace Nomination;

namespace {

const char* selfPath = nullptr;
const QString hint = QStringLiteral("スタートは、[F10]\n\n終了は、[F5]です。");
const QString hintLine = QStringLiteral("終了は、[F5]です。");

// Notes the first paint of a widget.
class FirstPaint : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Until the widget has painted, and the paint has gone to the screen.
bool waitForPaint(const FirstPaint& paint)
{
    QElapsedTimer waited;
    waited.start();
    while (!paint.painted) {
        if (waited.elapsed() > 10000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QApplication::processEvents();
    return true;
}

// What both kinds do before the clock starts: the platform, the face and its glyphs at the size
// of the program's windows, in a window painted once.
bool warmUp(const QFont& face)
{
    QLabel label(hint);
    QFont small = face;
    small.setPointSize(24);
    label.setFont(small);
    FirstPaint paint;
    label.installEventFilter(&paint);
    label.show();
    return waitForPaint(paint);
}

// Forty students with totals of 1 to 5 points, as the grid shows them.
QString classCell(int col, int row)
{
    if (row > 40)
        return {};
    return col == NumberColumn ? QString::number(row) : QString::number(row % 5 + 1);
}

qint64 openBoard()
{
    BoardFont font = BoardFont::defaults();
    QColor color = Qt::white;
    if (!warmUp(font.font))
        return -1;
    QElapsedTimer clock;
    clock.start();
    TicketList tickets;
    if (buildTickets(classCell, tickets) != BuildOutcome::Built)
        return -1;
    DesktopDialogs dialogs(nullptr);
    BoardWindow board(dialogs, tickets, {}, font, color);
    FirstPaint paint;
    board.findChild<QLabel*>(QStringLiteral("textLabel"))->installEventFilter(&paint);
    board.show();
    if (!waitForPaint(paint))
        return -1;
    return clock.nsecsElapsed();
}

qint64 openBareWindow()
{
    const BoardFont font = BoardFont::defaults();
    if (!warmUp(font.font))
        return -1;
    QElapsedTimer clock;
    clock.start();
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    QDialog window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    auto* label = new QLabel(hint, &window);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    // One measurement at the screen's height, scaled to the width.
    QFont fitted = font.font;
    fitted.setPixelSize(area.height());
    const int width = QFontMetrics(fitted).horizontalAdvance(hintLine);
    const double pixels = double(area.height()) * (area.width() - 1) / std::max(1, width);
    fitted.setPointSize(std::max(1, int(pixels * 72.0 / screen->logicalDotsPerInch())));
    label->setFont(fitted);
    QPalette colours = window.palette();
    colours.setColor(QPalette::Window, Qt::white);
    window.setPalette(colours);
    window.setAutoFillBackground(true);
    window.setGeometry(area);
    label->setGeometry(0, 0, area.width(), area.height());
    FirstPaint paint;
    label->installEventFilter(&paint);
    window.setWindowState(Qt::WindowFullScreen);
    window.show();
    if (!waitForPaint(paint))
        return -1;
    return clock.nsecsElapsed();
}

int runChild(int argc, char** argv, bool board)
{
    QApplication application(argc, argv);
    Fonts::installSubstitutions();
    const qint64 took = board ? openBoard() : openBareWindow();
    if (took < 0)
        return 1;
    std::printf("%lld\n", static_cast<long long>(took));
    std::fflush(stdout);
    return 0;
}

std::vector<double> boardTimes;
std::vector<double> bareTimes;

// Milliseconds the child took, or -1 when it failed.
double openInChild(const char* kind)
{
    QProcess child;
    child.start(QString::fromLocal8Bit(selfPath), {QString::fromLatin1(kind)});
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        return -1;
    bool ok = false;
    const qint64 took = child.readAllStandardOutput().trimmed().toLongLong(&ok);
    return ok ? double(took) / 1e6 : -1;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The two kinds take turns, so that a neighbour that slows the machine for a while slows both.
void openings(benchmark::State& state)
{
    for (auto _ : state) {
        const double board = openInChild("--child-board");
        const double bare = openInChild("--child-bare");
        if (board < 0 || bare < 0) {
            state.SkipWithError("a child process failed: is there a display?");
            return;
        }
        boardTimes.push_back(board);
        bareTimes.push_back(bare);
    }
}

} // namespace

BENCHMARK(openings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(25);

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--child-board") == 0)
        return runChild(argc, argv, true);
    if (argc >= 2 && std::strcmp(argv[1], "--child-bare") == 0)
        return runChild(argc, argv, false);
    selfPath = argv[0];
    return runAndReport(argc, argv, [](const RatioReporter&) {
        reportFigure("F10 to the board's first frame", median(boardTimes), median(bareTimes), "ms",
                     1.2);
    });
}
