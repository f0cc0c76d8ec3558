#include "ui/shell/Application.h"

#include "BuildInfo.h"
#include "core/system/AppError.h"
#include "core/system/Fonts.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/MessageBoxes.h"
#include "ui/widgets/ProgramStyle.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

namespace {

// The program talks to the teacher through its windows only: Qt's own diagnostics (a missing
// runtime folder, an input method that is not running) are not for the classroom's terminal.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg)
        return;
    // Without a display Qt ends the program here, telling the user to reinstall it: the
    // program is whole, it only has no screen to show its window on.
    if (message.contains(QLatin1String("platform plugin"))) {
        std::fputs("tobirako: No display could be opened; on a machine without one, start it"
                   " as \"xvfb-run -a tobirako\".\n",
                   stderr);
        std::_Exit(EXIT_FAILURE);
    }
    std::fputs(qPrintable(message), stderr);
    std::abort();
}

// Qt's own dialogs (file, font, colour, print) speak Japanese like the rest of the program.
void installQtTranslation(QApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

// Installed, the desktop knows the program by its desktop entry. The windows carry the icon
// themselves, installed or not.
void nameForTheDesktop()
{
    QGuiApplication::setDesktopFileName(QLatin1String(BuildInfo::applicationId));
    QApplication::setWindowIcon(Icons::program());
}

} // namespace

void quietDiagnostics()
{
    qInstallMessageHandler(quietMessages);
}

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("tobirako"));
    QCoreApplication::setApplicationVersion(QLatin1String(BuildInfo::version));
}

void prepareApplication(QApplication& app)
{
    nameApplication();
    QApplication::setStyle(new ProgramStyle);
    Fonts::installSubstitutions();
    installQtTranslation(app);
    nameForTheDesktop();
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    nameApplication();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError& error) {
        MessageBoxes::showError(activeWindow(), error.message());
    } catch (const std::bad_alloc&) {
        MessageBoxes::showError(activeWindow(), AppError::outOfMemory().message());
    }
    return false;
}
