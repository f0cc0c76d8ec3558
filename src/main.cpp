#include "core/settings/RosterPrefetch.h"
#include "core/shell/CommandLine.h"
#include "core/system/Memory.h"
#include "ui/shell/Application.h"
#include "ui/shell/MainWindow.h"

#include <QApplication>

#include <optional>

int main(int argc, char* argv[])
{
    // Opening and saving a large roster take half the time when its blocks are not mapped afresh
    // each time (16.5 against 33.3 ms for 1,000 pages).
    Memory::keepLargeBlocks();
    quietDiagnostics();
    if (CommandLine::needsNoWindow(argc, argv)) {
        // Without a window, and so without a display: the text is printed, and the program ends
        // there.
        QCoreApplication textOnly(argc, argv);
        nameApplication();
        CommandLine::process(textOnly);
        return 0;
    }
    Application app(argc, argv);
    const QString rosterFile = CommandLine::process(app);
    prepareApplication(app);

    // The recorded roster is read while the window is built; a file given in its place is read
    // by the window itself.
    MainWindow::Places places = MainWindow::Places::standard();
    places.moveRecordFromSettingsFolder();
    std::optional<RosterPrefetch> prefetch;
    if (rosterFile.isEmpty())
        prefetch.emplace(places.settingsSource(), places.untitledFolder);
    MainWindow window(nullptr, places);
    window.start(rosterFile, prefetch ? &*prefetch : nullptr);
    window.show();
    return app.exec();
}
