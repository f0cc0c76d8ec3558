#include "ui/shell/MainWindow.h"

#include "core/history/RecordDatabase.h"
#include "core/history/RecordMove.h"
#include "core/settings/SettingsFile.h"
#include "core/system/Fonts.h"
#include "core/system/Paths.h"
#include "ui/editing/EditHistory.h"
#include "ui/history/ClassRecord.h"
#include "ui/shell/DesktopDialogs.h"
#include "ui/widgets/Icons.h"
#include "ui/widgets/StringGrid.h"
#include "ui/workbook/PageView.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

namespace {

struct ActionEntry
{
    QAction* MainWindow::*member;
    const char* name;
    const char16_t* caption;
    const char16_t* hint;
    QKeySequence shortcut;
    const char* icon;
};

} // namespace

MainWindow::Places MainWindow::Places::standard()
{
    return {settingsPath(), ::untitledFolder(), helpFilePath(), settingsPathToRead()};
}

QString MainWindow::Places::recordFile() const
{
    const QString folder = recordFolder.isEmpty() ? Record::standardRecordFolder() : recordFolder;
    return withTrailingSlash(folder) + Record::databaseFileName;
}

void MainWindow::Places::moveRecordFromSettingsFolder()
{
    const QString oldFolder = folderPart(settingsFile);
    const QString oldFile = withTrailingSlash(oldFolder) + Record::databaseFileName;
    if (QFileInfo(oldFile) == QFileInfo(recordFile()))
        return;
    using Outcome = Record::RecordMove::Outcome;
    const Outcome outcome = Record::moveRecord(oldFile, recordFile()).outcome;
    if (outcome == Outcome::InUse || outcome == Outcome::Failed)
        recordFolder = oldFolder;
}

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
    edits = new EditHistory(*pages, doc.workbook(), this);

    createActions();
    createClassListActions();
    createUndoActions();
    createHistoryActions();
    createMenus();
    createToolBar();
    // Title fixing, class lists and the history are a roster page's: the text page has none.
    for (QAction* rosterPageOnly : {titleAction, importClassListAction, exportClassListAction,
                                    historyAction, chanceChartAction})
        connect(pages, &PageView::pageKindShown, rosterPageOnly, &QAction::setEnabled);
    connect(pages, &PageView::titleReleasedChanged, titleAction, &QAction::setChecked);
    record = new ClassRecord(this->places.recordFile(), doc, *pages, *dialogs, this);
    connect(record, &ClassRecord::faultToTell, this, [this](const Record::Fault& fault) {
        dialogs->message(Record::faultMessage(fault), MessageBoxes::Placement::ScreenCentre);
    });
    pages->rebuildTabs();
    nominationCommand = new NominationCommand(*pages, look, *record, *dialogs, this);
    connect(roundsAction, &QAction::toggled, nominationCommand,
            &NominationCommand::setRoundsWithoutRepeats);
    createStatusBar();
    createGridMenu();
}

MainWindow::~MainWindow() = default;

