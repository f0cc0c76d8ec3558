#include "ui/shell/MainWindow.h"

#include "ui/widgets/DeferredIcon.h"
#include "core/settings/SettingsFile.h"
#include "ui/workbook/PageView.h"

#include <QAction>
#include <QMenuBar>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>

namespace {

struct ActionEntry
{
    QAction* TfMain::*member;
    const char* name;
    const char16_t* caption;
    const char16_t* hint;
    QKeySequence shortcut;
    const char16_t* category;
    const char* iconName;
    QStyle::StandardPixmap fallback;
};

} // namespace

TfMain::Places TfMain::Places::standard()
{
    return {SettingsPath(), ::untitledFolder(), helpFilePath(), settingsPathToRead()};
}

TfMain::TfMain(std::unique_ptr<Dialogs> givenDialogs, Places places, QWidget* parent)
    : QMainWindow(parent),
      dialogs(givenDialogs ? std::move(givenDialogs) : std::make_unique<DesktopDialogs>(this)),
      places(std::move(places))
{
    setWindowTitle(applicationTitle);
    QFont windowFont(QStringLiteral("ＭＳ Ｐゴシック"));
    windowFont.setPixelSize(12);
    setFont(windowFont);
    resize(673, 539);

    createActions();
    createMenus();
    createToolBar();

    pages = new PageView(doc.workbook(), *dialogs, this);
    setCentralWidget(pages);
    connect(pages, &PageView::pageKindShown, hyodai1, &QAction::setEnabled);
    connect(pages, &PageView::titleReleasedChanged, hyodai1, &QAction::setChecked);
    pages->rebuildTabs();
    nominationCommand = new NominationCommand(*pages, look, *dialogs, this);
}

TfMain::~TfMain() = default;

