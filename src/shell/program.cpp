/*
 * Starts the Qt application, shows the main window and returns the event loop's result as the exit
 * code.
 */
#include "platform/Memory.h"
#include "shell/Application.h"
#include "shell/TfMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    Memory::keepLargeBlocks();
    quietDiagnostics();
    Application app(argc, argv);
    prepareApplication(app);

    TfMain window;
    window.FormCreate();
    window.show();
    return app.exec();
}
