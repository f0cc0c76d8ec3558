/*
 * Builds the window from one table of commands and sends each command to the part that does its
 * work. The constructor makes the actions first, because the later steps find them by name, then
 * the parts, which share the document, the page view, the edit history and the dialogs, and last
 * the connections, menus and tool bar. Starting reads the settings into the parts, then the
 * document, then fits the width. Closing asks about unsaved changes, finishes the record and
 * gathers the settings back from the same parts. The board's look is held here: settings fill it,
 * the screen menu changes it, and closing stores it.
 */
#include "ui/shell/MainWindow.h"

#include "core/history/RecordDatabase.h"
#include "core/history/RecordMove.h"
#include "core/settings/SettingsFile.h"
#include "core/shell/WindowPlacement.h"
#include "core/system/AppError.h"
#include "core/system/Fonts.h"
#include "core/system/Paths.h"
#include "ui/editing/EditHistory.h"
#include "ui/editing/EditingCommands.h"
#include "ui/history/ClassHourCommands.h"
#include "ui/history/ClassRecord.h"
#include "ui/shell/AboutBox.h"
#include "ui/shell/DesktopDialogs.h"
#include "ui/shell/DocumentCommands.h"
#include "ui/shell/FramePlacement.h"
#include "ui/shell/HelpWindow.h"
#include "ui/shell/PrintCommands.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/StringGrid.h"
#include "ui/workbook/PageView.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <initializer_list>

