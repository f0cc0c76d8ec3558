// Start-up as the teacher meets it: a whole process from its start until its main window is
// shown, with a 50-page data file recorded in the settings, against a process that shows a bare
// Qt main window holding a table view, both measured in the same run.
#include "ratio.h"

#include "settings/IniFile.h"
#include "shell/Application.h"
#include "shell/TfMain.h"
#include "workbook/DataFile.h"

#include <QApplication>
#include <QMainWindow>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QWindow>

#include <cstring>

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

int runProgram(int argc, char** argv, const QString& folder)
{
    quietDiagnostics();
    QApplication app(argc, argv);
    prepareApplication(app);
    TfMain window(nullptr, {folder + QStringLiteral("/tobirako.ini"), folder + u'/'});
    window.FormCreate();
    window.show();
    waitUntilShown(window);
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
    return 0;
}

void runChild(benchmark::State& state, const QStringList& arguments)
{
    for (auto _ : state) {
        QProcess child;
        child.start(QString::fromLocal8Bit(selfPath), arguments);
        if (!child.waitForFinished(30000) || child.exitCode() != 0)
            state.SkipWithError("the child process failed");
    }
}

void startUp(benchmark::State& state)
{
    static Fixture fixture;
    runChild(state, {QStringLiteral("--child-program"), fixture.dir.path()});
}

void bareWindow(benchmark::State& state)
{
    runChild(state, {QStringLiteral("--child-bare")});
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
    return runWithRatio(argc, argv, "startUp", "bareWindow", "Start-up with a 50-page file", 1.5);
}
