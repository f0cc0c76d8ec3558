/*
 * Runs the real main window and its dialogs under Qt Test and compares grid cells, workbook, tabs,
 * menus and recorded messages with expected values. A test usually builds its own window, types
 * into the grid or sets the workbook directly, triggers a command or changes the tab, and then
 * reads the result back. The grid and the workbook are separate copies: workbook data reaches the
 * grid when a page is shown, and typed cells reach the workbook when the page is stored or left.
 * The tab index is the page number plus one, because tab 0 is the text page, which counts as page
 * -1. Dialogs and the board are answered by callbacks in `dialogs`, set before the command that
 * opens them, while `UserFeedback` collects messages and beeps as text.
 */
#include "testsupport.h"

#include "core/settings/SettingsFile.h"
#include "core/system/Fonts.h"
#include "core/workbook/ClassListFile.h"
#include "ui/editing/NumberingDialog.h"
#include "ui/history/ChanceChartWindow.h"
#include "ui/history/ClassHourCommands.h"
#include "ui/history/HistoryWindow.h"
#include "ui/nomination/BoardWindow.h"
#include "ui/settings/BoardAppearanceDialog.h"
#include "ui/settings/TabNamesDialog.h"
#include "ui/shell/AboutBox.h"
#include "ui/shell/DocumentCommands.h"
#include "ui/shell/FramePlacement.h"
#include "ui/shell/MainWindow.h"
#include "ui/widgets/PicturePixels.h"
#include "ui/widgets/StringGrid.h"
#include "ui/widgets/TabStrip.h"
#include "ui/workbook/ClassListPreview.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

// A main window with the given roster pages, showing `page` (-1 the text page).
struct Window : ScriptedMain
{
    // The order matters: the tabs are rebuilt from the workbook's names, and showing a page fills
    // the grid from the workbook, so the workbook has to be in place before both.
    explicit Window(const QStringList& pages, int page = 0)
    {
        book() = workbookWithPages(pages);
        main.pageView().rebuildTabs();
        main.pageView().showPage(page);
    }

    // Writes the grid alone; the workbook's student is unchanged until the page is stored. The
    // total in column 2 is not touched here either, it follows when the row is left.
    void fillRow(int row, const QString& number, const QString& name)
    {
        grid().setCell(0, row, number);
        grid().setCell(1, row, name);
    }
};

} // namespace

// The main window: its commands, the page view's transfers and totals, and the tab-name setup.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void commandsStandOnTheToolBar();
    void everyCommandIsInAMenu();
    void accessKeysAreUniqueInEachMenu();
    // Qt Test calls a slot ending in `_data` first and then runs the slot of the same name once
    // for each row it added.
    void standardKeys_data();
    void standardKeys();
    void dialogButtonsHaveAccessKeys_data();
    void dialogButtonsHaveAccessKeys();
    void commandsHaveTheirDrawnPictures();
    void windowFaceIsUsedAloneWhereInstalled();
    void picturePixelsReadBackOrNothing_data();
    void picturePixelsReadBackOrNothing();

    void rowTotals_data();
    void rowTotals();
    void totalColumnCannotBecomeCurrent();
    void numberWithoutNameHasNoTotal();
    void storedTotalsFollowTheWorkbook();
    void unconvertibleCellRefusesTheTabChange();
    void tabKeysChangeThePage_data();
    void tabKeysChangeThePage();
    void screenReaderNamesTabsAndColumns();
    void hugeTotalIsReportedNotLost();
    void gridAndWorkbookStayInStep();
    void textPageLayout();
    void widthFitsTheGrid();

    void drawFromTheRosterGrid();
    void drawOnTheTextPage();
    void drawRefusedWithoutStudentsOrWithBadTotals();

    void tabNameDialogEditsTheList();
    void tabNameDialogRefusesEmptyAndTakenNames_data();
    void tabNameDialogRefusesEmptyAndTakenNames();
    void tabNameSetupKeepsRosters();
    void tabNameSetupFollowsEachPage();
    void tabNameDialogAsksBeforeDroppingStudents();
    void tabNameSetupOnTheTextPageKeepsTheGrid();
    void tabNameSetupCancelledChangesNothing();
    void enterInTheTabNameDialog_data();
    void enterInTheTabNameDialog();

    void refillEndsEditing_data();
    void refillEndsEditing();

    void boardCoversTheChosenScreen();
};