QAction* TfMain::command(const QString& name) const
{
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void TfMain::createActions()
{
    const ActionEntry entries[] = {
        {&TfMain::newfile1, "newfile1", u"新規作成(&N)", u"新規作製",
         QKeySequence(Qt::CTRL | Qt::Key_N), u"ファイル", "document-new", QStyle::SP_FileIcon},
        {&TfMain::fileopen1, "fileopen1", u"開く(&O)...", u"ファイルを開く",
         QKeySequence(Qt::CTRL | Qt::Key_O), u"ファイル", "document-open",
         QStyle::SP_DialogOpenButton},
        {&TfMain::save2, "save2", u"上書き保存(&S)...", u"ファイルを上書き保存",
         QKeySequence(Qt::CTRL | Qt::Key_S), u"ファイル", "document-save",
         QStyle::SP_DialogSaveButton},
        {&TfMain::saveas2, "saveas2", u"名前をつけて保存(&A)...", u"ファイルに名前をつけて保存",
         QKeySequence(), u"ファイル", "document-save-as", QStyle::SP_DriveFDIcon},
        {&TfMain::print2, "print2", u"印刷(&P)", u"データを印刷する",
         QKeySequence(Qt::CTRL | Qt::Key_P), u"ファイル", "document-print",
         QStyle::SP_FileDialogDetailedView},
        {&TfMain::preview1, "preview1", u"印刷プレビュー(&V)", u"印刷の仕上がりを画面で見る",
         QKeySequence(), u"ファイル", "document-print-preview", QStyle::SP_FileDialogInfoView},
        {&TfMain::PageSet1, "PageSet1", u"ページ設定(&U)...", u"プリンタの設定", QKeySequence(),
         u"ファイル", "document-page-setup", QStyle::SP_FileDialogListView},
        {&TfMain::end1, "end1", u"終了(&X)", u"終了", QKeySequence(), u"ファイル",
         "application-exit", QStyle::SP_DialogCloseButton},
        {&TfMain::cut2, "cut2", u"切り取り(&T)", u"切り取り", QKeySequence(Qt::CTRL | Qt::Key_X),
         u"編集", "edit-cut", QStyle::SP_DialogDiscardButton},
        {&TfMain::copy2, "copy2", u"コピー(&C)", u"コピー", QKeySequence(Qt::CTRL | Qt::Key_C),
         u"編集", "edit-copy", QStyle::SP_FileLinkIcon},
        {&TfMain::paste2, "paste2", u"貼り付け(&P)", u"貼り付け",
         QKeySequence(Qt::CTRL | Qt::Key_V), u"編集", "edit-paste", QStyle::SP_DialogApplyButton},
        {&TfMain::del2, "del2", u"削除(&D)", u"削除", QKeySequence(Qt::Key_Delete), u"編集",
         "edit-delete", QStyle::SP_TrashIcon},
        {&TfMain::start1, "start1", u"トビラコ", u"トビラコスタート！！", QKeySequence(Qt::Key_F10),
         u"表", "media-playback-start", QStyle::SP_MediaPlay},
        {&TfMain::hyodai1, "hyodai1", u"表題の固定・解除(&H)", u"表題の固定・解除", QKeySequence(),
         u"表", "object-locked", QStyle::SP_TitleBarShadeButton},
        {&TfMain::numbering1, "numbering1", u"自動番号入力(&N)", u"出席番号の自動入力",
         QKeySequence(), u"表", "format-list-numbered", QStyle::SP_ArrowDown},
        {&TfMain::aInit, "aInit", u"初期設定(&I)", u"タブ名の設定を行う", QKeySequence(),
         u"オプション", "document-properties", QStyle::SP_FileDialogContentsView},
        {&TfMain::fontcolor, "fontcolor", u"文字・背景(&C)", u"フォントと背景の変更",
         QKeySequence(Qt::Key_F3), u"オプション", "preferences-desktop-font",
         QStyle::SP_DesktopIcon},
        {&TfMain::aHelp, "aHelp", u"目次(&H)", u"ヘルプ", QKeySequence(), u"ヘルプ",
         "help-contents", QStyle::SP_DialogHelpButton},
        {&TfMain::version, "version", u"バージョン情報(&A)", u"ヘルプ", QKeySequence(), u"ヘルプ",
         "help-about", QStyle::SP_MessageBoxInformation},
    };
    for (const ActionEntry& entry : entries) {
        // The style's own picture only where the icon theme has none, and made when it is
        // first shown: making it costs start-up.
        const QString iconName = QString::fromLatin1(entry.iconName);
        const QIcon icon = QIcon::hasThemeIcon(iconName) ? QIcon::fromTheme(iconName)
                                                         : deferredStandardIcon(entry.fallback);
        auto* action = new QAction(icon, QString::fromUtf16(entry.caption), this);
        action->setObjectName(QString::fromLatin1(entry.name));
        const QString hint = QString::fromUtf16(entry.hint);
        action->setStatusTip(hint);
        action->setToolTip(hint);
        action->setShortcut(entry.shortcut);
        action->setProperty("category", QString::fromUtf16(entry.category));
        this->*entry.member = action;
        addAction(action); // shortcuts work whichever control has the focus
    }
    hyodai1->setCheckable(true);

    connect(end1, &QAction::triggered, this, &QWidget::close);
    connect(aInit, &QAction::triggered, this, &TfMain::aInitExecute);
    connect(start1, &QAction::triggered, this, &TfMain::start1Execute);
    connect(fontcolor, &QAction::triggered, this, &TfMain::fontcolorExecute);
    connect(newfile1, &QAction::triggered, this, &TfMain::newfile1Execute);
    connect(fileopen1, &QAction::triggered, this, &TfMain::fileopen1Execute);
    connect(save2, &QAction::triggered, this, &TfMain::save2Execute);
    connect(saveas2, &QAction::triggered, this, &TfMain::saveas2Execute);
    connect(cut2, &QAction::triggered, this, &TfMain::cut2Execute);
    connect(copy2, &QAction::triggered, this, &TfMain::copy2Execute);
    connect(paste2, &QAction::triggered, this, &TfMain::paste2Execute);
    connect(del2, &QAction::triggered, this, &TfMain::del2Execute);
    connect(hyodai1, &QAction::triggered, this, &TfMain::hyodai1Execute);
    connect(numbering1, &QAction::triggered, this, &TfMain::numbering1Execute);
    connect(print2, &QAction::triggered, this, &TfMain::print2Execute);
    connect(preview1, &QAction::triggered, this, &TfMain::preview1Execute);
    connect(PageSet1, &QAction::triggered, this, &TfMain::PageSet1Execute);
    connect(aHelp, &QAction::triggered, this, &TfMain::aHelpExecute);
    connect(version, &QAction::triggered, this, &TfMain::versionExecute);
}

void TfMain::createMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->addActions({newfile1, fileopen1, save2, saveas2});
    file->addSeparator();
    file->addActions({print2, preview1, PageSet1});
    file->addSeparator();
    file->addAction(end1);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    edit->addActions({cut2, copy2, paste2});
    edit->addSeparator();
    edit->addAction(del2);

    QMenu* table = menuBar()->addMenu(QStringLiteral("表(&T)"));
    table->addAction(start1);
    table->addSeparator();
    table->addActions({hyodai1, numbering1});

    QMenu* options = menuBar()->addMenu(QStringLiteral("オプション(&O)"));
    options->addActions({aInit, fontcolor});

    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    help->addActions({aHelp, version});
}

