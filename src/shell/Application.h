#pragma once

class QApplication;

// What the program sets up before its main window: quiet diagnostics, the application's name,
// the substitutes for the Windows font faces, Japanese texts in Qt's own dialogs and the icon
// theme.
void prepareApplication(QApplication& app);