void TestMainWindow::commandsStandOnTheToolBar()
{
    ScriptedMain program;
    MainWindow& main = program.main;
    QCOMPARE(main.windowTitle(), QStringLiteral("トビラコ"));
    auto* toolBar = main.findChild<QToolBar*>(QStringLiteral("toolBar"));
    QVERIFY(toolBar);
    QStringList buttons;
    // Separators become "-" so that the comparison covers the grouping of the buttons as well as
    // their order.
    for (QAction* action : toolBar->actions())
        buttons << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    QCOMPARE(buttons, (QStringList{"exit",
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
                                   "chooseBoardAppearance"}));

    QCOMPARE(main.command("startDraw")->shortcut(), QKeySequence(Qt::Key_F10));
    QCOMPARE(main.command("delete")->shortcut(), QKeySequence(Qt::Key_Delete));
    QCOMPARE(main.command("undo")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    // `shortcuts()` is compared here because redo has two keys; `shortcut()` would return the
    // first one alone.
    QCOMPARE(main.command("redo")->shortcuts(),
             (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
    QCOMPARE(main.command("toggleAbsent")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    QVERIFY(main.command("toggleAbsent")->isCheckable());
    QCOMPARE(main.command("save")->statusTip(), QStringLiteral("ファイルを上書き保存"));
    QCOMPARE(main.command("startDraw")->toolTip(), QStringLiteral("トビラコスタート！！"));
}

// Every command shows a picture drawn for the size it is shown at, on the screen's density: the
// menus' 16 pixels, and the tool bar's 24 for the commands on it; none is scaled from another
// size, which would blur it. The title's button shows whether the title is fixed or released,
// and whether it can be pressed.
namespace {

// The access key of a caption: the letter after its "&", upper-cased; none when there is none.
QChar accessKey(const QString& caption)
{
    // A doubled "&&" is an escaped ampersand, not an access key, so the search skips both
    // characters. In "A&&B(&C)" the first "&" is at 1 and is followed by another, the search goes
    // on from 3, finds the "&" at 5 and returns C. An "&" at the very end has no letter after it
    // and ends the loop.
    for (qsizetype at = caption.indexOf(u'&'); at >= 0 && at + 1 < caption.size();
         at = caption.indexOf(u'&', at + 2)) {
        if (caption[at + 1] != u'&')
            return caption[at + 1].toUpper();
    }
    return {};
}

// The captions of one menu, or of the menu bar, that share an access key.
QStringList sharedAccessKeys(const QList<QAction*>& actions)
{
    // Holds the last caption seen for each key. With three captions A, B and C on one key the
    // result is "A / B" and "B / C", so each clash names the neighbours that cause it.
    QHash<QChar, QString> captionOf;
    QStringList shared;
    for (const QAction* action : actions) {
        const QChar key = accessKey(action->text());
        // Separators and captions without a key give a null character, which must not count as a
        // shared key. Hidden items are skipped because Alt and a letter cannot reach them.
        if (key.isNull() || !action->isVisible())
            continue;
        if (captionOf.contains(key))
            shared << captionOf[key] + QStringLiteral(" / ") + action->text();
        captionOf.insert(key, action->text());
    }
    return shared;
}

} // namespace

// A command the teacher cannot find in a menu exists only for those who know its key: every
// named command of the window stands in a menu of the menu bar, or in one of their submenus.
void TestMainWindow::everyCommandIsInAMenu()
{
    ScriptedMain program;
    QSet<const QAction*> inMenus;
    QList<QMenu*> menus;
    // Each title on the menu bar is taken to open a menu: the loop below uses the pointer without
    // testing it, so a plain action placed on the bar would break this test.
    for (QAction* title : program.main.menuBar()->actions())
        menus << title->menu();
    // A queue instead of recursion: each submenu found is appended and visited in its turn, so
    // nesting may be of any depth. The walk ends because a menu is taken out before its items are
    // read.
    while (!menus.isEmpty()) {
        const QMenu* menu = menus.takeFirst();
        for (QAction* item : menu->actions()) {
            inMenus.insert(item);
            if (item->menu())
                menus << item->menu();
        }
    }
    QStringList missing;
    for (const QAction* action : program.main.findChildren<QAction*>()) {
        // Entries that open a submenu are left out because they are titles and not commands.
        // Unnamed actions are ignored too, since toolkit widgets may create actions of their own
        // among the window's children.
        if (!action->objectName().isEmpty() && !action->isSeparator() && !action->menu() &&
            !inMenus.contains(action))
            missing << action->objectName();
    }
    QCOMPARE(missing, QStringList());
    // Proves that the walk reached real items. Without it, a window in which no named actions were
    // found would leave `missing` empty and pass.
    QVERIFY(inMenus.contains(program.main.command(QStringLiteral("startDraw"))));
}

// Alt and a letter, then a letter: the second picks one item, never the first of two.
void TestMainWindow::accessKeysAreUniqueInEachMenu()
{
    ScriptedMain program;
    QList<QAction*> menuBar = program.main.menuBar()->actions();
    // The titles on the bar form a group of their own: a letter may be used on the bar and again
    // inside a menu, because the two are never waiting for a key at the same time.
    QCOMPARE(sharedAccessKeys(menuBar), QStringList());
    QList<QMenu*> menus;
    for (QAction* title : menuBar)
        menus << title->menu();
    while (!menus.isEmpty()) {
        QMenu* menu = menus.takeFirst();
        // The clashes are worked out again for the message, so a failure names the menu and both
        // captions of each pair.
        QVERIFY2(sharedAccessKeys(menu->actions()).isEmpty(),
                 qPrintable(menu->title() + QStringLiteral(": ") +
                            sharedAccessKeys(menu->actions()).join(QStringLiteral(", "))));
        for (QAction* item : menu->actions()) {
            if (item->menu())
                menus << item->menu();
        }
    }
}

void TestMainWindow::standardKeys_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QKeySequence>("key");
    QTest::newRow("help") << "showHelp" << QKeySequence(Qt::Key_F1);
    QTest::newRow("exit") << "exit" << QKeySequence(Qt::CTRL | Qt::Key_Q);
    QTest::newRow("save as") << "saveAs" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
}

// The keys every desktop program answers, each the one command's: a key two commands shared
// would trigger neither.
void TestMainWindow::standardKeys()
{
    QFETCH(QString, command);
    QFETCH(QKeySequence, key);
    ScriptedMain program;
    QCOMPARE(program.main.command(command)->shortcut(), key);
    // Every action below the window is searched with its whole list of keys, so a second key of
    // some other command is found as well. Comparing with a list of one fails both when nobody
    // holds the key and when two do.
    QStringList holders;
    for (const QAction* action : program.main.findChildren<QAction*>()) {
        if (action->shortcuts().contains(key))
            holders << action->objectName();
    }
    QCOMPARE(holders, QStringList{command});
}

void TestMainWindow::dialogButtonsHaveAccessKeys_data()
{
    QTest::addColumn<QString>("dialog");
    // The row's name also selects the dialog in the test. The last one, "chance chart", has no
    // test of its own there and is reached by the final `else`, so a name added here without a
    // branch would open the chance chart instead.
    for (const char* dialog : {"tab names", "numbering", "board appearance", "board font", "about",
                               "class list", "history", "chance chart"})
        QTest::newRow(dialog) << QString::fromLatin1(dialog);
}

// Every button of a dialog is one key away: Enter for the default one, Esc for the one that
// cancels, Alt and a letter for the others, never the same letter for two.
void TestMainWindow::dialogButtonsHaveAccessKeys()
{
    QFETCH(QString, dialog);
    Window program({QStringLiteral("1組")});
    BoardFont font;
    QColor colour(Qt::white);
    // `owned` holds the dialogs this test creates and deletes them at its end. The history and
    // chance chart windows are opened by the main window's commands and reached through
    // `classHour()`, so for them `shown` is a borrowed pointer and `owned` stays empty.
    std::unique_ptr<QDialog> owned;
    QDialog* shown = nullptr;
    if (dialog == QLatin1String("tab names"))
        owned = std::make_unique<TabNamesDialog>(numberedPages({"A"}));
    else if (dialog == QLatin1String("numbering"))
        owned = std::make_unique<NumberingDialog>(false, QPoint());
    else if (dialog == QLatin1String("board appearance"))
        owned = std::make_unique<BoardAppearanceDialog>(program.dialogs, font, colour);
    else if (dialog == QLatin1String("board font"))
        owned = std::make_unique<BoardFontDialog>(program.dialogs, font);
    else if (dialog == QLatin1String("about"))
        owned = std::make_unique<AboutBox>(program.dialogs);
    else if (dialog == QLatin1String("class list"))
        owned = std::make_unique<ClassListPreview>(
            ClassListFile::read("番号,氏名\n1,山田\n", Workbook::defaultHeaders()),
            Workbook::defaultHeaders(), QStringLiteral("1組.csv"));
    else if (dialog == QLatin1String("history")) {
        program.main.command(QStringLiteral("showHistory"))->trigger();
        shown = program.main.classHour().historyWindow();
    } else {
        program.main.command(QStringLiteral("showChanceChart"))->trigger();
        shown = program.main.classHour().chanceChartWindow();
    }
    if (owned) {
        owned->show();
        shown = owned.get();
    }
    QVERIFY(shown && shown->isVisible());

    QHash<QKeySequence, QString> captionOf;
    for (const QPushButton* button : shown->findChildren<QPushButton*>()) {
        // `isVisibleTo` asks whether the button would show within its dialog; a button hidden on
        // purpose needs no key.
        if (!button->isVisibleTo(shown))
            continue;
        // Only a button placed directly in a button box has a role; for the others `box` is null
        // and the caption or the default flag has to decide.
        const auto* box = qobject_cast<const QDialogButtonBox*>(button->parentWidget());
        // A cancelling button is recognised by its caption or by its role, since a dialog may
        // build it without a button box. The `const_cast` is there because `buttonRole` takes a
        // non-const pointer and does not change the button.
        const bool cancels = button->text() == QStringLiteral("キャンセル") ||
                             (box && box->buttonRole(const_cast<QPushButton*>(button)) ==
                                         QDialogButtonBox::RejectRole);
        const bool entered =
            button->isDefault() || (box && box->buttonRole(const_cast<QPushButton*>(button)) ==
                                               QDialogButtonBox::AcceptRole);
        // Qt derives a button's shortcut from the "&" in its text, so "削除(&D)" yields Alt+D. A
        // caption without "&" yields an empty sequence, which is accepted for the cancelling and
        // the default button only.
        const QKeySequence key = button->shortcut();
        if (key.isEmpty()) {
            QVERIFY2(cancels || entered,
                     qPrintable(button->text() + QStringLiteral(" has no key")));
            continue;
        }
        QVERIFY2(!captionOf.contains(key),
                 qPrintable(captionOf.value(key) + QStringLiteral(" / ") + button->text()));
        captionOf.insert(key, button->text());
    }
}

void TestMainWindow::commandsHaveTheirDrawnPictures()
{
    ScriptedMain program;
    MainWindow& main = program.main;
    const qreal density = main.devicePixelRatioF();
    auto* toolBar = main.findChild<QToolBar*>(QStringLiteral("toolBar"));
    QCOMPARE(toolBar->iconSize(), QSize(24, 24));
    const QList<QAction*> onToolBar = toolBar->actions();
    // Guards the loop below: with no actions on the window it would run zero times and pass
    // without looking at a single picture.
    QVERIFY(main.actions().size() >= 19);
    // Something is drawn on it: a picture that failed to load would be blank.
    const auto drawsSomething = [](const QImage& picture) {
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (qAlpha(picture.pixel(x, y)) > 0)
                    return true;
            }
        }
        return false;
    };
    for (QAction* action : main.actions()) {
        const QIcon icon = action->icon();
        // Sizes are compared in device pixels: on a density of 1.5 the 16-pixel picture must be
        // present at 24×24 and the 24-pixel one at 36×36. `availableSizes` lists what the icon
        // really holds, whereas `pixmap` could hand back a scaled picture.
        const QList<QSize> drawn = icon.availableSizes();
        for (const int size : {16, 24}) {
            // Commands that are not on the tool bar appear in menus at 16 pixels, so no 24-pixel
            // picture is required of them.
            if (size == 24 && !onToolBar.contains(action))
                continue;
            const QString where = action->objectName() + u' ' + QString::number(size);
            QVERIFY2(drawn.contains(QSize(size, size) * density), qPrintable(where));
            const QImage picture = icon.pixmap(QSize(size, size), density).toImage();
            QCOMPARE(picture.size(), QSize(size, size) * density);
            QVERIFY2(drawsSomething(picture), qPrintable(where));
        }
    }

    // The toggle's two pictures hang on the icon's Off and On states: Off is the fixed title, On
    // the released one. Equal sizes are checked first, so that a difference between the images
    // lies in the drawing and not in their dimensions.
    const QIcon title = main.command(QStringLiteral("toggleTitleFixing"))->icon();
    for (const int size : {16, 24}) {
        const QImage fixed =
            title.pixmap(QSize(size, size), density, QIcon::Normal, QIcon::Off).toImage();
        const QImage released =
            title.pixmap(QSize(size, size), density, QIcon::Normal, QIcon::On).toImage();
        QCOMPARE(released.size(), fixed.size());
        QVERIFY(released != fixed);
        // On the text page the button is disabled, and looks it.
        const QImage disabled =
            title.pixmap(QSize(size, size), density, QIcon::Disabled, QIcon::Off).toImage();
        QCOMPARE(disabled.size(), fixed.size());
        QVERIFY(disabled != fixed);
    }
}

namespace {

// A small picture chosen so that mistakes show: width and height differ, the fill is half
// transparent with three unequal colour channels, and one opaque red pixel sits in the last
// corner. Swapped sides, swapped channels or lost alpha would all change the comparison.
QImage samplePicture()
{
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(QColor(10, 200, 30, 128));
    picture.setPixel(2, 1, qRgba(255, 0, 0, 255));
    return picture;
}

} // namespace

// One valid byte array is the base, and each further row damages a copy of it in one respect. The
// expected result is a plain yes or no, since every damaged form must give a null image.
void TestMainWindow::picturePixelsReadBackOrNothing_data()
{
    const QByteArray whole = PicturePixels::fromImage(samplePicture());
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("read");
    QTest::newRow("whole") << whole << true;
    QTest::newRow("a byte short") << whole.chopped(1) << false;
    QTest::newRow("a byte over") << whole + 'x' << false;
    // `replace` works in place, so it is applied to a temporary copy; `whole` stays intact for the
    // rows that follow.
    QTest::newRow("another magic") << QByteArray(whole).replace(0, 1, "X") << false;
    // Read with the lowest byte first, the four bytes from 8 to 11 become 0x7FFFFFFF, that is
    // 2147483647, the largest signed 32-bit number. A reader that multiplied such a side by the
    // other one without a check could overflow or ask for a huge buffer.
    QByteArray huge = whole;
    huge[8] = char(0xFF);
    huge[9] = char(0xFF);
    huge[10] = char(0xFF);
    huge[11] = char(0x7F);
    QTest::newRow("a side past any picture") << huge << false;
    QTest::newRow("empty") << QByteArray() << false;
}

// The pictures' raw pixels come back as the picture rendered at build time, and anything else
// as no picture at all.
void TestMainWindow::picturePixelsReadBackOrNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, read);
    const QImage picture = PicturePixels::toImage(bytes);
    QCOMPARE(!picture.isNull(), read);
    if (!read)
        return;
    // The expected picture is converted because the pixels come back premultiplied: with an alpha
    // of 128 the green of 200 is held as about 100. Comparing with the unconverted sample would
    // compare different formats.
    QCOMPARE(picture, samplePicture().convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// The window's face is used alone, without fallback faces (gathering them took a fifth of
// start-up), only where a face that holds every character of a roster is installed: the
// stand-ins the tests run with are. A face that is nowhere keeps Qt's fallbacks, so that any
// Japanese face installed can still show the rosters.
void TestMainWindow::windowFaceIsUsedAloneWhereInstalled()
{
    Fonts::installSubstitutions();
    ScriptedMain program;
    QCOMPARE(program.main.font().styleStrategy(), QFont::NoFontMerging);
    QCOMPARE(program.main.findChild<StringGrid*>()->font().styleStrategy(), QFont::NoFontMerging);
    // An unknown face still has to honour the requested pixel size; what differs is the strategy,
    // which stays at the default and so allows characters to be taken from other fonts.
    const QFont nowhere = Fonts::screenFace(QStringLiteral("どこにもない書体"), 12);
    QCOMPARE(nowhere.pixelSize(), 12);
    QCOMPARE(nowhere.styleStrategy(), QFont::PreferDefault);
}

// The rule behind the rows: each value is multiplied by its weight, negative values add nothing,
// and a sum of zero becomes 1. The "after" columns matter as much as the total, because
// recalculating also rewrites cells it cannot use as typed.
void TestMainWindow::rowTotals_data()
{
    QTest::addColumn<QStringList>("values");  // columns 3, 5, 7, 9, 11
    QTest::addColumn<QStringList>("weights"); // columns 4, 6, 8, 10, 12
    QTest::addColumn<QString>("total");
    QTest::addColumn<QStringList>("valuesAfter");
    QTest::addColumn<QStringList>("weightsAfter");

    const QStringList ones{"1", "1", "1", "1", "1"};
    const QStringList empty{"", "", "", "", ""};
    // 10 × 1 + 5 × 0.5 = 12.5; the three blank values add nothing although their weights are 1.
    QTest::newRow("weighted sum") << QStringList{"10", "5", "", "", ""}
                                  << QStringList{"1", "0.5", "1", "1", "1"} << "12.5"
                                  << QStringList{"10", "5", "", "", ""}
                                  << QStringList{"1", "0.5", "1", "1", "1"};
    QTest::newRow("all empty gives 1") << empty << ones << "1" << empty << ones;
    QTest::newRow("all zero gives 1") << QStringList{"0", "0", "0", "0", "0"} << ones << "1"
                                      << QStringList{"0", "0", "0", "0", "0"} << ones;
    // Values are whole numbers: 3.9 is cut to 3 and not rounded to 4, and the cell itself is
    // rewritten.
    QTest::newRow("decimal value truncated") << QStringList{"3.9", "", "", "", ""} << ones << "3"
                                             << QStringList{"3", "", "", "", ""} << ones;
    // The bad weight drops its own pair only: 2 × 0 + 4 × 1 = 4. The cell then shows the 0 that
    // was used.
    QTest::newRow("weight that is no number becomes 0")
        << QStringList{"2", "4", "", "", ""} << QStringList{"abc", "1", "1", "1", "1"} << "4"
        << QStringList{"2", "4", "", "", ""} << QStringList{"0", "1", "1", "1", "1"};
    // 2 × 0 gives a sum of 0, which turns into a total of 1, the same result as for a row without
    // values.
    QTest::newRow("empty weight counts as 0")
        << QStringList{"2", "", "", "", ""} << QStringList{"", "1", "1", "1", "1"} << "1"
        << QStringList{"2", "", "", "", ""} << QStringList{"0", "1", "1", "1", "1"};
    // -1 stands for "no value", so a typed -1 ends up as a blank cell. Other negative numbers,
    // such as the -5 in the next row, stay visible and are merely left out of the sum.
    QTest::newRow("minus one is cleared") << QStringList{"-1", "2", "", "", ""} << ones << "2"
                                          << QStringList{"", "2", "", "", ""} << ones;
    QTest::newRow("negative value stays and adds nothing")
        << QStringList{"-5", "2", "", "", ""} << ones << "2" << QStringList{"-5", "2", "", "", ""}
        << ones;
    QTest::newRow("value that is no number is cleared")
        << QStringList{"abc", "2", "", "", ""} << ones << "2" << QStringList{"", "2", "", "", ""}
        << ones;
    // 1e10 is larger than 2147483647, the largest 32-bit value, so it cannot be stored and is
    // treated like text that is no number.
    QTest::newRow("value beyond 32 bits is cleared")
        << QStringList{"1e10", "2", "", "", ""} << ones << "2" << QStringList{"", "2", "", "", ""}
        << ones;
    // Totals show three significant digits, so 1234 appears as 1.23E3. The value cell keeps all
    // four digits.
    QTest::newRow("large total in scientific form")
        << QStringList{"1234", "", "", "", ""} << QStringList{"1", "1", "1", "1", "1"} << "1.23E3"
        << QStringList{"1234", "", "", "", ""} << ones;
    // The weight is rewritten in three digits as well: 0.3333 becomes 0.333, and 1 × 0.333 gives
    // the total shown.
    QTest::newRow("weight shown in three digits")
        << QStringList{"1", "", "", "", ""} << QStringList{"0.3333", "1", "1", "1", "1"} << "0.333"
        << QStringList{"1", "", "", "", ""} << QStringList{"0.333", "1", "1", "1", "1"};
}

void TestMainWindow::rowTotals()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, weights);
    QFETCH(QString, total);
    QFETCH(QStringList, valuesAfter);
    QFETCH(QStringList, weightsAfter);

    Window window({QStringLiteral("1組")});
    StringGrid& grid = window.grid();
    // The starting cell matters: row 1 must be the current one, because the test recalculates it
    // by moving away from it further down.
    QCOMPARE(grid.col(), 3);
    QCOMPARE(grid.row(), 1);
    window.fillRow(1, QStringLiteral("1"), QStringLiteral("生徒A"));
    // Value k stands in column 2k + 1 and its weight in the column after it: k = 1 gives columns 3
    // and 4, k = 5 gives 11 and 12. The lists count from 0, hence `k - 1`.
    for (int k = 1; k <= ValueCount; ++k) {
        grid.setCell(2 * k + 1, 1, values[k - 1]);
        grid.setCell(2 * k + 2, 1, weights[k - 1]);
    }
    grid.setRow(2); // leaving the row recalculates it
    QCOMPARE(grid.cell(2, 1), total);
    for (int k = 1; k <= ValueCount; ++k) {
        QCOMPARE(grid.cell(2 * k + 1, 1), valuesAfter[k - 1]);
        QCOMPARE(grid.cell(2 * k + 2, 1), weightsAfter[k - 1]);
    }
}