void TfMain::createToolBar()
{
    QToolBar* ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    ToolBar1->setContentsMargins(5, 0, 0, 0); // the tool bar's indent
    ToolBar1->addActions({end1, start1});
    ToolBar1->addSeparator(); // the divider
    ToolBar1->addActions({newfile1, fileopen1, save2, saveas2});
    ToolBar1->addSeparator();
    ToolBar1->addActions({cut2, copy2, paste2, del2});
    ToolBar1->addSeparator();
    ToolBar1->addActions({hyodai1, numbering1});
    ToolBar1->addSeparator();
    ToolBar1->addAction(fontcolor);
}

bool TfMain::aInitExecute()
{
    // The page shown is stored first: it is kept, and its students are counted.
    if (!pages->storePage())
        return false;
    Workbook& workbook = doc.workbook();
    QList<NamedPage> list = numberedPages(workbook.TabNames);
    if (!dialogs->editTabNames(
            list, [this](const QList<NamedPage>& edited) { return mayDropPages(edited); }))
        return false;
    const int shown = pages->currentPage();
    workbook.rearrangePages(list);
    pages->rebuildTabs();
    // On the text page the grid keeps what it shows: the text page is not touched.
    if (shown >= 0) {
        const auto moved = std::find_if(list.cbegin(), list.cend(), [shown](const NamedPage& page) {
            return page.formerPage == shown;
        });
        pages->showPage(moved != list.cend() ? int(moved - list.cbegin()) : shown);
    }
    return true;
}

bool TfMain::mayDropPages(const QList<NamedPage>& edited)
{
    const Workbook& workbook = doc.workbook();
    const QList<int> dropped = workbook.droppedPagesWithStudents(edited);
    if (dropped.isEmpty())
        return true;
    QString question = QStringLiteral("次のページを削除すると、入力されている生徒が失われます。\n");
    for (const int page : dropped)
        question += QStringLiteral("\n「%1」 %2 人")
                        .arg(workbook.TabNames[page])
                        .arg(workbook.studentCount(page));
    question += QStringLiteral("\n\n削除してよろしいですか？");
    return dialogs->confirm(question);
}

bool TfMain::askTabNamesForNewWorkbook()
{
    Workbook& workbook = doc.workbook();
    QList<NamedPage> list = numberedPages(workbook.TabNames);
    if (!dialogs->editTabNames(list, {}))
        return false;
    workbook.TabNames.clear();
    for (const NamedPage& page : list)
        workbook.TabNames.append(page.name);
    workbook.resetTables();
    pages->rebuildTabs();
    // On the text page the grid keeps what it shows: the reset does not touch the text page.
    if (pages->showsRosterPage())
        pages->showPage(pages->currentPage());
    return true;
}

int TfMain::fittedWidth() const
{
    return pages->fittedWidth();
}

// Fitted once, then locked: the teacher can change the height only, and maximising keeps the
// width.
void TfMain::fitWidth()
{
    WidthFixed = false;
    setFixedWidth(fittedWidth());
    WidthFixed = true;
}