QAction* MainWindow::command(const QString& name) const
{
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void MainWindow::createActions()
{
    const ActionEntry entries[] = {
        {&MainWindow::newAction, "newDocument", u"新規作成(&N)", u"新規作製",
         QKeySequence(Qt::CTRL | Qt::Key_N), "new-document"},
        {&MainWindow::openAction, "openDocument", u"開く(&O)...", u"ファイルを開く",
         QKeySequence(Qt::CTRL | Qt::Key_O), "open-document"},
        {&MainWindow::saveAction, "save", u"上書き保存(&S)...", u"ファイルを上書き保存",
         QKeySequence(Qt::CTRL | Qt::Key_S), "save"},
        {&MainWindow::saveAsAction, "saveAs", u"名前をつけて保存(&A)...",
         u"ファイルに名前をつけて保存", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), "save-as"},
        {&MainWindow::printAction, "print", u"印刷(&P)", u"データを印刷する",
         QKeySequence(Qt::CTRL | Qt::Key_P), "print"},
        {&MainWindow::previewAction, "printPreview", u"印刷プレビュー(&V)",
         u"印刷の仕上がりを画面で見る", QKeySequence(), "print-preview"},
        {&MainWindow::pageSetupAction, "pageSetup", u"ページ設定(&U)...", u"プリンタの設定",
         QKeySequence(), "page-setup"},
        {&MainWindow::exitAction, "exit", u"終了(&X)", u"終了", QKeySequence(Qt::CTRL | Qt::Key_Q),
         "exit"},
        {&MainWindow::cutAction, "cut", u"切り取り(&T)", u"切り取り",
         QKeySequence(Qt::CTRL | Qt::Key_X), "cut"},
        {&MainWindow::copyAction, "copy", u"コピー(&C)", u"コピー",
         QKeySequence(Qt::CTRL | Qt::Key_C), "copy"},
        {&MainWindow::pasteAction, "paste", u"貼り付け(&P)", u"貼り付け",
         QKeySequence(Qt::CTRL | Qt::Key_V), "paste"},
        {&MainWindow::deleteAction, "delete", u"削除(&D)", u"削除", QKeySequence(Qt::Key_Delete),
         "delete"},
        {&MainWindow::drawAction, "startDraw", u"トビラコ", u"トビラコスタート！！",
         QKeySequence(Qt::Key_F10), "start-draw"},
        {&MainWindow::titleAction, "toggleTitleFixing", u"表題の固定・解除(&H)",
         u"表題の固定・解除", QKeySequence(), "title-fixing"},
        {&MainWindow::numberingAction, "fillNumbers", u"自動番号入力(&N)", u"出席番号の自動入力",
         QKeySequence(), "fill-numbers"},
        {&MainWindow::absentAction, "toggleAbsent", u"欠席(&A)",
         u"選んだ行の生徒を今日の欠席にする", QKeySequence(Qt::CTRL | Qt::Key_D), "absent"},
        {&MainWindow::tabNamesAction, "editTabNames", u"初期設定(&I)", u"タブ名の設定を行う",
         QKeySequence(), "edit-tab-names"},
        {&MainWindow::appearanceAction, "chooseBoardAppearance", u"文字・背景(&C)",
         u"フォントと背景の変更", QKeySequence(Qt::Key_F3), "board-appearance"},
        {&MainWindow::helpAction, "showHelp", u"目次(&H)", u"ヘルプ", QKeySequence(Qt::Key_F1),
         "help"},
        {&MainWindow::aboutAction, "showAbout", u"バージョン情報(&A)", u"ヘルプ", QKeySequence(),
         "about"},
    };
    for (const ActionEntry& entry : entries) {
        auto* action = new QAction(Icons::command(QString::fromLatin1(entry.icon)),
                                   QString::fromUtf16(entry.caption), this);
        action->setObjectName(QString::fromLatin1(entry.name));
        const QString hint = QString::fromUtf16(entry.hint);
        action->setStatusTip(hint);
        action->setToolTip(hint);
        action->setShortcut(entry.shortcut);
        this->*entry.member = action;
        addAction(action); // shortcuts work whichever control has the focus
    }
    titleAction->setCheckable(true);
    absentAction->setCheckable(true);

    connect(exitAction, &QAction::triggered, this, &QWidget::close);
    connect(tabNamesAction, &QAction::triggered, this, &MainWindow::editTabNames);
    connect(drawAction, &QAction::triggered, this, &MainWindow::startDraw);
    connect(appearanceAction, &QAction::triggered, this, &MainWindow::chooseBoardAppearance);
    connect(newAction, &QAction::triggered, this, &MainWindow::newDocument);
    connect(openAction, &QAction::triggered, this, &MainWindow::openDocument);
    connect(saveAction, &QAction::triggered, this, &MainWindow::save);
    connect(saveAsAction, &QAction::triggered, this, &MainWindow::saveAs);
    connect(cutAction, &QAction::triggered, this, &MainWindow::cutCells);
    connect(copyAction, &QAction::triggered, this, &MainWindow::copyCells);
    connect(pasteAction, &QAction::triggered, this, &MainWindow::pasteCells);
    connect(deleteAction, &QAction::triggered, this, &MainWindow::deleteCells);
    connect(titleAction, &QAction::triggered, this, &MainWindow::toggleTitleFixing);
    connect(numberingAction, &QAction::triggered, this, &MainWindow::fillNumbers);
    connect(printAction, &QAction::triggered, this, &MainWindow::print);
    connect(previewAction, &QAction::triggered, this, &MainWindow::printPreview);
    connect(pageSetupAction, &QAction::triggered, this, &MainWindow::pageSetup);
    connect(helpAction, &QAction::triggered, this, &MainWindow::showHelp);
    connect(aboutAction, &QAction::triggered, this, &MainWindow::showAbout);
    connect(absentAction, &QAction::triggered, this, &MainWindow::toggleAbsent);
}

void MainWindow::createMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->addActions({newAction, openAction, saveAction, saveAsAction});
    file->addSeparator();
    file->addActions({importClassListAction, exportClassListAction});
    file->addSeparator();
    file->addActions({printAction, previewAction, pageSetupAction});
    file->addSeparator();
    file->addAction(exitAction);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    edit->addActions({undoAction, redoAction});
    edit->addSeparator();
    edit->addActions({cutAction, copyAction, pasteAction});
    edit->addSeparator();
    edit->addAction(deleteAction);

    QMenu* table = menuBar()->addMenu(QStringLiteral("表(&T)"));
    table->addAction(drawAction);
    table->addSeparator();
    table->addActions({titleAction, numberingAction});
    table->addSeparator();
    table->addActions({absentAction, historyAction, chanceChartAction});

    QMenu* options = menuBar()->addMenu(QStringLiteral("オプション(&O)"));
    options->addActions({tabNamesAction, appearanceAction});
    roundsAction = new QAction(QStringLiteral("全員が呼ばれるまで同じ生徒を選ばない"), this);
    roundsAction->setObjectName(QStringLiteral("roundsWithoutRepeats"));
    roundsAction->setCheckable(true);
    options->addAction(roundsAction);
    boardScreenMenu = options->addMenu(QStringLiteral("ボードを表示する画面(&S)"));
    boardScreenMenu->setObjectName(QStringLiteral("boardScreenMenu"));
    connect(boardScreenMenu, &QMenu::aboutToShow, this, &MainWindow::listBoardScreens);

    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    help->addActions({helpAction, aboutAction});
}