void TestMainWindow::totalColumnCannotBecomeCurrent()
{
    Window window({QStringLiteral("1組")});
    StringGrid& grid = window.grid();
    window.fillRow(1, QStringLiteral("1"), QStringLiteral("生徒A"));
    grid.setCell(3, 1, QStringLiteral("7"));
    // The window is widened to its columns and shown before the click, since the click needs a
    // real position of the total cell inside the viewport.
    window.main.placement().fitWidth(window.main.pageView().fittedWidth());
    window.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.main));

    // Model indexes take the row first and the column second, the reverse of `cell` and `setCell`.
    // Here both are 2, so the order cannot be seen from the numbers.
    const QRect totalCell = grid.visualRect(grid.model()->index(2, 2));
    // The click falls on the total column of row 2. It is refused as a whole: neither the column
    // nor the row moves, so the cursor is still on column 3, row 1.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, totalCell.center());
    QCOMPARE(grid.col(), 3);
    QCOMPARE(grid.row(), 1);
    // The total is 7 × 1, the other values being blank. It appears although the cursor did not
    // move.
    QCOMPARE(grid.cell(2, 1), QStringLiteral("7")); // the row selected before, recalculated

    // The same rule holds when the column is set from code and not with the mouse.
    grid.setCol(2);
    QCOMPARE(grid.col(), 3);
}

