#include "core/system/Memory.h"
#include "ui/shell/Application.h"
#include "ui/shell/MainWindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Opening and saving a large roster take half the time when its blocks are not mapped afresh
    // each time (16.5 against 33.3 ms for 1,000 pages).
    Memory::keepLargeBlocks();
    quietDiagnostics();
    Application app(argc, argv);
    prepareApplication(app);

    MainWindow window;
    window.start();
    window.show();
    return app.exec();
}