void MainWindow::createToolBar()
{
    QToolBar* toolBar = addToolBar(QStringLiteral("toolBar"));
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    toolBar->setContentsMargins(5, 0, 0, 0); // the tool bar's indent
    toolBar->addActions({exitAction, drawAction});
    toolBar->addSeparator(); // the divider
    toolBar->addActions({newAction, openAction, saveAction, saveAsAction});
    toolBar->addSeparator();
    toolBar->addActions({undoAction, redoAction});
    toolBar->addSeparator();
    toolBar->addActions({cutAction, copyAction, pasteAction, deleteAction});
    toolBar->addSeparator();
    toolBar->addActions({titleAction, numberingAction});
    toolBar->addSeparator();
    toolBar->addAction(appearanceAction);
}

bool MainWindow::editTabNames()
{
    // The page shown is stored first: it is kept, and its students are counted.
    if (!pages->storePage())
        return false;
    Workbook& workbook = doc.workbook();
    QList<NamedPage> list = numberedPages(workbook.tabNames);
    if (!dialogs->editTabNames(
            list, [this](const QList<NamedPage>& edited) { return mayDropPages(edited); }))
        return false;
    const int shown = pages->currentPage();
    const Workbook before = workbook;
    workbook.rearrangePages(list);
    // The record follows each page by what it stood for in the dialog, not by its name.
    const QList<Record::PageMove> moved = record->followEditedPages(before.tabNames, list);
    pages->rebuildTabs();
    // On the text page the grid keeps what it shows: the text page is not touched.
    if (shown >= 0) {
        const auto moved = std::find_if(list.cbegin(), list.cend(), [shown](const NamedPage& page) {
            return page.formerPage == shown;
        });
        pages->showPage(moved != list.cend() ? int(moved - list.cbegin()) : shown);
    }
    edits->recordWorkbookChange(
        QStringLiteral("初期設定"), before, shown, pages->currentPage(),
        [this, moved] { record->moveRecord(Record::RecordDatabase::movesBack(moved)); },
        [this, moved] { record->moveRecord(moved); });
    return true;
}

bool MainWindow::mayDropPages(const QList<NamedPage>& edited)
{
    const Workbook& workbook = doc.workbook();
    const QList<int> dropped = workbook.droppedPagesWithStudents(edited);
    if (dropped.isEmpty())
        return true;
    QString question = QStringLiteral("次のページを削除すると、入力されている生徒が失われます。\n");
    for (const int page : dropped)
        question += QStringLiteral("\n「%1」 %2 人")
                        .arg(workbook.tabNames[page])
                        .arg(workbook.studentCount(page));
    question += QStringLiteral("\n\n削除してよろしいですか？");
    return dialogs->confirm(question);
}

bool MainWindow::askTabNamesForNewWorkbook()
{
    Workbook& workbook = doc.workbook();
    QList<NamedPage> list = numberedPages(workbook.tabNames);
    if (!dialogs->editTabNames(list, {}))
        return false;
    workbook.tabNames.clear();
    for (const NamedPage& page : list)
        workbook.tabNames.append(page.name);
    workbook.resetTables();
    pages->rebuildTabs();
    // On the text page the grid keeps what it shows: the reset does not touch the text page.
    if (pages->showsRosterPage())
        pages->showPage(pages->currentPage());
    return true;
}

// The screens attached now, the primary first, each with its size; the one the board covers is
// checked. A projector plugged in or out shows at the next opening of the menu.
void MainWindow::listBoardScreens()
{
    boardScreenMenu->clear();
    auto* choices = new QActionGroup(boardScreenMenu);
    QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* const primary = QGuiApplication::primaryScreen();
    std::stable_partition(screens.begin(), screens.end(),
                          [primary](const QScreen* screen) { return screen == primary; });
    const QScreen* covered = NominationCommand::boardScreen(look.screenName);
    for (QScreen* screen : screens) {
        const QSize size = screen->geometry().size();
        QAction* choice = boardScreenMenu->addAction(
            QStringLiteral("%1 (%2×%3)").arg(screen->name()).arg(size.width()).arg(size.height()));
        choice->setCheckable(true);
        choice->setChecked(screen == covered);
        choices->addAction(choice);
        connect(choice, &QAction::triggered, this,
                [this, name = screen->name()] { look.screenName = name; });
    }
}

int MainWindow::fittedWidth() const
{
    return pages->fittedWidth();
}

// Fitted once, then locked: the teacher can change the height only, and maximising keeps the
// width.
void MainWindow::fitWidth()
{
    widthLocked = false;
    setFixedWidth(fittedWidth());
    widthLocked = true;
}
