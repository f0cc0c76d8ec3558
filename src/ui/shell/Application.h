#pragma once

#include <QApplication>

// Keeps Qt's own diagnostics off the terminal; called before the application object exists,
// which already has things to say (a missing runtime folder, for one).
void quietDiagnostics();

// The program's name and version, as the command line and the desktop know them; set by the
// application object, and by prepareApplication for another one.
void nameApplication();

// What the program sets up before its main window: the application's name, its style, the
// substitutes for the font faces the settings file names, Japanese texts in Qt's own dialogs,
// the desktop entry's name and the windows' icon.
void prepareApplication(QApplication& app);

// The application object: a failure that a command does not check for itself (memory exhausted,
// a number that does not convert, an index out of range) ends that command with the standard
// error box, never the program.
class Application : public QApplication
{
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
