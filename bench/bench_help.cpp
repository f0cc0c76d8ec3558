// Opening a help file as large as a help may be (the program's own help repeated to 2 MiB): the
// help window reading, checking and showing it with its contents and index, against a bare text
// browser shown with the same file's text, in the same run.
#include "ratio.h"

#include "core/shell/HelpFile.h"
#include "ui/shell/HelpWindow.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>

namespace {

QTemporaryDir& folder()
{
    // Made on first use and kept until the program exits, when its destructor removes the folder,
    // so the file in it outlasts both benchmarks.
    static QTemporaryDir dir;
    return dir;
}

// The file is built on the first call only; both benchmarks ask for it before their loops, so
// building it is not timed.
QString largestHelpFile()
{
    static const QString path = [] {
        QFile source(QStringLiteral(HELP_SOURCE));
        source.open(QIODevice::ReadOnly);
        const QByteArray help = source.readAll();
        // 6 is the length of the tag: the copied body holds neither its opening nor its closing
        // tag.
        const qsizetype bodyStart = help.indexOf("<body>") + 6;
        const qsizetype bodyEnd = help.indexOf("</body>");
        const QByteArray body = help.mid(bodyStart, bodyEnd - bodyStart);
        QByteArray large = help.left(bodyStart);
        // Room for one more body and the tail is checked before each append. With a limit of 100,
        // a head of 10, a body of 30 and a tail of 5, two bodies go in and the file ends at 75.
        while (large.size() + body.size() + help.size() - bodyEnd <= HelpFile::LargestSize)
            large += body;
        large += help.mid(bodyEnd);
        const QString file = folder().filePath(QStringLiteral("tobirako.hlp"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(large);
        return file;
    }();
    return path;
}

void helpWindowOpensTheLargestHelp(benchmark::State& state)
{
    const QString file = largestHelpFile();
    for (auto _ : state) {
        HelpWindow help;
        help.show();
        if (help.openFile(file) != HelpFile::ReadResult::Outcome::Read)
            state.SkipWithError("the help was not read");
        help.showContents();
        QApplication::processEvents();
        state.PauseTiming();
        if (help.contents().size() < 1000)
            state.SkipWithError("the contents were not listed");
        // Timing resumes before the window goes out of scope, so its destruction counts, as the
        // browser's does.
        state.ResumeTiming();
    }
}

void bareBrowserShowsTheSameText(benchmark::State& state)
{
    const QString file = largestHelpFile();
    for (auto _ : state) {
        QTextBrowser browser;
        browser.resize(640, 640);
        browser.show();
        QFile text(file);
        text.open(QIODevice::ReadOnly);
        browser.setHtml(QString::fromUtf8(text.readAll()));
        QApplication::processEvents();
    }
}

} // namespace

BENCHMARK(helpWindowOpensTheLargestHelp)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(bareBrowserShowsTheSameText)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    // The platform is chosen as QApplication is constructed, so the default must be set before;
    // one already given is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return runWithRatio(argc, argv, "helpWindowOpensTheLargestHelp", "bareBrowserShowsTheSameText",
                        "help window, a 2 MiB help", 1.5);
}
