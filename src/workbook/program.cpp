#include "platform/Fonts.h"
#include "workbook/main.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Qt's own dialogs (file, font, colour, print) speak Japanese like the rest of the program.
void installQtTranslation(QApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

// A bare X session names no icon theme; the toolbar's pictures come from the freedesktop one.
void chooseIconTheme()
{
    if (QIcon::hasThemeIcon(QStringLiteral("document-new")))
        return;
    QIcon::setThemeName(QStringLiteral("Adwaita"));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tobirako"));
    Fonts::installSubstitutions();
    installQtTranslation(app);
    chooseIconTheme();

    TfMain window;
    window.FormCreate();
    window.show();
    return app.exec();
}
