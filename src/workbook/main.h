#pragma once

#include "nomination/Tickets.h"
#include "settings/BoardFont.h"
#include "workbook/DataFile.h"
#include "workbook/Workbook.h"

#include <QMainWindow>
#include <QPoint>

#include <functional>

class QAction;
class StringGrid;
class TabStrip;
class TfBoard;

// The main window: it owns the workbook and everything the teacher works with. The page shown
// lives twice, in the grid where the teacher edits and in the workbook; the page view copies
// between the two before every tab change and document command, and after the workbook is
// replaced.
class TfMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfMain(QWidget* parent = nullptr);
    ~TfMain() override;

    // The document and the page shown.
    Workbook workbook;
    QString DataFileName;
    QString DataDir;
    int CurrentPage = -1; // the roster page shown, -1 for the text page
    int SelRow = 0;       // the grid row selected last; 0 means none to recalculate

    // The board's look and the numbering mode, kept in the settings file.
    BoardFontObject BoardFont = BoardFontObject::defaults();
    QColor BoardColor = Qt::white;
    bool ContinuousNumbering = false;

    bool WidthFixed = false;

    // The ticket list of the last draw on a roster page.
    Nomination::TicketList Tickets;

    // Controls, by the names the rest of the program knows them by.
    QWidget* TabControl1 = nullptr; // the tab strip with the grids below it
    TabStrip* TabControl1Tabs = nullptr;
    StringGrid* MOStringGrid1 = nullptr; // the roster grid

    QAction* newfile1 = nullptr;
    QAction* fileopen1 = nullptr;
    QAction* save2 = nullptr;
    QAction* saveas2 = nullptr;
    QAction* print2 = nullptr;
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

    // The workbook and its file.
    void ResetWorkbook();
    bool LoadData(const QString& fileName);
    bool SaveData(const QString& fileName);

    // The page view.
    void GridToPage();
    void PageToGrid();
    float StudentTotal(int row) const;
    QString RowTotal(int gridRow);
    void MOStringGrid1SelectCell(int col, int row, bool& canSelect);
    void MOStringGrid1Enter();
    void TabControl1Changing(bool& allowChange);
    void TabControl1Change();
    // Selects tab CurrentPage + 1 (the text tab when there is none) and shows it.
    void refreshView();

    // The tab-name setup command; true when its dialog was confirmed.
    bool aInitExecute();

    // The document: its title, the question before it is left, and the file commands.
    enum class Answer { Yes = 6, No = 7, Cancel = 2 };
    bool isUntitled() const;
    void ShowTitle();
    Answer AskSave();
    Answer SaveAs();
    void newfile1Execute();
    void fileopen1Execute();
    void save2Execute();
    void saveas2Execute();

    // The draw and the board's look.
    void start1Execute();
    void fontcolorExecute();
    // Runs the board modally; tests replace it.
    std::function<void(TfBoard& board)> runBoard;

    // Start-up and closing.
    void FormCreate();
    void FormClose();
    void ReadSettings();
    void WriteSettings();

    // The modal dialogs of the document commands; tests replace them. The file dialogs return
    // the chosen path, or an empty text when cancelled.
    std::function<QString(const QString& folder, const QString& proposedName)> runSaveDialog;
    std::function<QString(const QString& folder)> runOpenDialog;
    std::function<Answer(const QString& fileName)> askOverwrite;

    // Where the settings file is and where an untitled document belongs; tests point them at a
    // temporary folder.
    QString settingsPath;
    QString untitledDocumentFolder;

    // Set when the file read at start-up failed part-way: what was read is shown, but the file
    // is only ever replaced through the save dialog.
    bool saveNeedsDialog = false;

    // The window's width: fitted once to the grid, then locked.
    int fittedWidth() const;
    void fitWidth();

    // The modal tab-name dialog; tests replace it. Returns true on OK with the new names.
    std::function<bool(QStringList& names)> runTabNameDialog;

    // Where the last transfer into the workbook stopped at a cell that did not convert.
    QPoint transferFailedAt{-1, -1};

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    DataFile::ReadResult lastRead; // how the last LoadData ended
    // The recorded frame position and outer height, applied again once the frame is known.
    QPoint recordedPosition;
    int recordedOuterHeight = 0;
    // The frame's left edge while the window was last neither maximised nor being maximised.
    int normalFrameLeft = 0;

    QPoint placedOnScreens(QPoint framePosition) const;
    void maximiseKeepingLeftEdge();

    bool transferPage();
    void installDocumentDialogs();
    void createActions();
    void createMenus();
    void createToolBar();
    void createPageArea();
    void rebuildTabStrip();
    void showTextPageLayout();
    void showRosterPageLayout();
};