// A row with a number and a value but no name gets no visible total. The blank cell is stored as
// -1, and filling the grid from the workbook then turns the stored total into 1, not into the 5
// typed as the value, while the cell stays blank.
void TestMainWindow::numberWithoutNameHasNoTotal()
{
    Window window({QStringLiteral("1組")});
    StringGrid& grid = window.grid();
    window.fillRow(1, QStringLiteral("1"), QString());
    grid.setCell(3, 1, QStringLiteral("5"));
    grid.setRow(2);
    QCOMPARE(grid.cell(2, 1), QString());

    window.main.pageView().copyGridToWorkbook();
    QCOMPARE(window.book().students[0][0].total, -1.0f);
    window.main.pageView().copyWorkbookToGrid();
    QCOMPARE(window.book().students[0][0].total, 1.0f);
    QCOMPARE(grid.cell(2, 1), QString());
}

void TestMainWindow::storedTotalsFollowTheWorkbook()
{
    // Opened on the text page, so that the workbook can be filled directly and the roster page is
    // read from it afterwards.
    Window window({QStringLiteral("1組")}, -1);
    // A reference into the workbook, read again after the page is shown: showing the page
    // calculates the total and writes it back into this very student.
    Student& student = window.book().students[0][0];
    student.number = 3;
    student.name = QStringLiteral("生徒A");
    student.values[1] = 10;
    student.values[2] = 5;
    student.weights[2] = 0.5f;
    student.values[3] = -7; // negative values add nothing
    // The total becomes 10 × 1 + 5 × 0.5 = 12.5. `values` and `weights` count from 1 and follow
    // the column rule, so `values[3]` is in column 7 and `weights[2]` in column 6.
    window.main.pageView().showPage(0);
    QCOMPARE(window.grid().cell(0, 1), QStringLiteral("3"));
    QCOMPARE(window.grid().cell(2, 1), QStringLiteral("12.5"));
    QCOMPARE(window.grid().cell(7, 1), QStringLiteral("-7"));
    QCOMPARE(window.grid().cell(6, 1), QStringLiteral("0.5"));
    QCOMPARE(window.grid().cell(2, 2), QString());
    QCOMPARE(student.total, 12.5f);
    // An unused row shows a blank total but holds 1 in store, so the cell's text and the stored
    // number must not be taken for the same thing.
    QCOMPARE(window.main.pageView().storedTotal(2), 1.0f);
}

void TestMainWindow::unconvertibleCellRefusesTheTabChange()
{
    // Declared before the window, so it is destroyed after it and can still take messages while
    // the window goes away.
    UserFeedback feedback;
    Window window({QStringLiteral("1組"), QStringLiteral("2組")});
    window.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.main));
    window.fillRow(1, QStringLiteral("1"), QStringLiteral("生徒A"));
    window.grid().setCell(3, 1, QStringLiteral("8"));
    // Row 5 is not the current row, so nothing recalculates it and the blank weight stays until
    // the page is about to be stored. In the current row, leaving it would have replaced the blank
    // with 0.
    window.grid().setCell(8, 5, QString());

    window.clickTab(2);
    // The message counts columns from 1 for the reader: grid column 8 is reported as column 9. Row
    // 5 needs no shift, because row 0 holds the headings.
    QCOMPARE(feedback.events(),
             QStringList{QStringLiteral(
                 "error: '' は浮動小数点数ではありません.\n「1組」の 5 行目、「重み」(9 列目)")});
    // The refusal has to undo the click on the tab strip as well, otherwise tab 2 would be marked
    // above the cells of page 0. The cursor goes to the cell that has to be corrected.
    QCOMPARE(window.tabs().currentIndex(), 1);
    QCOMPARE(window.currentPage(), 0);
    QCOMPARE(window.grid().col(), 8);
    QCOMPARE(window.grid().row(), 5);
    QCOMPARE(window.grid().cell(3, 1), QStringLiteral("8")); // nothing typed is lost

    feedback.events().clear();
    window.grid().setCell(8, 5, QStringLiteral("2"));
    window.clickTab(2);
    QVERIFY(feedback.events().isEmpty());
    QCOMPARE(window.currentPage(), 1);
    // With the cell repaired the change goes through and the page is stored: row 5 is student
    // index 4, and column 8 = 2 × 3 + 2 is `weights[3]`.
    QCOMPARE(window.book().students[0][0].values[1], 8);
    QCOMPARE(window.book().students[0][4].weights[3], 2.0f);
}

// There are three tabs, so moving on from tab 2 wraps to 0 and moving back from 0 wraps to 2.
void TestMainWindow::tabKeysChangeThePage_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("startTab"); // 0 is the text page, 1 and 2 the classes
    QTest::addColumn<int>("endTab");
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("Ctrl+PgDn") << int(Qt::Key_PageDown) << ctrl << 1 << 2;
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << ctrl << 1 << 2;
    QTest::newRow("Ctrl+PgUp") << int(Qt::Key_PageUp) << ctrl << 1 << 0;
    // Qt reports Shift+Tab as the separate key `Key_Backtab`, with the Shift modifier still set;
    // `Key_Tab` with Shift would not be what a keyboard delivers.
    QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Backtab) << ctrlShift << 1 << 0;
    QTest::newRow("Ctrl+PgDn past the last") << int(Qt::Key_PageDown) << ctrl << 2 << 0;
    QTest::newRow("Ctrl+PgUp before the first") << int(Qt::Key_PageUp) << ctrl << 0 << 2;
}

