// Start-up as the teacher meets it: a whole process from its start until its main window is
// shown, with a 50-page data file recorded in the settings, against a process that shows a bare
// Qt main window holding a table view, both measured in the same run: the wall time, and the
// peak memory (resident set) each process reached by then.
#include "ratio.h"

#include "settings/IniFile.h"
#include "shell/Application.h"
#include "shell/TfMain.h"
#include "workbook/DataFile.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const char* selfPath = nullptr;

struct Fixture
{
    QTemporaryDir dir;

    Fixture()
    {
        Workbook workbook;
        for (int page = 0; page < 50; ++page)
            workbook.TabNames.append(QStringLiteral("%1組").arg(page + 1));
        workbook.resetTables();
        for (int page = 0; page < 50; ++page) {
            for (int row = 0; row < 40; ++row) {
                TStudent& student = workbook.Students[page][row];
                student.Number = row + 1;
                student.Name = QStringLiteral("生徒%1").arg(row + 1);
                student.Values[1] = row % 5;
                student.Weights[1] = 0.5f;
            }
        }
        const QString data = dir.filePath(QStringLiteral("class.dat"));
        DataFile::write(data, workbook);
        Settings recorded;
        recorded.DataFileName = data;
        recorded.CurrentPage = 3;
        writeSettings(dir.filePath(QStringLiteral("tobirako.ini")), recorded);
    }
};

void waitUntilShown(QWidget& window)
{
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
}

// The child's peak resident set in kB, told to its parent on standard output.
void tellPeakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            std::printf("%s\n", line.mid(6).trimmed().split(' ').value(0).constData());
            std::fflush(stdout);
        }
    }
}

int runProgram(int argc, char** argv, const QString& folder)
{
    Memory::keepLargeBlocks();
    quietDiagnostics();
    QApplication app(argc, argv);
    prepareApplication(app);
    TfMain window(nullptr, {folder + QStringLiteral("/tobirako.ini"), folder + u'/'});
    window.FormCreate();
    window.show();
    waitUntilShown(window);
    tellPeakMemory();
    return window.document().workbook().pageCount() == 50 ? 0 : 1;
}

int runBareWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto* model = new QStandardItemModel(51, 13, &window);
    auto* view = new QTableView(&window);
    view->setModel(model);
    window.setCentralWidget(view);
    window.show();
    waitUntilShown(window);
    tellPeakMemory();
    return 0;
}

std::vector<double> programPeaks;
std::vector<double> barePeaks;

void runChild(benchmark::State& state, const QStringList& arguments, std::vector<double>& peaks)
{
    for (auto _ : state) {
        QProcess child;
        child.start(QString::fromLocal8Bit(selfPath), arguments);
        if (!child.waitForFinished(30000) || child.exitCode() != 0)
            state.SkipWithError("the child process failed");
        bool told = false;
        const double peak = child.readAllStandardOutput().trimmed().toDouble(&told);
        if (told)
            peaks.push_back(peak);
    }
}

// The median, which one process slowed by a neighbour does not move; -1 for none.
double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void startUp(benchmark::State& state)
{
    static Fixture fixture;
    runChild(state, {QStringLiteral("--child-program"), fixture.dir.path()}, programPeaks);
}

void bareWindow(benchmark::State& state)
{
    runChild(state, {QStringLiteral("--child-bare")}, barePeaks);
}

} // namespace

BENCHMARK(startUp)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(bareWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--child-program") == 0)
        return runProgram(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc >= 2 && std::strcmp(argv[1], "--child-bare") == 0)
        return runBareWindow(argc, argv);
    selfPath = argv[0];
    runWithRatio(argc, argv, "startUp", "bareWindow", "Start-up with a 50-page file", 1.3);
    reportFigure("Peak memory of that start-up", median(programPeaks) / 1024,
                 median(barePeaks) / 1024, "MiB", 1.15);
    return 0;
}
