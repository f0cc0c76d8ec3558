#pragma once

#include "ui/nomination/NominationCommand.h"
#include "ui/shell/Dialogs.h"
#include "core/shell/WindowPlacement.h"
#include "core/workbook/Document.h"

#include <QMainWindow>
#include <QMargins>
#include <QPoint>

#include <memory>
#include <optional>

class HelpWindow;
class PageView;
class QAction;
class QPainter;
class QPrinter;
struct PrintCanvas;

// The main window: the commands in the menus and the tool bar, the frame, start-up and closing.
// The work itself is done by its parts: the document, the page view that shows one page of it,
// and the nomination command; each command's handler asks them.
class TfMain : public QMainWindow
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
        static Places standard();
        const QString& settingsSource() const
        {
            return settingsFileToRead.isEmpty() ? settingsFile : settingsFileToRead;
        }
    };

    // Without dialogs, the desktop's real ones are used.
    explicit TfMain(std::unique_ptr<Dialogs> dialogs = nullptr, Places places = Places::standard(),
                    QWidget* parent = nullptr);
    ~TfMain() override;

    // The parts.
    Document& document() { return doc; }
    const Document& document() const { return doc; }
    PageView& pageView() { return *pages; }
    const PageView& pageView() const { return *pages; }
    NominationCommand& nomination() { return *nominationCommand; }
    BoardLook& boardLook() { return look; }
    bool continuousNumbering() const { return ContinuousNumbering; }
    // A command by its name ("save2", "hyodai1", ...).
    QAction* command(const QString& name) const;

    // Start-up: settings, document, the page shown, the width fitted and locked.
    void FormCreate();
    // The window is closing for good: the settings are written.
    void FormClose();
    bool widthFixed() const { return WidthFixed; }
    // The client width that shows the grid's every column; fitted once at start-up, then locked.
    int fittedWidth() const;
    void fitWidth();

    // The commands.
    void newfile1Execute();
    void fileopen1Execute();
    void save2Execute();
    void saveas2Execute();
    // The tab-name setup: the pages follow the confirmed list, keeping their rosters; pages
    // with students are dropped only when the teacher confirms it. True when confirmed.
    bool aInitExecute();
    void start1Execute();
    void fontcolorExecute();
    // The clipboard commands, on the grid on screen.
    void cut2Execute();
    void copy2Execute();
    void paste2Execute();
    void del2Execute();
    // Fixing and releasing the title; automatic numbering.
    void hyodai1Execute();
    void numbering1Execute();
    // Writes the runs of numbers down column 0 of the grid on screen, rows 1 to 50.
    void FillNumbers(int Start1, int End1, int Start2, int End2, bool Continuous);
    // Printing the page shown on one sheet, the printer set-up and the preview.
    void print2Execute();
    void PageSet1Execute();
    void preview1Execute();
    // The help window and the About box.
    void aHelpExecute();
    void versionExecute();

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
    void PrintPage(PrintCanvas& canvas, int page);
    // Made by the first help command, then kept.
    HelpWindow* helpWindow() const { return help; }

    // The document's file, with the reader's and the writer's messages.
    bool LoadData(const QString& fileName);
    bool SaveData(const QString& fileName);
    // The question before the document is left (closing, new, open) or saved (Staying), and
    // the save dialog. AskSave stores the page shown first; Cancel means the command that
    // asked is abandoned.
    enum class Leaving { Document, Staying };
    Dialogs::Answer AskSave(Leaving leaving);
    Dialogs::Answer SaveAs();
    void ShowTitle();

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
    void ReadSettings();
    void WriteSettings();
    bool tellRead(const DataFile::ReadResult& result, const QString& fileName);
    Dialogs::Answer saveOverOwnFile();
    // The tab names of a new workbook, every roster page at its defaults: true when confirmed.
    bool askTabNamesForNewWorkbook();
    // Asks before the pages an edited list leaves out take their students with them.
    bool mayDropPages(const QList<NamedPage>& pages);
    // The workbook was replaced: new tabs, and the page shown before where it still exists.
    void showReplacedWorkbook(int page);
    QPoint placedOnScreens(QPoint framePosition) const;
    static QList<QRect> screenAreas();
    void applyRecordedFrame();
    void maximiseKeepingLeftEdge();
    QMargins frameMarginsNow() const;
    QMargins normalMargins() const;
    WindowPlacement::RecordedFrame frameToRecord() const;

    std::unique_ptr<Dialogs> dialogs;
    const Places places;
    Document doc;
    BoardLook look;
    bool ContinuousNumbering = false;
    bool WidthFixed = false;
    int recordedPage = -1; // the page shown at the last close

    PageView* pages = nullptr;
    NominationCommand* nominationCommand = nullptr;
    std::unique_ptr<QPrinter> chosenPrinter;
    HelpWindow* help = nullptr;

    QAction* newfile1 = nullptr;
    QAction* fileopen1 = nullptr;
    QAction* save2 = nullptr;
    QAction* saveas2 = nullptr;
    QAction* print2 = nullptr;
    QAction* preview1 = nullptr;
    QAction* PageSet1 = nullptr;
    QAction* end1 = nullptr;
    QAction* cut2 = nullptr;
    QAction* copy2 = nullptr;
    QAction* paste2 = nullptr;
    QAction* del2 = nullptr;
    QAction* start1 = nullptr;
    QAction* hyodai1 = nullptr;
    QAction* numbering1 = nullptr;
    QAction* aInit = nullptr;
    QAction* fontcolor = nullptr;
    QAction* aHelp = nullptr;
    QAction* version = nullptr;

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