// The class tabs from the keyboard, as in tabbed windows everywhere; a page that cannot be left
// keeps them from changing as it keeps a click.
void TestMainWindow::tabKeysChangeThePage()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, startTab);
    QFETCH(int, endTab);
    UserFeedback feedback;
    Window window({QStringLiteral("1組"), QStringLiteral("2組")}, startTab - 1);
    window.main.show();
    QVERIFY(QTest::qWaitForWindowActive(&window.main));
    QCOMPARE(window.tabs().currentIndex(), startTab);

    // The key goes to the grid, where the focus is while a teacher types. The grid has its own use
    // for Tab and Page Down, so the combinations with Ctrl must get past it to the tabs.
    QTest::keyClick(&window.grid(), Qt::Key(key), modifiers);
    QCOMPARE(window.tabs().currentIndex(), endTab);
    QCOMPARE(window.currentPage(), endTab - 1);
    QVERIFY(feedback.events().isEmpty());

    if (startTab == 0)
        return; // the text page holds no number to refuse
    // The second half repeats the key from the same page, now with "x" in a number cell. The tab
    // must stay where it was, with one message and not several for the one attempt.
    window.main.pageView().showPage(startTab - 1);
    window.grid().setCell(3, 1, QStringLiteral("x"));
    QTest::keyClick(&window.grid(), Qt::Key(key), modifiers);
    QCOMPARE(window.tabs().currentIndex(), startTab);
    QCOMPARE(feedback.events().size(), 1);
}

// A screen reader reads the class tabs by their names and the grid's columns by their headings.
void TestMainWindow::screenReaderNamesTabsAndColumns()
{
    UserFeedback feedback;
    Window window({QStringLiteral("1組"), QStringLiteral("2組")});
    window.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.main));

    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(&window.tabs());
    QVERIFY(strip);
    QCOMPARE(strip->role(), QAccessible::PageTabList);
    // Three children: the text page and the two classes.
    QCOMPARE(strip->childCount(), 3);
    QStringList names;
    for (int i = 0; i < strip->childCount(); ++i)
        names << strip->child(i)->text(QAccessible::Name);
    QCOMPARE(names, (QStringList{"テキスト", "1組", "2組"}));
    QVERIFY(strip->child(1)->state().selected);
    QVERIFY(!strip->child(2)->state().selected);
    QCOMPARE(strip->child(2)->role(), QAccessible::PageTab);
    // Accessible rectangles are in screen coordinates, so the centre is mapped back before it is
    // compared with the strip's own rectangle.
    QVERIFY(window.tabs().rect().contains(
        window.tabs().mapFromGlobal(strip->child(2)->rect().center())));
    strip->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(window.currentPage(), 1); // chosen as by a click

    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(&window.grid());
    QVERIFY(grid && grid->tableInterface());
    QStringList headings;
    for (int col = 0; col < 3; ++col)
        headings << grid->tableInterface()->columnDescription(col);
    QCOMPARE(headings, (QStringList{"番号", "氏　　名", "合計"}));
    // Row 0 holds the headings. Asking again through the same interface shows that the description
    // is read from the grid each time and not remembered.
    window.grid().setCell(3, 0, QStringLiteral("発表"));
    QCOMPARE(grid->tableInterface()->columnDescription(3), QStringLiteral("発表"));
}

void TestMainWindow::hugeTotalIsReportedNotLost()
{
    UserFeedback feedback;
    Window window({QStringLiteral("1組"), QStringLiteral("2組")});
    window.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.main));
    window.fillRow(1, QStringLiteral("1"), QStringLiteral("生徒A"));
    // 2000000000 × 1e30 is 2e39, while a single-precision number ends at about 3.4e38, so the
    // total becomes infinite. Both factors are valid by themselves, which is why the error appears
    // at the total.
    window.grid().setCell(3, 1, QStringLiteral("2000000000"));
    window.grid().setCell(4, 1, QStringLiteral("1e30"));
    window.grid().setRow(2);
    QCOMPARE(window.grid().cell(2, 1), QStringLiteral("INF")); // beyond a single's range

    window.clickTab(2);
    QCOMPARE(feedback.events(),
             QStringList{
                 "error: 'INF' は浮動小数点数ではありません.\n「1組」の 1 行目、「合計」(3 列目)"});
    QCOMPARE(window.currentPage(), 0);
    // The bad cell is the total in column 2, which cannot become current; the cursor goes to
    // column 3 of the same row, where the values that caused it begin.
    QCOMPARE(QPoint(window.grid().col(), window.grid().row()), QPoint(3, 1)); // the row's values
    QCOMPARE(window.grid().cell(4, 1), QStringLiteral("1E30"));

    feedback.events().clear();
    // Starting a draw meets the same total, but this message carries no page, row or column.
    window.main.command("startDraw")->trigger();
    QCOMPARE(feedback.events(), QStringList{"error: 'INF' は浮動小数点数ではありません."});
}

void TestMainWindow::gridAndWorkbookStayInStep()
{
    UserFeedback feedback;
    Window window({QStringLiteral("1組"), QStringLiteral("2組")}, -1);
    window.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.main));
    window.grid().setCell(1, 3, QStringLiteral("きょうのめあて"));

    // Each click stores the page left and fills the grid from the page entered. The test goes
    // text, 1組, 2組, 1組, text, so each kind of content is written once and read back after others
    // have used the same cells.
    window.clickTab(1);
    window.fillRow(2, QStringLiteral("2"), QStringLiteral("生徒B"));
    // Headings belong to their page: the changed one must be gone on 2組, which shows the default,
    // and be back on return to 1組.
    window.grid().setCell(0, 0, QStringLiteral("No."));
    window.clickTab(2);
    QCOMPARE(window.grid().cell(1, 2), QString());
    QCOMPARE(window.grid().cell(0, 0), QStringLiteral("番号"));
    window.fillRow(1, QStringLiteral("9"), QStringLiteral("生徒Z"));

    window.clickTab(1);
    QCOMPARE(window.grid().cell(1, 2), QStringLiteral("生徒B"));
    QCOMPARE(window.grid().cell(0, 0), QStringLiteral("No."));
    // The student has no values, so the total that was worked out on leaving is 1.
    QCOMPARE(window.grid().cell(2, 2), QStringLiteral("1"));
    window.clickTab(0);
    QCOMPARE(window.grid().cell(1, 3), QStringLiteral("きょうのめあて"));
    QCOMPARE(window.book().students[1][0].name, QStringLiteral("生徒Z"));
    QVERIFY(feedback.events().isEmpty());
}

void TestMainWindow::textPageLayout()
{
    Window window({QStringLiteral("1組")});
    window.book().columnWidths[5] = 80;
    window.fillRow(4, QStringLiteral("4"), QStringLiteral("生徒D"));
    window.main.pageView().copyGridToWorkbook();
    // Setting the index and then calling `tabChanged` takes the place of a click, since this
    // window is not shown.
    window.tabs().setCurrentIndex(0);
    window.main.pageView().tabChanged();

    StringGrid& grid = window.grid();
    QCOMPARE(window.currentPage(), -1);
    QCOMPARE(grid.colCount(), 2);
    QCOMPARE(grid.fixedCols(), 1);
    QVERIFY(grid.autoNumbering());
    QCOMPARE(grid.cell(0, 0), QStringLiteral("番号"));
    QCOMPARE(grid.cell(1, 0), QStringLiteral("表　示　文　字"));
    // Column 0 looks numbered but its cells are empty: the numbers come from `autoNumbering` when
    // the cell is drawn. Code that needs the row number must not read it with `cell`.
    for (int row = 1; row <= TextRows; ++row)
        QCOMPARE(grid.cell(0, row), QString());
    QCOMPARE(grid.model()->index(4, 0).data().toString(), QStringLiteral("4")); // drawn, not stored
    QCOMPARE(grid.colWidth(0), 35);
    // The text column takes the place of roster columns 1 to 12: 100 for the name, ten columns of
    // 50, the one widened to 80, and the 11 grid lines between them, 691 in all. The inner lines
    // have to be counted, or the text page would be narrower than a roster page.
    QCOMPARE(grid.colWidth(1), 100 + 10 * 50 + 80 + 11);
    QVERIFY(!window.main.command("toggleTitleFixing")->isEnabled());
}

