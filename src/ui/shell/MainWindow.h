#pragma once

#include "core/history/RecordDatabase.h"
#include "core/shell/WindowPlacement.h"
#include "core/workbook/Document.h"
#include "ui/nomination/NominationCommand.h"
#include "ui/widgets/Dialogs.h"

#include <QMainWindow>
#include <QMargins>
#include <QPoint>

#include <functional>
#include <memory>
#include <optional>

class ChanceChartWindow;
class ClassRecord;
class EditHistory;
class HelpWindow;
class HistoryWindow;
class PageView;
class QAction;
class QLabel;
class QMenu;
class QPainter;
class QPrinter;
class RosterPrefetch;
struct PrintCanvas;
namespace Record {
class RecordDatabase;
struct PageKey;
} // namespace Record

// The main window: the commands in the menus and the tool bar, the frame, start-up and closing.
// The work itself is done by its parts: the document, the page view that shows one page of it,
// and the nomination command; each command's handler asks them.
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
    NominationCommand& nomination() { return *nominationCommand; }
    ClassRecord& classRecord() { return *record; }
    // The record of calls and absences, and where the page shown keeps its calls and marks
    // there (meaningful while a roster page is shown).
    Record::RecordDatabase& recordDatabase();
    Record::PageKey shownPageKey() const;
    BoardLook& boardLook() { return look; }
    bool continuousNumbering() const { return numberingContinuous; }
    // A command by its name ("save", "toggleTitleFixing", ...).
    QAction* command(const QString& name) const;

    // Start-up: settings, document, the page shown, the width fitted and locked. A roster file
    // given (on the command line) is opened in place of the recorded one, as the open command
    // opens it, a relative path from the working folder; one that cannot be read is told, and
    // the recorded document opens instead. The recorded one is taken from `prefetch` where
    // that has read it.
    void start(const QString& rosterFile = {}, RosterPrefetch* prefetch = nullptr);
    // The window is closing for good: the settings are written.
    void finishClosing();
    bool widthFixed() const { return widthLocked; }
    // The client width that shows the grid's every column; fitted once at start-up, then locked.
    int fittedWidth() const;
    void fitWidth();

    // The commands.
    void newDocument();
    void openDocument();
    void save();
    void saveAs();
    // The tab-name setup: the pages follow the confirmed list, keeping their rosters; pages
    // with students are dropped only when the teacher confirms it. True when confirmed.
    bool editTabNames();
    void startDraw();
    void chooseBoardAppearance();
    // Taking back the teacher's last change, and doing it again.
    void undo();
    void redo();
    // Marks the current row's student absent for today, or present again.
    void toggleAbsent();
    // The clipboard commands, on the grid on screen.
    void cutCells();
    void copyCells();
    void pasteCells();
    void deleteCells();
    // Fixing and releasing the title; automatic numbering.
    void toggleTitleFixing();
    void fillNumbers();
    // Writes the runs of numbers down column 0 of the grid on screen, rows 1 to 50.
    void writeNumbers(int firstStart, int firstEnd, int secondStart, int secondEnd,
                      bool Continuous);
    // Printing the page shown on one sheet, the printer set-up and the preview.
    void print();
    void pageSetup();
    void printPreview();
    // The help window and the About box.
    void showHelp();
    // Class lists: the page shown replaced by a CSV file's students, or written out as CSV.
    void importClassList();
    void exportClassList();
    void showAbout();
    // The history of the page shown and its chance chart: windows made by their first command,
    // then kept and read again by each.
    void showHistory();
    void showChanceChart();
    HistoryWindow* historyWindow() const { return historyView; }
    ChanceChartWindow* chanceChartWindow() const { return chanceChart; }

    // The printer of this run: the set-up's choice, kept until the program ends.
    QPrinter& printer();
    // One print job on target: the heading and the table of the page shown. False when the job
    // could not begin.
    bool printShownPage(QPrinter& target);
    // The heading and the table of the page shown, on whatever the painter paints: its
    // resolution and its area give the page's measures.
    void paintShownPage(QPainter& painter);
    // The table of the page shown (-1 the text page) on an open job, from the roster grid, into
    // which a released title's edits are copied first.
    void printPageTable(PrintCanvas& canvas, int page);
    // Made by the first help command, then kept.
    HelpWindow* helpWindow() const { return help; }

    // Writes the document's file, telling the teacher when it could not be written.
    bool saveFile(const QString& fileName);
    // The question before the document is left (closing, new, open) or saved (Staying), and
    // the save dialog. maybeSave stores the page shown first; Cancel means the command that
    // asked is abandoned.
    enum class Leaving { Document, Staying };
    Dialogs::Answer maybeSave(Leaving leaving);
    Dialogs::Answer saveThroughDialog();
    void updateTitle();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Prints, or tells the teacher which printer or file could not take the job.
    void printShownPageOrTell(QPrinter& target);
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void createGridMenu();
    void showAbsentCount(int count);
    void updateAbsentCommand();
    void loadSettings();
    void storeSettings();
    bool tellRead(const DataFile::ReadResult& result, const QString& fileName);
    bool openGivenFile(const QString& rosterFile);
    Dialogs::Answer saveOverOwnFile();
    // A save dialog asked until the teacher has chosen a file to write, a file that exists only
    // when they said to replace it.
    using FileChooser = std::function<QString(const QString& folder, const QString& proposed)>;
    QString chooseFileToWrite(const FileChooser& choose, QString folder, QString proposed);
    void createClassListActions();
    void createUndoActions();
    void createHistoryActions();
    void listBoardScreens();
    // The tab names of a new workbook, every roster page at its defaults: true when confirmed.
    bool askTabNamesForNewWorkbook();
    // Asks before the pages an edited list leaves out take their students with them.
    bool mayDropPages(const QList<NamedPage>& pages);
    // The workbook was replaced: new tabs, and the page shown before where it still exists.
    void showReplacedWorkbook(int page);
    QPoint placedOnScreens(QPoint framePosition) const;
    static QList<QRect> screenAreas();
    void applyRecordedFrame();
    int recordedInsideHeight(const QMargins& margins) const;
    void maximiseKeepingLeftEdge();
    QMargins frameMarginsNow() const;
    QMargins normalMargins() const;
    WindowPlacement::RecordedFrame frameToRecord() const;

    std::unique_ptr<Dialogs> dialogs;
    const Places places;
    Document doc;
    BoardLook look;
    bool numberingContinuous = false;
    bool widthLocked = false;
    int recordedPage = -1; // the page shown at the last close

    PageView* pages = nullptr;
    NominationCommand* nominationCommand = nullptr;
    EditHistory* edits = nullptr;
    ClassRecord* record = nullptr;
    QLabel* absentCount = nullptr;
    std::unique_ptr<QPrinter> chosenPrinter;
    HelpWindow* help = nullptr;

    QAction* newAction = nullptr;
    QAction* openAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* saveAsAction = nullptr;
    QAction* printAction = nullptr;
    QAction* previewAction = nullptr;
    QAction* pageSetupAction = nullptr;
    QAction* exitAction = nullptr;
    QAction* cutAction = nullptr;
    QAction* copyAction = nullptr;
    QAction* pasteAction = nullptr;
    QAction* deleteAction = nullptr;
    QAction* drawAction = nullptr;
    QAction* titleAction = nullptr;
    QAction* numberingAction = nullptr;
    QAction* absentAction = nullptr;
    QAction* tabNamesAction = nullptr;
    QAction* appearanceAction = nullptr;
    QAction* helpAction = nullptr;
    QAction* aboutAction = nullptr;
    QMenu* boardScreenMenu = nullptr;
    QAction* importClassListAction = nullptr;
    QAction* exportClassListAction = nullptr;
    QAction* roundsAction = nullptr;
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    QAction* historyAction = nullptr;
    QAction* chanceChartAction = nullptr;
    HistoryWindow* historyView = nullptr;
    ChanceChartWindow* chanceChart = nullptr;

    // The recorded frame position and outer height, applied again once the frame is known.
    QPoint recordedPosition;
    int recordedOuterHeight = 0;
    // The frame's left edge while the window was last neither maximised nor being maximised.
    int normalFrameLeft = 0;
    // The frame's margins as the window manager first framed the window.
    std::optional<QMargins> normalFrameMargins;
    // Where the window stands while it fills the screen's height in place of being maximised.
    QRect filledGeometry;
};
