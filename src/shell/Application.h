#pragma once

class QApplication;

// Keeps Qt's own diagnostics off the terminal; called before the application object exists,
// which already has things to say (a missing runtime folder, for one).
void quietDiagnostics();

// What the program sets up before its main window: the application's name, the substitutes for
// the Windows font faces, Japanese texts in Qt's own dialogs and the icon theme.
void prepareApplication(QApplication& app);