void TestMainWindow::widthFitsTheGrid()
{
    Window window({QStringLiteral("1組")});
    window.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.main));
    window.main.placement().fitWidth(window.main.pageView().fittedWidth());
    QVERIFY(window.main.placement().widthFixed());

    // 35 + 100 + 550 + 14 = 699: thirteen columns with a line on each side of every cell.
    const int columns = 35 + 100 + 11 * 50 + 14; // cells and their 14 grid lines
    const int expected = columns + 2 * window.grid().frameWidth() + 4 /* tab control margins */ +
                         window.grid().style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Minimum and maximum equal the width, which is what keeps the window from being resized
    // sideways.
    QCOMPARE(window.main.width(), expected);
    QCOMPARE(window.main.minimumWidth(), expected);
    QCOMPARE(window.main.maximumWidth(), expected);
    // The scroll bar's range settles when the layout events have run, so this is retried for a
    // while instead of being read once.
    QTRY_VERIFY(window.grid().horizontalScrollBar()->maximum() == 0);

    // The text page is exactly as wide as a roster page.
    window.tabs().setCurrentIndex(0);
    window.main.pageView().tabChanged();
    // Two columns have three lines: 35 + (100 + 550 + 11) + 3 is again 699, so changing between
    // the kinds of page does not move the window's edge.
    QCOMPARE(window.main.pageView().fittedWidth(), expected);
}

void TestMainWindow::drawFromTheRosterGrid()
{
    UserFeedback feedback;
    Window window({QStringLiteral("1組")});
    window.fillRow(1, QStringLiteral("3"), QStringLiteral("生徒A"));
    window.grid().setCell(3, 1, QStringLiteral("23"));
    // 23 × 0.1 = 2.3. Each tenth of a total is worth one ticket, which makes 23 tickets for number
    // 3; the total of 1 below makes 10 for number 7.
    window.grid().setCell(4, 1, QStringLiteral("0.1")); // a total of 2.3
    window.fillRow(4, QStringLiteral("7"), QStringLiteral("生徒B"));
    window.grid().setCell(4, 4, QStringLiteral("0.5")); // no value: the total is 1
    QList<qint32> drawn;
    int boards = 0;
    // Called in place of showing the board, at the moment it would open. The tickets are already
    // drawn up by then, so they can be read here.
    window.dialogs.boardRun = [&](BoardWindow& board) {
        ++boards;
        QCOMPARE(board.mode(), BoardWindow::BoardMode::Numbers);
        // Entry 0 is not a ticket but holds 0, so the tickets start at 1.
        for (qint32 i = 1; i < window.main.nomination().tickets().size(); ++i)
            drawn << window.main.nomination().tickets()[i];
    };
    window.main.command("startDraw")->trigger();
    // Checked because the comparisons inside the callback prove nothing if it was never called.
    QCOMPARE(boards, 1);
    QCOMPARE(window.main.nomination().tickets()[0], 0);
    QCOMPARE(drawn.count(3), 23);
    QCOMPARE(drawn.count(7), 10);
    // 23 + 10 = 33: no tickets from the unused rows, although those hold a stored total of 1.
    QCOMPARE(drawn.size(), 33);
    QVERIFY(feedback.events().isEmpty());
}

void TestMainWindow::drawOnTheTextPage()
{
    Window window({QStringLiteral("1組")}, 0);
    window.fillRow(1, QStringLiteral("9"), QStringLiteral("生徒A"));
    window.grid().setCell(3, 1, QStringLiteral("1"));
    window.grid().setCell(4, 1, QStringLiteral("0.2"));
    window.main.command("startDraw")->trigger();
    // A total of 1 × 0.2 gives two tickets, and the unused entry 0 makes three.
    QCOMPARE(window.main.nomination().tickets().size(), 3);
    window.main.pageView().showPage(-1);
    window.grid().setCell(1, 2, QStringLiteral("きょうの問題"));
    // The board shows the text of the current row, so the cursor is put on the row that was just
    // filled.
    window.grid().setRow(2);
    QString shown;
    window.dialogs.boardRun = [&](BoardWindow& board) {
        QCOMPARE(board.mode(), BoardWindow::BoardMode::Text);
        QCOMPARE(board.textRow(), 2);
        shown = board.shownText();
    };
    window.main.command("startDraw")->trigger();
    QCOMPARE(shown, QStringLiteral("きょうの問題"));
    QCOMPARE(window.main.nomination().tickets().size(), 3); // the text page leaves the list alone
}

void TestMainWindow::drawRefusedWithoutStudentsOrWithBadTotals()
{
    UserFeedback feedback;
    Window window({QStringLiteral("1組")});
    int boards = 0;
    window.dialogs.boardRun = [&](BoardWindow&) {
        ++boards;
    };
    window.main.command("startDraw")->trigger();
    // An empty roster is a matter for the teacher and gives a beep and a message; the total that
    // cannot be converted, further down, gives an error instead.
    QCOMPARE(feedback.events(),
             (QStringList{"beep", "message: 名簿に１人以上の生徒を登録してください。"}));

    feedback.events().clear();
    window.fillRow(1, QStringLiteral("1"), QStringLiteral("生徒A"));
    window.grid().setCell(3, 1, QStringLiteral("2000000000"));
    window.grid().setCell(4, 1, QStringLiteral("1e30")); // a total beyond a single's range
    window.main.command("startDraw")->trigger();
    QCOMPARE(feedback.events(), QStringList{"error: 'INF' は浮動小数点数ではありません."});
    // Checked at the end, so it covers both refusals.
    QCOMPARE(boards, 0);
}

void TestMainWindow::tabNameDialogEditsTheList()
{
    TabNamesDialog dialog(numberedPages({"A", "B", "C"}));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("初期設定"));
    QVERIFY(dialog.nameList->selectedItems().isEmpty());

    dialog.nameEdit->setText(QStringLiteral("D"));
    // With nothing selected a name is added at the end.
    dialog.addName();
    QCOMPARE(dialog.names(), (QStringList{"A", "B", "C", "D"}));

    dialog.nameList->item(1)->setSelected(true);
    dialog.nameList->item(2)->setSelected(true);
    dialog.nameEdit->setText(QStringLiteral("X"));
    // With rows 1 and 2 selected the name goes in before the first of them: X takes index 1 and B
    // moves to 2.
    dialog.addName();
    QCOMPARE(dialog.names(), (QStringList{"A", "X", "B", "C", "D"}));
    QCOMPARE(dialog.nameEdit->text(), QStringLiteral("X")); // the edit keeps its text

    TabNamesDialog second(numberedPages({"A", "B", "C"}));
    second.nameList->item(0)->setSelected(true);
    second.nameList->item(2)->setSelected(true);
    second.deleteSelectedNames();
    QCOMPARE(second.names(), QStringList{"B"});
    second.nameList->clearSelection();
    // Without a selection nothing is deleted, the current row included.
    second.deleteSelectedNames();
    QCOMPARE(second.names(), QStringList{"B"});

    // Enter in the edit box is OK, and adds the name typed when the list does not hold it.
    // The name box has the cursor when the dialog opens.
    TabNamesDialog third(numberedPages({"A"}));
    third.show();
    QVERIFY(QTest::qWaitForWindowActive(&third));
    QVERIFY(third.nameEdit->hasFocus());
    third.nameEdit->setText(QStringLiteral("Z"));
    QTest::keyClick(third.nameEdit, Qt::Key_Return);
    QCOMPARE(third.result(), int(QDialog::Accepted));
    QCOMPARE(third.names(), (QStringList{"A", "Z"}));
    // Each name carries the index of the page it came from; -1 marks a name that has no page yet.
    QCOMPARE(third.pages(), (QList<NamedPage>{{"A", 0}, {"Z", -1}}));

    TabNamesDialog fourth(numberedPages({"A", "Z"}));
    fourth.nameEdit->setText(QStringLiteral("Z"));
    fourth.acceptNames(); // already there: not added twice
    QCOMPARE(fourth.names(), (QStringList{"A", "Z"}));
}

