#include "core/system/Memory.h"
#include "ui/shell/Application.h"
#include "ui/shell/MainWindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    Memory::keepLargeBlocks();
    quietDiagnostics();
    Application app(argc, argv);
    prepareApplication(app);

    MainWindow window;
    window.start();
    window.show();
    return app.exec();
}
