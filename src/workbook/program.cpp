#include "platform/Fonts.h"
#include "workbook/main.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tobirako"));
    Fonts::installSubstitutions();

    TfMain window;
    window.show();
    return app.exec();
}