// "<<" adds no tab without a caption and no second tab of a name: the teacher is told why, and
// the dialog stays open with the list as it was, for OK (Enter) or Cancel (Esc).
void TestMainWindow::tabNameDialogRefusesEmptyAndTakenNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("selected"); // the row selected when "<<" is pressed, -1 none
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("told");

    const QString empty = QStringLiteral("タブ名を入力してください。");
    const QString taken = QStringLiteral("同じ名前のタブがすでにあります。");
    QTest::newRow("empty, Enter") << QString() << -1 << int(Qt::Key_Return) << empty;
    QTest::newRow("empty, Esc") << QString() << 1 << int(Qt::Key_Escape) << empty;
    // The text is an ordinary space and a full-width one, so both kinds have to count as blank.
    QTest::newRow("blanks, Enter") << QStringLiteral(" 　") << -1 << int(Qt::Key_Return) << empty;
    QTest::newRow("taken, Enter") << QStringLiteral("1組") << -1 << int(Qt::Key_Return) << taken;
    // Row 1 is 2組 itself. Inserting in front of the row that already has the name is refused just
    // like adding it at the end.
    QTest::newRow("taken before itself, Esc")
        << QStringLiteral("2組") << 1 << int(Qt::Key_Escape) << taken;
}

void TestMainWindow::tabNameDialogRefusesEmptyAndTakenNames()
{
    QFETCH(QString, typed);
    QFETCH(int, selected);
    QFETCH(int, key);
    QFETCH(QString, told);

    UserFeedback feedback;
    const QList<NamedPage> pages = numberedPages({QStringLiteral("1組"), QStringLiteral("2組")});
    TabNamesDialog dialog(pages);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    if (selected >= 0)
        dialog.nameList->item(selected)->setSelected(true);
    dialog.nameEdit->setText(typed);
    QPushButton* add = nullptr;
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("<<"))
            add = button;
    }
    QVERIFY(add);
    // Pressed twice: a refusal must leave the dialog able to refuse again, and must tell the
    // teacher each time and not just the first.
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(feedback.events(), QStringList(2, QStringLiteral("message: ") + told));
    QCOMPARE(dialog.pages(), pages);
    QVERIFY(dialog.isVisible());

    // The refused text is still in the name field. Enter accepts the dialog all the same, without
    // a further message and without adding the text, so the pages equal the ones it opened with.
    QTest::keyClick(dialog.nameEdit, Qt::Key(key));
    const bool accepted = key == Qt::Key_Return;
    QCOMPARE(dialog.result(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(dialog.pages(), pages);
}

// Pages follow the list: a page whose name stays keeps its students, in the list's new order,
// also the page shown with what was typed on it; a new name gets an empty page; pages with
// students go only after the teacher said yes.
void TestMainWindow::tabNameSetupKeepsRosters()
{
    UserFeedback feedback;
    Window window({"1組", "2組", "3組", "4組"}, 3);
    window.book().students[0][0].name = QStringLiteral("一組の生徒");
    // A number without a name counts as a student too, which is why dropping 2組 has to ask about
    // one.
    window.book().students[1][4].number = 5;
    window.book().headers[2][3] = QStringLiteral("発表");
    // Column widths belong to the workbook and not to a page, so they must stay as they are when
    // pages move.
    window.book().columnWidths[1] = 140;
    // Typed on page 3 and present in the grid only. It survives only if the page is stored before
    // the pages are rearranged, and then it has to turn up as page 0.
    window.fillRow(1, QStringLiteral("1"), QStringLiteral("四組の生徒"));         // not yet stored
    window.dialogs.confirmTabNames(QStringList{"4組", "3組", "新しい組", "1組"}); // 2組 dropped
    window.main.documents().editTabNames();
    QCOMPARE(window.dialogs.questions.size(), 1);
    QVERIFY(window.dialogs.questions[0].contains(QStringLiteral("「2組」 1 人")));
    QCOMPARE(window.book().tabNames, (QStringList{"4組", "3組", "新しい組", "1組"}));
    QCOMPARE(window.book().students[0][0].name, QStringLiteral("四組の生徒"));
    // 3組 moves from index 2 to index 1 and takes its changed heading along; the new page at index
    // 2 starts with the default heading.
    QCOMPARE(window.book().headers[1][3], QStringLiteral("発表"));
    QCOMPARE(window.book().students[2][0], Student());
    QCOMPARE(window.book().headers[2][3], Workbook::defaultHeaders()[3]);
    QCOMPARE(window.book().students[3][0].name, QStringLiteral("一組の生徒"));
    QCOMPARE(window.book().columnWidths[1], 140);
    // The page shown stays shown where it went.
    QCOMPARE(window.currentPage(), 0);
    QCOMPARE(window.tabs().tabText(1), QStringLiteral("4組"));
    QCOMPARE(window.grid().cell(1, 1), QStringLiteral("四組の生徒"));

    // いいえ keeps everything as it was; OK without any change keeps every roster.
    window.dialogs.confirmAnswer = [](const QString&) {
        return false;
    };
    // This list would drop three classes, so the question comes up again, and this time it is
    // answered with no.
    window.dialogs.confirmTabNames(QStringList{"新しい組"});
    // (Compared as stored: showing a page sets the stored totals of its empty rows.)
    QVERIFY(window.main.pageView().storePage());
    const Workbook before = window.book();
    QVERIFY(!window.main.documents().editTabNames());
    QVERIFY(window.main.pageView().storePage());
    QCOMPARE(window.book(), before);
    // Returns true without touching the names, which is OK pressed on an unchanged list.
    window.dialogs.runTabNameDialog = [](QStringList&) {
        return true;
    };
    QVERIFY(window.main.documents().editTabNames());
    QVERIFY(window.main.pageView().storePage());
    QCOMPARE(window.book(), before);
    // One question from the first setup and one from the refused one.
    QCOMPARE(window.dialogs.questions.size(), 2); // none asked when nothing is dropped
    QVERIFY(feedback.events().isEmpty());
}

// A name stands for its page, not for its text: of two pages with the same name, the one the
// teacher deleted goes. Empty pages go without a question.
void TestMainWindow::tabNameSetupFollowsEachPage()
{
    Window window({"A", "A", "B"}, 0);
    window.book().students[1][0].name = QStringLiteral("二番目のA");
    window.dialogs.runTabPagesDialog = [](QList<NamedPage>& pages,
                                          const Dialogs::PageListCheck& check) {
        // The second member is the index of the page before the change, and it alone tells the two
        // pages named A apart.
        pages = {{"B", 2}, {"A", 1}}; // the first A deleted
        // Does what the dialog does on OK: the list is put to the check, if there is one, and a
        // refusal is passed on as "not accepted".
        return !check || check(pages);
    };
    QVERIFY(window.main.documents().editTabNames());
    QVERIFY(window.dialogs.questions.isEmpty());
    QCOMPARE(window.book().tabNames, (QStringList{"B", "A"}));
    // Old page 1 is still at index 1, now behind B. Had the pages been matched by name, the empty
    // first A would have been kept here.
    QCOMPARE(window.book().students[1][0].name, QStringLiteral("二番目のA"));
    // The page shown was deleted: the tab at its place is shown, as after any reset.
    QCOMPARE(window.currentPage(), 0);
    QCOMPARE(window.tabs().tabText(1), QStringLiteral("B"));
}

// The question in the dialog itself: いいえ returns to the list as it was edited.
void TestMainWindow::tabNameDialogAsksBeforeDroppingStudents()
{
    TabNamesDialog dialog(numberedPages({"1組", "2組"}));
    int asked = 0;
    bool answer = false;
    // Agrees without `answer` only while both pages are still listed, so the result depends on the
    // page that was dropped.
    dialog.setConfirmation([&](const QList<NamedPage>& pages) {
        ++asked;
        return answer || pages.size() == 2;
    });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.nameList->item(0)->setSelected(true);
    dialog.deleteSelectedNames();
    dialog.nameEdit->setFocus();
    QTest::keyClick(dialog.nameEdit, Qt::Key_Return);
    QCOMPARE(asked, 1);
    QVERIFY(dialog.isVisible());
    // The list stays as edited after the no. 2組 keeps its page index 1 although it now stands in
    // the first row.
    QCOMPARE(dialog.pages(), (QList<NamedPage>{{"2組", 1}}));
    // The same key again: a refusal must not keep the dialog from asking, and being accepted,
    // later.
    answer = true;
    QTest::keyClick(dialog.nameEdit, Qt::Key_Return);
    QCOMPARE(asked, 2);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestMainWindow::tabNameSetupOnTheTextPageKeepsTheGrid()
{
    UserFeedback feedback;
    Window window({"1組"}, -1);
    window.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.main));
    // This text exists in the grid alone, so the setup must not lose it by refilling the page from
    // an older workbook.
    window.grid().setCell(1, 1, QStringLiteral("まだ移していない文"));
    window.dialogs.confirmTabNames(QStringList{"1組", "2組"});
    window.main.documents().editTabNames();
    QCOMPARE(window.grid().cell(1, 1), QStringLiteral("まだ移していない文"));
    window.clickTab(2);
    // Leaving the page stores it: grid row 1 is `texts[0]`.
    QCOMPARE(window.book().texts[0], QStringLiteral("まだ移していない文"));
    QCOMPARE(window.grid().cell(1, 1), QString());
}