namespace {

// Every command of the window, in one table: each is found by its name.
struct CommandEntry
{
    // Becomes the action's object name, by which command() finds it, so it has to be unique in the
    // table.
    const char* name;
    // The letter after "&" is the menu's access key.
    const char16_t* caption;
    const char16_t* hint; // the status tip and the tool tip; none when empty
    // May be empty, or hold several: redo answers to both Ctrl+Y and Ctrl+Shift+Z.
    QList<QKeySequence> keys;
    const char* icon; // none when null
    bool checkable = false;
};

// A row here just makes the action. It does nothing until connectCommands gives it a handler, and
// it is seen where createMenus or createToolBar names it.
const CommandEntry commandTable[] = {
    {"newDocument",
     u"新規作成(&N)",
     u"新規作製",
     {QKeySequence(Qt::CTRL | Qt::Key_N)},
     "new-document"},
    {"openDocument",
     u"開く(&O)...",
     u"ファイルを開く",
     {QKeySequence(Qt::CTRL | Qt::Key_O)},
     "open-document"},
    {"save",
     u"上書き保存(&S)...",
     u"ファイルを上書き保存",
     {QKeySequence(Qt::CTRL | Qt::Key_S)},
     "save"},
    {"saveAs",
     u"名前をつけて保存(&A)...",
     u"ファイルに名前をつけて保存",
     {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
     "save-as"},
    {"print", u"印刷(&P)", u"データを印刷する", {QKeySequence(Qt::CTRL | Qt::Key_P)}, "print"},
    {"printPreview", u"印刷プレビュー(&V)", u"印刷の仕上がりを画面で見る", {}, "print-preview"},
    {"pageSetup", u"ページ設定(&U)...", u"プリンタの設定", {}, "page-setup"},
    {"exit", u"終了(&X)", u"終了", {QKeySequence(Qt::CTRL | Qt::Key_Q)}, "exit"},
    {"cut", u"切り取り(&T)", u"切り取り", {QKeySequence(Qt::CTRL | Qt::Key_X)}, "cut"},
    {"copy", u"コピー(&C)", u"コピー", {QKeySequence(Qt::CTRL | Qt::Key_C)}, "copy"},
    {"paste", u"貼り付け(&P)", u"貼り付け", {QKeySequence(Qt::CTRL | Qt::Key_V)}, "paste"},
    {"delete", u"削除(&D)", u"削除", {QKeySequence(Qt::Key_Delete)}, "delete"},
    {"startDraw", u"トビラコ", u"トビラコスタート！！", {QKeySequence(Qt::Key_F10)}, "start-draw"},
    {"toggleTitleFixing", u"表題の固定・解除(&H)", u"表題の固定・解除", {}, "title-fixing", true},
    {"fillNumbers", u"自動番号入力(&N)", u"出席番号の自動入力", {}, "fill-numbers"},
    {"toggleAbsent",
     u"欠席(&A)",
     u"選んだ行の生徒を今日の欠席にする",
     {QKeySequence(Qt::CTRL | Qt::Key_D)},
     "absent",
     true},
    {"editTabNames", u"初期設定(&I)", u"タブ名の設定を行う", {}, "edit-tab-names"},
    {"chooseBoardAppearance",
     u"文字・背景(&C)",
     u"フォントと背景の変更",
     {QKeySequence(Qt::Key_F3)},
     "board-appearance"},
    {"showHelp", u"目次(&H)", u"ヘルプ", {QKeySequence(Qt::Key_F1)}, "help"},
    {"showAbout", u"バージョン情報(&A)", u"ヘルプ", {}, "about"},
    {"importClassList",
     u"CSV から読み込み(&I)...",
     u"表示中のページの生徒を CSV ファイルの名簿で置き換える",
     {},
     "import-class-list"},
    {"exportClassList",
     u"CSV に書き出す(&E)...",
     u"表示中のページを CSV ファイルに書き出す",
     {},
     "export-class-list"},
    // The hints of these two name the step they take back or do again.
    {"undo", u"元に戻す(&U)", u"", {QKeySequence(Qt::CTRL | Qt::Key_Z)}, "undo"},
    {"redo",
     u"やり直し(&R)",
     u"",
     {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
     "redo"},
    {"showHistory",
     u"呼び出し履歴(&R)...",
     u"表示中のページの呼び出しの記録と回数",
     {QKeySequence(Qt::CTRL | Qt::Key_H)},
     "history"},
    {"showChanceChart",
     u"確率グラフ(&G)...",
     u"表示中のページの生徒ごとの確率と、呼ばれた回数のグラフ",
     {},
     "chance-chart"},
    {"roundsWithoutRepeats", u"全員が呼ばれるまで同じ生徒を選ばない", u"", {}, nullptr, true},
};

// The commands named, in order; "-" a separator. Menus and tool bars alike.
template <typename Bar>
void addCommands(Bar& bar, const MainWindow& window, std::initializer_list<const char*> names)
{
    // Each name other than "-" must stand in the command table, since command() answers null for
    // an unknown one.
    for (const char* name : names) {
        if (qstrcmp(name, "-") == 0)
            bar.addSeparator();
        else
            bar.addAction(window.command(QString::fromLatin1(name)));
    }
}

} // namespace

MainWindow::Places MainWindow::Places::standard()
{
    // The values follow the order of the fields; recordFolder stays empty, which makes recordFile
    // use the standard folder. The "::" is needed because the field untitledFolder hides the
    // function of that name.
    return {settingsPath(), ::untitledFolder(), helpFilePath(), settingsPathToRead()};
}

QString MainWindow::Places::recordFile() const
{
    // Worked out at each call, so a recordFolder set later changes the answer from then on.
    const QString folder = recordFolder.isEmpty() ? Record::standardRecordFolder() : recordFolder;
    return withTrailingSlash(folder) + Record::databaseFileName;
}

// Has to run before the Places go to a MainWindow: the window keeps them const and asks for the
// record's file in its constructor.
void MainWindow::Places::moveRecordFromSettingsFolder()
{
    const QString oldFolder = folderPart(settingsFile);
    const QString oldFile = withTrailingSlash(oldFolder) + Record::databaseFileName;
    // The record already belongs beside the settings: source and target are one file, and there is
    // nothing to move.
    if (QFileInfo(oldFile) == QFileInfo(recordFile()))
        return;
    using Outcome = Record::RecordMove::Outcome;
    // The target is worked out before recordFolder can change. After the two outcomes tested
    // below, recordFile names the old file; after the others it goes on naming the new one.
    const Outcome outcome = Record::moveRecord(oldFile, recordFile()).outcome;
    if (outcome == Outcome::InUse || outcome == Outcome::Failed)
        recordFolder = oldFolder;
}

// The parameter "places" hides the member and has been moved from by the time the body runs, so
// the body has to write this->places. The dialogs are settled before the body because the parts
// built there are given a reference to them.
MainWindow::MainWindow(std::unique_ptr<Dialogs> givenDialogs, Places places, QWidget* parent)
    : QMainWindow(parent),
      dialogs(givenDialogs ? std::move(givenDialogs) : std::make_unique<DesktopDialogs>(this)),
      places(std::move(places))
{
    setWindowTitle(applicationTitle);
    setFont(Fonts::screenFace(QStringLiteral("ＭＳ Ｐゴシック"), 12));
    resize(673, 539);

    pages = new PageView(doc.workbook(), *dialogs, this);
    setCentralWidget(pages);
    // Not kept as a member: the parts that need the edit history are each handed it below.
    auto* edits = new EditHistory(*pages, doc.workbook(), this);
    // Comes before the parts because followSteps, connectCommands and the menus look the actions
    // up by name and would get null.
    createActions();

    // The class hour comes first: the document commands move its record along with the file.
    classHourPart = new ClassHourCommands(
        this->places.recordFile(), doc, *pages, *edits, *dialogs,
        [this](const QString& proposed) {
            // documentCommands is still null when this lambda is made. It is read through "this"
            // when the lambda runs, so the class hour must not call it before the next part has
            // been created.
            return documentCommands->chooseFileToWrite(
                [this](const QString& folder, const QString& name) {
                    return dialogs->saveClassListName(folder, name);
                },
                doc.folder(), proposed);
        },
        this);
    documentCommands =
        new DocumentCommands(doc, *pages, *edits, classHourPart->record(), *dialogs, this);
    connect(documentCommands, &DocumentCommands::titleChanged, this, &QWidget::setWindowTitle);
    editingCommands = new EditingCommands(*pages, *edits, *dialogs, this);
    editingCommands->followSteps(*command(QStringLiteral("undo")),
                                 *command(QStringLiteral("redo")));
    printCommands = new PrintCommands(*pages, *dialogs, this);
    framePlacement = new FramePlacement(*this);
    nominationCommand =
        new NominationCommand(*pages, look, classHourPart->record(), *dialogs, this);
    // Reads the parts' pointers as they are now, so all of the parts must exist: Qt makes no
    // connection to a null receiver.
    connectCommands();
    createMenus();
    createToolBar();

    // Follows connectCommands so that whatever the page view signals meanwhile about the kind of
    // page or its title reaches the commands.
    pages->rebuildTabs();
    classHourPart->showAbsences(*command(QStringLiteral("toggleAbsent")), *statusBar());
}

MainWindow::~MainWindow() = default;

QAction* MainWindow::command(const QString& name) const
{
    // Searches just the window's own children, where createActions puts the commands; the entries
    // of the board screen menu belong to that menu and are not found. Null when no command has the
    // name.
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void MainWindow::createActions()
{
    for (const CommandEntry& entry : commandTable) {
        auto* action = new QAction(QString::fromUtf16(entry.caption), this);
        action->setObjectName(QString::fromLatin1(entry.name));
        const QString hint = QString::fromUtf16(entry.hint);
        // Without a hint the tool tip is left alone, and Qt falls back to the caption.
        if (!hint.isEmpty()) {
            action->setStatusTip(hint);
            action->setToolTip(hint);
        }
        action->setShortcuts(entry.keys);
        action->setCheckable(entry.checkable);
        // A command with a picture is the window's own as well, so that its key works whichever
        // control has the focus; the option without one lives in its menu alone.
        if (entry.icon) {
            action->setIcon(Icons::command(QString::fromLatin1(entry.icon)));
            addAction(action);
        }
    }
    // Nothing to take back or do again yet.
    command(QStringLiteral("undo"))->setEnabled(false);
    command(QStringLiteral("redo"))->setEnabled(false);
}

// Each command asks one part.
void MainWindow::connectCommands()
{
    // Uses triggered, which Qt sends when the command is chosen but not when code calls
    // setChecked. Setting a check mark to match the state therefore does not run the command.
    const auto on = [this](const char* name, auto* part, auto handler) {
        connect(command(QString::fromLatin1(name)), &QAction::triggered, part, handler);
    };
    on("newDocument", documentCommands, &DocumentCommands::newDocument);
    on("openDocument", documentCommands, &DocumentCommands::openDocument);
    on("save", documentCommands, &DocumentCommands::save);
    on("saveAs", documentCommands, &DocumentCommands::saveAs);
    on("importClassList", documentCommands, &DocumentCommands::importClassList);
    on("exportClassList", documentCommands, &DocumentCommands::exportClassList);
    on("editTabNames", documentCommands, &DocumentCommands::editTabNames);
    on("print", printCommands, &PrintCommands::print);
    on("printPreview", printCommands, &PrintCommands::printPreview);
    on("pageSetup", printCommands, &PrintCommands::pageSetup);
    // Goes through closeEvent, so leaving by the command asks about unsaved changes just as
    // closing the window does.
    on("exit", this, &QWidget::close);
    on("undo", editingCommands, &EditingCommands::undo);
    on("redo", editingCommands, &EditingCommands::redo);
    on("cut", editingCommands, &EditingCommands::cutCells);
    on("copy", editingCommands, &EditingCommands::copyCells);
    on("paste", editingCommands, &EditingCommands::pasteCells);
    on("delete", editingCommands, &EditingCommands::deleteCells);
    on("toggleTitleFixing", editingCommands, &EditingCommands::toggleTitleFixing);
    on("fillNumbers", editingCommands, &EditingCommands::fillNumbers);
    on("startDraw", nominationCommand, &NominationCommand::start);
    on("chooseBoardAppearance", nominationCommand, &NominationCommand::chooseFontAndColour);
    on("toggleAbsent", classHourPart, &ClassHourCommands::toggleAbsent);
    on("showHistory", classHourPart, &ClassHourCommands::showHistory);
    on("showChanceChart", classHourPart, &ClassHourCommands::showChanceChart);
    on("showHelp", this, &MainWindow::showHelp);
    on("showAbout", this, &MainWindow::showAbout);
    // Uses toggled, not triggered, so that the setChecked in loadSettings reaches the draw as
    // well. Qt sends it on a change alone: a recorded "off" on the still unchecked option sends
    // nothing.
    connect(command(QStringLiteral("roundsWithoutRepeats")), &QAction::toggled, nominationCommand,
            &NominationCommand::setRoundsWithoutRepeats);

    // Title fixing, class lists and the history are a roster page's: the text page has none.
    for (const char* rosterPageOnly : {"toggleTitleFixing", "importClassList", "exportClassList",
                                       "showHistory", "showChanceChart"})
        connect(pages, &PageView::pageKindShown, command(QString::fromLatin1(rosterPageOnly)),
                &QAction::setEnabled);
    // The check mark follows the page view. Because setChecked does not send triggered, this does
    // not call toggleTitleFixing again.
    connect(pages, &PageView::titleReleasedChanged, command(QStringLiteral("toggleTitleFixing")),
            &QAction::setChecked);
}

void MainWindow::createMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    addCommands(*file, *this,
                {"newDocument", "openDocument", "save", "saveAs", "-", "importClassList",
                 "exportClassList", "-", "print", "printPreview", "pageSetup", "-", "exit"});
    QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    addCommands(*edit, *this, {"undo", "redo", "-", "cut", "copy", "paste", "-", "delete"});
    QMenu* table = menuBar()->addMenu(QStringLiteral("表(&T)"));
    addCommands(*table, *this,
                {"startDraw", "-", "toggleTitleFixing", "fillNumbers", "-", "toggleAbsent",
                 "showHistory", "showChanceChart"});
    QMenu* options = menuBar()->addMenu(QStringLiteral("オプション(&O)"));
    addCommands(*options, *this, {"editTabNames", "chooseBoardAppearance", "roundsWithoutRepeats"});
    // Added after the commands, so it stands at the end of the menu; its entries are made each
    // time it is about to open.
    QMenu* boardScreens = options->addMenu(QStringLiteral("ボードを表示する画面(&S)"));
    boardScreens->setObjectName(QStringLiteral("boardScreenMenu"));
    connect(boardScreens, &QMenu::aboutToShow, this,
            [this, boardScreens] { listBoardScreens(*boardScreens); });
    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    addCommands(*help, *this, {"showHelp", "showAbout"});

    // A right click on a student's row makes that row current first: the menu acts on it.
    StringGrid& grid = pages->grid();
    // Holds the same actions as the menu bar, so what is disabled or checked there is so here too.
    auto* gridMenu = new QMenu(&grid);
    gridMenu->setObjectName(QStringLiteral("gridMenu"));
    addCommands(*gridMenu, *this,
                {"undo", "redo", "-", "cut", "copy", "paste", "delete", "-", "toggleAbsent"});
    grid.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&grid, &QWidget::customContextMenuRequested, this, [this, &grid, gridMenu](QPoint at) {
        // A scroll area gives this position in its viewport's coordinates, which is what indexAt
        // expects; the popup below maps it from the viewport for the same reason.
        const QModelIndex index = grid.indexAt(at);
        // The current row stays as it is on a text page, beside the cells, on the fixed rows at
        // the top or on the row that is current already. With one fixed row, a click on row 0
        // moves nothing, while one on row 3 makes row 3 current.
        if (pages->showsRosterPage() && index.isValid() && index.row() >= grid.fixedRows() &&
            index.row() != grid.row()) {
            try {
                grid.setRow(index.row());
            } catch (const AppError& error) {
                // The row could not be changed, so the menu stays shut: its commands would act on
                // the row that was current before.
                dialogs->error(error.message());
                return;
            }
        }
        // Done after the row has changed and before the menu shows, so that the absence command is
        // up to date for the row clicked.
        classHourPart->updateAbsentCommand();
        gridMenu->popup(grid.viewport()->mapToGlobal(at));
    });
}

void MainWindow::createToolBar()
{
    QToolBar* toolBar = addToolBar(QStringLiteral("toolBar"));
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    // Keeps the main window's own context menu, which can hide tool bars, from opening over this
    // one.
    toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    toolBar->setContentsMargins(5, 0, 0, 0); // the tool bar's indent
    addCommands(*toolBar, *this,
                {"exit",
                 "startDraw",
                 "-",
                 "newDocument",
                 "openDocument",
                 "save",
                 "saveAs",
                 "-",
                 "undo",
                 "redo",
                 "-",
                 "cut",
                 "copy",
                 "paste",
                 "delete",
                 "-",
                 "toggleTitleFixing",
                 "fillNumbers",
                 "-",
                 "chooseBoardAppearance"});
}

// The screens attached now, the primary first, each with its size; the one the board covers is
// checked. A projector plugged in or out shows at the next opening of the menu.
void MainWindow::listBoardScreens(QMenu& menu)
{
    // Also deletes the actions of the last opening, as the menu owns them.
    menu.clear();
    // An action group is exclusive by default: choosing one screen unchecks the others.
    auto* choices = new QActionGroup(&menu);
    QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* const primary = QGuiApplication::primaryScreen();
    // Brings the primary to the front and leaves the others in the order the system gave.
    std::stable_partition(screens.begin(), screens.end(),
                          [primary](const QScreen* screen) { return screen == primary; });
    // Compared by pointer with the attached screens below, so an answer that is none of them
    // leaves every entry unchecked.
    const QScreen* covered = NominationCommand::boardScreen(look.screenName);
    for (QScreen* screen : screens) {
        const QSize size = screen->geometry().size();
        // The size is in device-independent pixels: a 3840×2160 screen scaled to 200% is listed as
        // 1920×1080.
        QAction* choice = menu.addAction(
            QStringLiteral("%1 (%2×%3)").arg(screen->name()).arg(size.width()).arg(size.height()));
        choice->setCheckable(true);
        choice->setChecked(screen == covered);
        choices->addAction(choice);
        // Keeps a copy of the name, not the screen, which may be unplugged while the menu is open.
        // The choice reaches the settings file when the window closes.
        connect(choice, &QAction::triggered, this,
                [this, name = screen->name()] { look.screenName = name; });
    }
}

void MainWindow::start(const QString& rosterFile, RosterPrefetch* prefetch)
{
    // Has to come first: it gives the document its recorded name and answers the page, and
    // readAtStart needs both. The width is fitted after the document has been read, when the pages
    // hold their content.
    const int recordedPage = loadSettings();
    documentCommands->readAtStart(rosterFile, prefetch, recordedPage);
    framePlacement->fitWidth(pages->fittedWidth());
}

// Does not ask about unsaved changes; closeEvent has done so before it calls this, and a direct
// caller has to see to it.
void MainWindow::finishClosing()
{
    classHourPart->record().finish();
    storeSettings();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Just Cancel keeps the window open. After any other answer closing goes on and the settings
    // are written.
    if (documentCommands->maybeSave(DocumentCommands::Leaving::Document) ==
        Dialogs::Answer::Cancel) {
        event->ignore();
        return;
    }
    finishClosing();
    event->accept();
}

int MainWindow::loadSettings()
{
    const Settings settings = readSettings(places.settingsSource(), places.untitledFolder);
    // In the order left, top, height. No width is recorded, since start fits it afresh.
    framePlacement->placeAsRecorded(
        {settings.windowLeft, settings.windowTop, settings.windowHeight});
    // Hands over the name alone; the file is read later, by readAtStart.
    doc.setRecordedName(settings.rosterFile, settings.rosterFolder);
    look.boardColor = settings.boardColor;
    editingCommands->setContinuousNumbering(settings.continuousNumbering);
    look.boardFont = settings.boardFont;
    look.screenName = settings.boardScreen;
    command(QStringLiteral("roundsWithoutRepeats"))->setChecked(settings.roundsWithoutRepeats);
    // Anything below -1 becomes -1, so a recorded -5 gives -1 while 0 or 3 pass unchanged.
    return std::max(settings.shownPage, -1);
}

void MainWindow::storeSettings()
{
    // The next start would not open the file: the teacher hears it now, not then.
    if (!doc.isUntitled() && !fileNameToRecord(doc.fileName()))
        dialogs->message(fileNameNotRecordedMessage(doc.fileName()));
    // A fresh Settings: a value not copied below goes to writeSettings as its default, so a new
    // setting needs a line here as well as in loadSettings.
    Settings settings;
    const WindowPlacement::RecordedFrame frame = framePlacement->frameToRecord();
    settings.windowLeft = frame.left;
    settings.windowTop = frame.top;
    settings.windowHeight = frame.height;
    settings.rosterFile = doc.fileName();
    // Comes back from loadSettings at the next start as the page to show.
    settings.shownPage = pages->currentPage();
    settings.boardColor = look.boardColor;
    settings.continuousNumbering = editingCommands->continuousNumbering();
    settings.boardFont = look.boardFont;
    settings.boardScreen = look.screenName;
    settings.roundsWithoutRepeats = command(QStringLiteral("roundsWithoutRepeats"))->isChecked();
    // A failed write is dropped without a message.
    writeSettings(places.settingsFile, settings, places.settingsSource());
}

void MainWindow::showHelp()
{
    using Outcome = HelpFile::ReadResult::Outcome;
    const QString& file = places.helpFile;
    // Stays so when the file does not exist; that case then shares the message below with a file
    // openFile itself cannot find, and no help window is made for it.
    Outcome outcome = Outcome::NotFound;
    if (QFileInfo::exists(file)) {
        if (!help)
            help = new HelpWindow(this);
        // Runs at every help command, so a help file changed since the last time is shown as it is
        // now.
        outcome = help->openFile(file);
    }
    if (outcome == Outcome::NotFound) {
        dialogs->message(QStringLiteral("ヘルプファイルが見つかりません。\n%1").arg(file));
        return;
    }
    if (outcome == Outcome::Unreadable) {
        dialogs->message(QStringLiteral("ヘルプファイルを読めません。\n%1").arg(file));
        return;
    }
    // The window exists by now: without one the outcome is still NotFound, which has returned
    // above.
    help->showContents();
    help->show();
    // Needed for a help window that is already open, perhaps behind others, where show alone
    // changes nothing.
    help->raise();
    help->activateWindow();
}

void MainWindow::showAbout()
{
    // Lives until this method returns, so runAboutBox has to be done with the box by the time it
    // comes back.
    AboutBox box(*dialogs, this);
    dialogs->runAboutBox(box);
}
