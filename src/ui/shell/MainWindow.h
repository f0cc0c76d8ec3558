#pragma once

#include "core/workbook/Document.h"
#include "ui/nomination/NominationCommand.h"
#include "ui/widgets/Dialogs.h"

#include <QMainWindow>

#include <memory>

class ClassHourCommands;
class DocumentCommands;
class EditingCommands;
class FramePlacement;
class HelpWindow;
class PageView;
class PrintCommands;
class QAction;
class QMenu;
class RosterPrefetch;

// The main window: one table of commands, the menus and the tool bar that show them, start-up
// and closing. The work itself is done by its parts: the document and its commands, the page view
// that shows one page of it, editing, the draw, printing, the class hour and the frame's
// placement; each command asks one of them.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Where the settings file, an untitled document and the help live.
    struct Places
    {
        QString settingsFile;            // where the settings are written
        QString untitledFolder;          // ending in "/"
        QString helpFile = {};           // beside the executable, or in the installed data folder
        QString settingsFileToRead = {}; // when another than settingsFile
        QString recordFolder = {};       // the record's; the desktop's data folder unless set
        static Places standard();
        const QString& settingsSource() const
        {
            return settingsFileToRead.isEmpty() ? settingsFile : settingsFileToRead;
        }
        // The record of calls and absences, where the desktop keeps the program's data: not
        // among the settings, which are backed up and reset as a whole.
        QString recordFile() const;
        // Moves the record an earlier version kept beside the settings file, once. While it
        // cannot be moved (another program has it open), this run goes on recording there.
        void moveRecordFromSettingsFolder();
    };

    // Without dialogs, the desktop's real ones are used.
    explicit MainWindow(std::unique_ptr<Dialogs> dialogs = nullptr,
                        Places places = Places::standard(), QWidget* parent = nullptr);
    ~MainWindow() override;

    // The parts.
    Document& document() { return doc; }
    const Document& document() const { return doc; }
    PageView& pageView() { return *pages; }
    const PageView& pageView() const { return *pages; }
    DocumentCommands& documents() { return *documentCommands; }
    EditingCommands& editing() { return *editingCommands; }
    NominationCommand& nomination() { return *nominationCommand; }
    PrintCommands& printing() { return *printCommands; }
    ClassHourCommands& classHour() { return *classHourPart; }
    FramePlacement& placement() { return *framePlacement; }
    BoardLook& boardLook() { return look; }
    // A command by its name ("save", "toggleTitleFixing", ...).
    QAction* command(const QString& name) const;

    // Start-up: settings, document, the page shown, the width fitted and locked. A roster file
    // given (on the command line) is opened in place of the recorded one; the recorded one is
    // taken from `prefetch` where that has read it.
    void start(const QString& rosterFile = {}, RosterPrefetch* prefetch = nullptr);
    // The window is closing for good: the settings are written.
    void finishClosing();

    // The help window and the About box.
    void showHelp();
    void showAbout();
    // Made by the first help command, then kept.
    HelpWindow* helpWindow() const { return help; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    void connectCommands();
    void createMenus();
    void createToolBar();
    // Reads the settings into the parts; answers the page shown at the last close.
    int loadSettings();
    void storeSettings();
    // The screens attached now, the one the board covers checked.
    void listBoardScreens(QMenu& menu);

    std::unique_ptr<Dialogs> dialogs;
    const Places places;
    Document doc;
    BoardLook look;

    PageView* pages = nullptr;
    DocumentCommands* documentCommands = nullptr;
    EditingCommands* editingCommands = nullptr;
    NominationCommand* nominationCommand = nullptr;
    PrintCommands* printCommands = nullptr;
    ClassHourCommands* classHourPart = nullptr;
    FramePlacement* framePlacement = nullptr;
    HelpWindow* help = nullptr;
};