void TestMainWindow::tabNameSetupCancelledChangesNothing()
{
    Window window({"1組"}, 0);
    window.fillRow(1, QStringLiteral("1"), QStringLiteral("残る生徒"));
    window.main.pageView().copyGridToWorkbook();
    // The callback spoils the list and then cancels, so the test fails if the list is used without
    // looking at the result.
    window.dialogs.runTabNameDialog = [](QStringList& names) {
        names.clear();
        return false;
    };
    window.main.documents().editTabNames();
    QCOMPARE(window.book().tabNames, QStringList{"1組"});
    QCOMPARE(window.book().students[0][0].name, QStringLiteral("残る生徒"));
    QCOMPARE(window.grid().cell(1, 1), QStringLiteral("残る生徒"));
}

// Enter presses the focused button; in the name field and the list it is OK. Only OK replaces
// the names.
void TestMainWindow::enterInTheTabNameDialog_data()
{
    QTest::addColumn<QString>("focused"); // the button's text, or a control's name
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("name field") << "nameEdit" << true << QStringList{"A", "B", "Z"};
    QTest::newRow("list") << "nameList" << true << QStringList{"A", "B", "Z"};
    QTest::newRow("OK") << "OK" << true << QStringList{"A", "B", "Z"};
    QTest::newRow("cancel") << "キャンセル" << false << QStringList{"A", "B"};
    // "<<" and delete change the list but leave the dialog open, so `accepted` is false although
    // the names differ from those at the start.
    QTest::newRow("add") << "<<" << false << QStringList{"A", "B", "Z"};
    QTest::newRow("delete") << "削除(&D)" << false << QStringList{"B"};
}

void TestMainWindow::enterInTheTabNameDialog()
{
    QFETCH(QString, focused);
    QFETCH(bool, accepted);
    QFETCH(QStringList, names);

    TabNamesDialog dialog(numberedPages({"A", "B"}));
    dialog.nameEdit->setText(QStringLiteral("Z"));
    // Makes row 0 current without selecting it. If A were selected, "<<" would put Z in front of
    // it and not at the end.
    dialog.nameList->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QWidget* target = nullptr;
    if (focused == QLatin1String("nameEdit"))
        target = dialog.nameEdit;
    else if (focused == QLatin1String("nameList"))
        target = dialog.nameList;
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == focused)
            target = button;
    }
    QVERIFY(target);
    target->setFocus();
    // The row is selected only in this case, because deleting works on the selection and the other
    // cases expect an unselected list.
    if (focused == QStringLiteral("削除(&D)"))
        dialog.nameList->item(0)->setSelected(true);
    QTest::keyClick(target, Qt::Key_Return);
    QCOMPARE(dialog.isVisible(), !accepted && focused != QStringLiteral("キャンセル"));
    // A dialog that is still open has the result 0, the same as `Rejected`. The visibility check
    // before this one is what tells an open dialog from a cancelled one.
    QCOMPARE(dialog.result(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(dialog.names(), names);
}

// A refill of the grid closes its editor: Esc afterwards cannot bring back a text of the page
// left.
void TestMainWindow::refillEndsEditing_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("tab change") << 0;
    QTest::newRow("tab names confirmed") << 1;
}

void TestMainWindow::refillEndsEditing()
{
    QFETCH(int, how);
    UserFeedback feedback;
    Window window({QStringLiteral("1組"), QStringLiteral("2組")}, 0);
    // Stored for the cell that is being edited on the other page. If the old editor's text came
    // back, cell (3, 1) would show 10 instead of 3.
    window.book().students[1][0].values[1] = 3;
    window.main.show();
    QVERIFY(QTest::qWaitForWindowActive(&window.main));
    window.grid().setCell(3, 1, QStringLiteral("10"));
    window.grid().setFocus();
    QCOMPARE(window.grid().col(), 3);
    QTest::keyClick(&window.grid(), Qt::Key_F2);
    QVERIFY(window.grid().isEditing());

    QString expected;
    if (how == 0) {
        window.clickTab(2);
        expected = QStringLiteral("3");
    } else {
        // The names are confirmed unchanged, so the same page is filled again; this covers a
        // refill without a change of tab.
        window.dialogs.runTabNameDialog = [](QStringList&) {
            return true;
        };
        window.main.documents().editTabNames();
        expected = QStringLiteral("10"); // what was typed is kept with its page
    }
    QVERIFY(!window.grid().isEditing());
    // Sent to whatever has the focus now, as a real keyboard would do it, so an editor left open
    // and still focused would get the Esc.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(window.grid().cell(3, 1), expected);
    window.main.pageView().copyGridToWorkbook();
    // Checks the stored value besides the cell. A blank cell would be stored as -1, hence the
    // conversion by case.
    QCOMPARE(window.book().students[window.currentPage()][0].values[1],
             expected.isEmpty() ? -1 : expected.toInt());
    QVERIFY(feedback.events().isEmpty());
}

// The board on a second screen (a projector): chosen from the screens attached, the primary
// first, kept in the settings; a screen that is gone gives the primary one. Run again on a
// virtual display of two screens.
void TestMainWindow::boardCoversTheChosenScreen()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("tobirako.ini"));
    ScriptedMain program({ini, dir.path() + u'/'});
    program.main.start();
    QRect covered;
    // Takes the board's geometry at the moment it would run; `covered` is overwritten on each
    // start, so a start has to come before each comparison.
    program.dialogs.boardRun = [&covered](BoardWindow& board) {
        covered = board.geometry();
    };
    auto* menu = program.main.findChild<QMenu*>(QStringLiteral("boardScreenMenu"));
    QVERIFY(menu);
    // The signal is sent by hand because the menu is not opened here; it is what brings the list
    // of screens and the check mark up to date.
    emit menu->aboutToShow();
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* const primary = QGuiApplication::primaryScreen();
    // Runs on a display of two screens say so, so that a display that lost one fails here.
    if (qEnvironmentVariableIsSet("TOBIRAKO_TEST_SCREENS"))
        QCOMPARE(screens.size(), qEnvironmentVariableIntValue("TOBIRAKO_TEST_SCREENS"));
    QCOMPARE(menu->actions().size(), screens.size());
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("%1 (%2×%3)")
                                                  .arg(primary->name())
                                                  .arg(primary->geometry().width())
                                                  .arg(primary->geometry().height()));
    QVERIFY(menu->actions().first()->isChecked()); // the primary screen until another is chosen

    // The last screen listed is the projector when there are two.
    menu->actions().last()->trigger();
    program.main.nomination().start(); // the text page: the board shows a text
    // With one screen attached the last entry is the primary one, so the test still passes there
    // but does not show that a second screen is used.
    QScreen* const chosen = screens.size() > 1 ? screens.last() : primary;
    QCOMPARE(covered, chosen->geometry());
    emit menu->aboutToShow();
    QVERIFY(menu->actions().last()->isChecked());
    // Closing is what writes the settings, so the file is read after this call.
    program.main.finishClosing();
    QCOMPARE(readSettings(ini, dir.path()).boardScreen, chosen->name());

    // Unplugged since: the primary screen, without a word.
    program.main.boardLook().screenName = QStringLiteral("gone");
    // The name left by a missing screen matches none that is attached, and the draw still has to
    // start.
    program.main.nomination().start();
    QCOMPARE(covered, primary->geometry());

    // A settings file that never had the option does not get it.
    QTemporaryDir other;
    ScriptedMain untouched({other.filePath(QStringLiteral("tobirako.ini")), other.path() + u'/'});
    untouched.main.start();
    untouched.main.finishClosing();
    // The section as a whole must be absent: closing without a choice must not write the default
    // as if it had been chosen.
    QVERIFY(!readFile(other.filePath(QStringLiteral("tobirako.ini"))).contains("[Board]"));
}

// Supplies `main` with a `QApplication`, which must exist before any widget, and runs the private
// slots in the order they are declared.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
