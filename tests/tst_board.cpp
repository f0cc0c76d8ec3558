/*
 * Opens the nomination board over a small ticket list or text page, sends it keys, clicks and menu
 * commands, and checks what it shows, draws and reports. Before each test init() refills the
 * shared tickets, font, colour and text page; makeBoard() then builds a board on them, so a test
 * changes them before that call. The board's pauses go to a hook in the scripted dialogs, which
 * records the caption, beeps and paints of each roulette step and returns without waiting. The
 * fitted font size is checked against a plain step-down search, with real fonts and with made-up
 * letter widths.
 */
#include "core/nomination/FontFit.h"
#include "core/system/Fonts.h"
#include "core/text/ShiftJis.h"
#include "testsupport.h"
#include "ui/nomination/BoardWindow.h"
#include "ui/settings/BoardAppearanceDialog.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Nomination;

namespace {

// The pauses the roulette must make, in order: 3033 ms in all.
const QList<int> rouletteDelays{1,  2,  3,  4,  5,  6,  8,  10,  12,  14,  16,  18,  22,  26,  30,
                                34, 42, 50, 58, 66, 82, 98, 114, 146, 178, 210, 274, 338, 466, 700};

// Entry 0 is a filler outside the draw: {0, 11, 22, 33} holds three tickets, at entries 1 to 3,
// and a draw past the last one goes on at entry 1.
TicketList listOf(const std::vector<qint32>& entries)
{
    TicketList list;
    list.assign(qsizetype(entries.size()), 0);
    for (std::size_t i = 0; i < entries.size(); ++i)
        list[qsizetype(i)] = entries[i];
    return list;
}

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on to the widget, so counting does not keep it from being
        // painted.
        return false;
    }
};

// One pause of the roulette as the board made it.
struct PauseSeen
{
    int ms;
    // The label's text at the pause: a random ticket while the roulette runs.
    QString caption;
    // The board's own text, which during the roulette is already the number being drawn and so
    // differs from the caption.
    QString shownText;
    int beepsSoFar;
    // The hook sets the counter back at each pause, so zero here means that the step was not
    // painted before the board began to wait.
    int paintsSinceLastPause;
};

int widthAt(const QString& text, const QFont& font, int pixels)
{
    QFont sized = font;
    sized.setPixelSize(pixels);
    return QFontMetrics(sized).horizontalAdvance(text);
}

// A point is 1/72 inch: 810 points at 96 dpi are 1080 pixels, the full height of the screen most
// tests use.
int pixelsFor(int points, qreal dpi)
{
    return qRound(points * dpi / 72.0);
}

// Below three Shift-JIS bytes a text is measured as two wide letters.
QString measureFor(const QString& text)
{
    // "7" and "42" take one and two bytes and are measured as "WW"; "100" has three and "出席" four,
    // and both are measured as they stand.
    return ShiftJis::encode(text).size() >= 3 ? text : QStringLiteral("WW");
}

// The fit one point at a time from the screen's height down, as it was first written: the sizes
// the board's fit must find.
int steppedDownPoints(const QString& text, QSize screen, qreal dpi,
                      const std::function<int(const QString&, int)>& widthAt)
{
    // The search starts at the screen's height in points. The first check measures the text itself
    // at that height and accepts a width equal to the screen's; the loop measures the substitute
    // string and needs a width below the screen's.
    int points = qRound(screen.height() * 72.0 / dpi);
    if (widthAt(text, screen.height()) > screen.width()) {
        do {
            // The size is lowered before it is measured, so a text too wide at the height ends
            // below it even if "WW" would fit there. At one point the loop stops, fitting or not.
            // With letters as wide as their size, "42" on 1920 by 1080 at 96 dpi ends at 719
            // points: 959 pixels, 1918 wide, where 720 points would make exactly 1920.
            --points;
        } while (points > 1 && widthAt(measureFor(text), pixelsFor(points, dpi)) >= screen.width());
    }
    return points;
}

// The dark pixels of a rendering: bold strokes put more ink on the board.
int inkOf(const QImage& image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Half grey is the limit, so the paler edge pixels of smoothed letters are left out.
            // The count makes sense for dark letters on a light board.
            if (qGray(image.pixel(x, y)) < 128)
                ++dark;
        }
    }
    return dark;
}

// The extent of a rendering's dark pixels: the first and last rows and columns that hold any.
QRect inkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Uniting with a null rectangle gives the other one, so the first dark pixel starts
            // the bounds and an image without any leaves them empty. bottom() is then the last row
            // that holds ink, not the row after it.
            if (qGray(image.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// The rows of `decorated` that hold at least `width` more dark pixels than the same rows of
// `plain`: a line drawn across the text.
QList<int> addedLines(const QImage& plain, const QImage& decorated, int width)
{
    QList<int> rows;
    for (int y = 0; y < decorated.height(); ++y) {
        int added = 0;
        for (int x = 0; x < decorated.width(); ++x) {
            // Where `plain` has no such row, the pixel counts as not dark before. Ink that both
            // renderings share is left out, so the digit's own strokes do not pass for a line.
            const bool before = y < plain.height() && qGray(plain.pixel(x, y)) < 128;
            if (!before && qGray(decorated.pixel(x, y)) < 128)
                ++added;
        }
        if (added >= width)
            rows << y;
    }
    return rows;
}

// Has to be called before the dialog is opened. Opening it blocks the caller, and the timer fires
// once the dialog runs its own event loop. The name is captured by value because this function has
// long returned by then.
void clickInModalDialog(const QString& buttonName)
{
    QTimer::singleShot(0, [buttonName] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        dialog->findChild<QPushButton*>(buttonName)->click();
    });
}

} // namespace

class TestBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void createdBoardSeedsAndCoversTheScreen();
    void boardIsTitledLikeTheProgram();
    void boardDrawsTheFontsStyle_data();
    void boardDrawsTheFontsStyle();
    void drawnNumberShowsItsLines_data();
    void drawnNumberShowsItsLines();
    void startHintInTicketMode();
    void textModeShowsItsTextAtTheFontsOwnSize();
    void drawsWalkTheListAndWrap_data();
    void drawsWalkTheListAndWrap();
    void rouletteShowsRandomTicketsThenTheDraw();
    void keys_data();
    void keys();
    void doubleClickCloses();
    void contextMenu();
    void takeBackOnlyTheNumberShown();
    void textModeCountsPastTheLastRow();
    void fontAndColourDialogBlanksTheBoard_data();
    void fontAndColourDialogBlanksTheBoard();
    void fitFont_data();
    void fitFont();
    void fitMeasuresAFewSizes_data();
    void fitMeasuresAFewSizes();
    void keysDuringTheRouletteComeAfterwardsInOrder();
    void pauseLetsTimersRun();

private:
    // A board over the text page; text is what it holds as it opens, from row textRow.
    std::unique_ptr<BoardWindow>
    makeBoard(BoardWindow::BoardMode mode = BoardWindow::BoardMode::Numbers,
              const QString& text = {}, qint32 textRow = 1);
    QImage startHintAsDrawn();
    QImage numberAsDrawn();
    QLabel* label() const { return board->findChild<QLabel*>(QStringLiteral("textLabel")); }

    // Handed to the board by makeBoard(); a test that wants other tickets replaces them before
    // that.
    TicketList tickets;
    BoardFont boardFont;
    QColor boardColor;
    QStringList textPage;
    // Column and row of each cell the board asked for, in order.
    QList<QPair<int, int>> textCellsRead;
    ScriptedDialogs dialogs;
    // Declared after the tickets, font, colour and dialogs it is built on, and so destroyed before
    // them.
    std::unique_ptr<BoardWindow> board;
    std::unique_ptr<UserFeedback> feedback;
    PaintCounter paintCounter;
    QList<PauseSeen> pauses;
    // Lets a test act in the middle of a roulette; the pause hook calls it at the first recorded
    // pause.
    std::function<void()> duringFirstPause;
};

void TestBoard::initTestCase()
{
    // Done once, before the first board is built, so that all the boards here are measured and
    // drawn with the same faces.
    Fonts::installSubstitutions();
}

void TestBoard::init()
{
    tickets = listOf({0, 11, 22, 33});
    boardFont = BoardFont::defaults();
    boardColor = QColor(255, 251, 240);
    textPage.clear();
    // Rows 0 to 50, each with its own number in the text, so a caption tells which row was read.
    for (int row = 0; row <= 50; ++row)
        textPage.append(QStringLiteral("行%1").arg(row));
    textCellsRead.clear();
    pauses.clear();
    // Emptied together with the pauses, since the first pause of the next test would otherwise run
    // the last test's function again.
    duringFirstPause = nullptr;
    feedback = std::make_unique<UserFeedback>();
    // Takes the place of the real wait, so a roulette of three seconds is over at once. The
    // counter is set back before the test's function runs, so paints caused by that function count
    // towards the next pause.
    dialogs.pause = [this](int ms) {
        const int beeps = int(UserFeedback::events().count(QStringLiteral("beep")));
        pauses.append({ms, label()->text(), board->shownText(), beeps, paintCounter.paints});
        paintCounter.paints = 0;
        if (pauses.size() == 1 && duringFirstPause)
            duringFirstPause();
    };
}

void TestBoard::cleanup()
{
    // The board goes first, while the feedback that its beeps are recorded in is still there.
    board.reset();
    feedback.reset();
}

std::unique_ptr<BoardWindow> TestBoard::makeBoard(BoardWindow::BoardMode mode, const QString& text,
                                                  qint32 textRow)
{
    BoardWindow::Content content;
    content.mode = mode;
    content.text = text;
    // Notes the cell before answering. value() gives an empty text for a row outside the list, so
    // asking too far shows in the notes and not as a crash.
    content.textCells = [this](int col, int row) {
        textCellsRead.append({col, row});
        return textPage.value(row);
    };
    content.textRow = textRow;
    auto created = std::make_unique<BoardWindow>(dialogs, tickets, content, boardFont, boardColor);
    // A fixed screen makes the fitted sizes independent of the machine: the full height is 810
    // points. A test may set other values afterwards, before the text is fitted.
    created->setScreenMetrics(QSize(1920, 1080), 96);
    // The filter sits on the label, not the board, so repainting the background around it does not
    // count as a painted step.
    created->findChild<QLabel*>(QStringLiteral("textLabel"))->installEventFilter(&paintCounter);
    return created;
}

void TestBoard::createdBoardSeedsAndCoversTheScreen()
{
    // A known seed is set first, so a board that left the generator alone would be found out.
    setRandomSeed(0xFFFFFFFFu);
    board = makeBoard();
    QVERIFY(randomSeed() != 0xFFFFFFFFu); // a seed of its own, from the system's entropy
    // The position before a draw is 1, and the first draw moves on to entry 2.
    QCOMPARE(board->ticketPos(), 1);
    QVERIFY(board->windowFlags() & Qt::FramelessWindowHint);

    board->show();
    // The geometry is compared after the window system has shown the window, since it may still
    // change before that.
    QVERIFY(QTest::qWaitForWindowExposed(board.get()));
    QCOMPARE(board->geometry(), QGuiApplication::primaryScreen()->geometry());
    QCOMPARE(label()->geometry(), board->rect());
    QCOMPARE(board->palette().color(QPalette::Window), boardColor);
    QCOMPARE(label()->palette().color(QPalette::WindowText), boardFont.color);
    QCOMPARE(label()->alignment(), Qt::AlignCenter);
    QVERIFY(label()->wordWrap());
}

// The window manager and the task bar show the board under the program's own name.
void TestBoard::boardIsTitledLikeTheProgram()
{
    board = makeBoard();
    board->show();
    QVERIFY(QTest::qWaitForWindowExposed(board.get()));
    QCOMPARE(board->windowTitle(), applicationTitle);
    // The native window exists once the board is shown; its title is checked as well because that
    // is the one the window system gets.
    QVERIFY(board->windowHandle());
    QCOMPARE(board->windowHandle()->title(), applicationTitle);
}

QImage TestBoard::startHintAsDrawn()
{
    board = makeBoard();
    board->show();
    // Renders the label directly, without waiting for the window to be exposed.
    return label()->grab().toImage();
}

// A draw on a board as large as the screen it is fitted to.
QImage TestBoard::numberAsDrawn()
{
    board = makeBoard();
    // Replaces the fixed screen of makeBoard(). The shown board covers the real screen, so a
    // number fitted to another height would be cut off or leave room below it. This has to come
    // before the draw, which does the fitting.
    board->setScreenMetrics(QGuiApplication::primaryScreen()->geometry().size(), 96);
    board->show();
    board->drawNext();
    return label()->grab().toImage();
}

void TestBoard::boardDrawsTheFontsStyle_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    // The first two are drawn by faces with a bold of their own; the IPA faces have none.
    for (const QString& face : {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("ＤＦ中楷書体"),
                                QStringLiteral("IPAPMincho"), QStringLiteral("IPAPGothic")}) {
        QTest::addRow("%s bold", qPrintable(face)) << face << true << false;
        QTest::addRow("%s italic", qPrintable(face)) << face << false << true;
        QTest::addRow("%s bold italic", qPrintable(face)) << face << true << true;
    }
}

// At the board's sizes the text is drawn from outlines, where the bold that Qt thickens for a
// face without one would not show: the board thickens such a face itself.
void TestBoard::boardDrawsTheFontsStyle()
{
    QFETCH(QString, face);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    boardFont.font.setFamily(face);
    // The plain rendering comes first; the same hint is then drawn by a new board with the style
    // set, so the style is the one difference between the images.
    const QImage regular = startHintAsDrawn();

    boardFont.font.setBold(bold);
    boardFont.font.setItalic(italic);
    const QImage styled = startHintAsDrawn();

    QCOMPARE(label()->font().bold(), bold);
    QCOMPARE(label()->font().italic(), italic);
    QVERIFY(label()->font().pointSize() > 100); // fitted to the screen
    QVERIFY(styled != regular);
    // Bold has to add more than a tenth: with 1000 dark pixels when regular, 1100 are not enough
    // and 1101 are. Multiplying before dividing keeps the whole-number arithmetic from dropping
    // the tenth.
    if (bold)
        QVERIFY2(inkOf(styled) > inkOf(regular) * 11 / 10,
                 qPrintable(QStringLiteral("ink %1 against %2 when regular")
                                .arg(inkOf(styled))
                                .arg(inkOf(regular))));
}

void TestBoard::drawnNumberShowsItsLines_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("strikeOut");
    QTest::addColumn<bool>("bold");
    for (const QString& face : {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPMincho")}) {
        QTest::addRow("%s underline", qPrintable(face)) << face << true << false << false;
        QTest::addRow("%s strike-out", qPrintable(face)) << face << false << true << false;
        QTest::addRow("%s both, bold", qPrintable(face)) << face << true << true << true;
    }
}

// A drawn number's characters are as high as the screen, and the face puts its underline below
// them, off the board: the underline must still show below the number, the strike-out across it.
void TestBoard::drawnNumberShowsItsLines()
{
    QFETCH(QString, face);
    QFETCH(bool, underline);
    QFETCH(bool, strikeOut);
    QFETCH(bool, bold);
    // With a single ticket both boards draw the 7, so the two renderings can be compared pixel by
    // pixel.
    tickets = listOf({0, 7});
    boardFont.font.setFamily(face);
    boardFont.font.setBold(bold);
    const QImage plain = numberAsDrawn();
    const QRect number = inkBounds(plain);
    QVERIFY(!number.isEmpty());

    boardFont.font.setUnderline(underline);
    boardFont.font.setStrikeOut(strikeOut);
    const QImage decorated = numberAsDrawn();
    QCOMPARE(label()->text(), QStringLiteral("7"));
    // A row counts as a line when the new ink covers six tenths of the number's width, 300 pixels
    // for a number 500 wide. Scattered pixels that changed at the edges stay below that.
    const QList<int> lines = addedLines(plain, decorated, number.width() * 6 / 10);
    const bool lineBelow =
        std::any_of(lines.begin(), lines.end(), [&](int y) { return y > number.bottom(); });
    const bool lineAcross = std::any_of(
        lines.begin(), lines.end(), [&](int y) { return y > number.top() && y < number.bottom(); });
    QStringList rows;
    for (int y : lines)
        rows << QString::number(y);
    // Both results are compared for equality, so a line nobody asked for fails the test just as a
    // missing one does. The rows are collected for the message alone.
    QVERIFY2(lineBelow == underline && lineAcross == strikeOut,
             qPrintable(QStringLiteral("number from %1 to %2 of %3, lines at %4")
                            .arg(number.top())
                            .arg(number.bottom())
                            .arg(decorated.height())
                            .arg(rows.join(u' '))));
}

void TestBoard::startHintInTicketMode()
{
    board = makeBoard();
    board->show();
    // The board keeps the one-line form as its text while the label shows the longer hint, and the
    // size is fitted to the former.
    QCOMPARE(board->shownText(), "終了は、[F5]です。");
    QCOMPARE(label()->text(), "スタートは、[F10]\n\n終了は、[F5]です。");
    // Fitted to its one-line form: the screen's height at first, lowered until it fits.
    const int points = label()->font().pointSize();
    QVERIFY(points < 810);
    QVERIFY(widthAt(board->shownText(), boardFont.font, pixelsFor(points, 96)) < 1920);
    // One point more would already fill the width, so the size found is the largest that fits.
    QVERIFY(widthAt(board->shownText(), boardFont.font, pixelsFor(points + 1, 96)) >= 1920);
}

void TestBoard::textModeShowsItsTextAtTheFontsOwnSize()
{
    board = makeBoard(BoardWindow::BoardMode::Text,
                      QStringLiteral("今日の課題は、教科書の三十二ページを読むことです。"));
    board->show();
    QCOMPARE(label()->text(), board->shownText());
    // In this mode nothing is fitted: the label keeps the font as set, at its 24 points.
    QCOMPARE(label()->font(), boardFont.font);
    QCOMPARE(label()->font().pointSize(), 24);
}

void TestBoard::drawsWalkTheListAndWrap_data()
{
    QTest::addColumn<std::vector<qint32>>("list");
    QTest::addColumn<QStringList>("shown");

    // The position starts at 1 and moves on before a number is shown, so entry 2 comes first, then
    // entry 3, then entry 1.
    QTest::newRow("from entry 2, round to entry 1")
        << std::vector<qint32>{0, 11, 22, 33} << QStringList{"22", "33", "11", "22", "33", "11"};
    QTest::newRow("one ticket") << std::vector<qint32>{0, 7} << QStringList{"7", "7", "7"};
    // Equal tickets are separate entries. The draws go through entries 2, 3, 1 and 2 again, which
    // hold 5, -3, 5 and 5.
    QTest::newRow("repeats and negative numbers")
        << std::vector<qint32>{0, 5, 5, -3} << QStringList{"5", "-3", "5", "5"};
}

void TestBoard::drawsWalkTheListAndWrap()
{
    QFETCH(std::vector<qint32>, list);
    QFETCH(QStringList, shown);
    tickets = listOf(list);
    board = makeBoard();
    board->show();
    for (const QString& expected : shown) {
        QTest::keyClick(board.get(), Qt::Key_F10);
        QCOMPARE(board->shownText(), expected);
        QCOMPARE(label()->text(), expected);
    }
}

void TestBoard::rouletteShowsRandomTicketsThenTheDraw()
{
    tickets = listOf({0, 11, 22, 33, 44, 55});
    board = makeBoard();
    board->show();
    QVERIFY(QTest::qWaitForWindowExposed(board.get()));
    const quint64 seed = 4242;
    // Set after the board is built, because building it seeds the generator anew. The beeps and
    // paints so far are cleared for the same reason: the counts below belong to this draw.
    setRandomSeed(seed);
    UserFeedback::events().clear();
    paintCounter.paints = 0;
    board->drawNext();

    // One random ticket of entries 1 to 5 per step, drawn by the generator from this seed.
    const QList<int> shownInTurn{33, 55, 55, 33, 33, 33, 33, 55, 33, 33, 33, 22, 33, 55, 11,
                                 55, 55, 33, 55, 55, 22, 44, 33, 33, 55, 44, 44, 11, 22, 22};
    QCOMPARE(pauses.size(), shownInTurn.size());
    QList<int> delays;
    int sum = 0;
    for (int i = 0; i < pauses.size(); ++i) {
        const PauseSeen& pause = pauses[i];
        delays.append(pause.ms);
        sum += pause.ms;
        QCOMPARE(pause.caption, QString::number(shownInTurn[i]));
        // The beep of a step comes before its pause, so the pause at index 0 has already heard
        // one.
        QCOMPARE(pause.beepsSoFar, i + 1);
        QVERIFY2(pause.paintsSinceLastPause > 0, "a step was not painted before its pause");
    }
    QCOMPARE(delays, rouletteDelays);
    QCOMPARE(sum, 3033);
    // One beep for each of the 30 steps and one more for the number that stays.
    QCOMPARE(UserFeedback::events().count(QStringLiteral("beep")), 31);
    // The result is entry 2, the next in the list, whatever the random tickets were; that the last
    // of them is 22 as well is chance.
    QCOMPARE(board->shownText(), "22");
    QCOMPARE(label()->text(), "22");
    QCOMPARE(board->ticketPos(), 2);
}

void TestBoard::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("effect");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("F10") << int(Qt::Key_F10) << none << "draw";
    // The rows with Shift, Ctrl and Alt show that a modifier does not change what a key does.
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                               << "draw";
    QTest::newRow("Ctrl+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ControlModifier)
                              << "draw";
    QTest::newRow("Alt+Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers(Qt::AltModifier)
                               << "draw";
    QTest::newRow("Space") << int(Qt::Key_Space) << none << "draw";
    QTest::newRow("Enter") << int(Qt::Key_Return) << none << "draw";
    // The keypad's Enter has a key code of its own and arrives with the keypad modifier, so it
    // needs a row beside Return.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << "draw";
    QTest::newRow("F5") << int(Qt::Key_F5) << none << "close";
    QTest::newRow("Ctrl+F5") << int(Qt::Key_F5) << Qt::KeyboardModifiers(Qt::ControlModifier)
                             << "close";
    QTest::newRow("Esc") << int(Qt::Key_Escape) << none << "close";
    QTest::newRow("Shift+Esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                               << "close";
    QTest::newRow("F3") << int(Qt::Key_F3) << none << "font and colour";
    QTest::newRow("Alt+F3") << int(Qt::Key_F3) << Qt::KeyboardModifiers(Qt::AltModifier)
                            << "font and colour";
    // The keys from here on must leave the board as it is, without drawing, closing or opening
    // anything.
    QTest::newRow("F9") << int(Qt::Key_F9) << none << "nothing";
    QTest::newRow("F4") << int(Qt::Key_F4) << none << "nothing";
    QTest::newRow("letter") << int(Qt::Key_A) << none << "nothing";
    QTest::newRow("Tab") << int(Qt::Key_Tab) << none << "nothing";
}

void TestBoard::keys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, effect);
    board = makeBoard();
    int fontColorRuns = 0;
    // A counter takes the place of the font and colour command, so F3 opens no dialog that would
    // block the test.
    board->setFontColorCommand([&] { ++fontColorRuns; });
    board->show();

    QTest::keyClick(board.get(), Qt::Key(key), modifiers);

    // The three effects are checked for every row, each against the expected one. A key that draws
    // must therefore not close the board too, and for "nothing" all three have to be absent.
    QCOMPARE(board->ticketPos() == 2, effect == "draw");
    QCOMPARE(!board->isVisible(), effect == "close");
    QCOMPARE(fontColorRuns == 1, effect == "font and colour");
}

void TestBoard::doubleClickCloses()
{
    board = makeBoard();
    board->show();
    // The label covers the whole board, so it is the label that receives the mouse.
    QTest::mouseDClick(label(), Qt::LeftButton);
    QVERIFY(!board->isVisible());
    QCOMPARE(board->result(), QDialog::Rejected);
}

void TestBoard::contextMenu()
{
    board = makeBoard();
    int fontColorRuns = 0;
    board->setFontColorCommand([&] { ++fontColorRuns; });
    board->show();
    QCOMPARE(label()->contextMenuPolicy(), Qt::CustomContextMenu);
    const QList<QAction*> items =
        board->findChild<QMenu*>(QStringLiteral("contextMenu"))->actions();
    QCOMPARE(items.size(), 5);
    // Qt menus set the part after the tab in the column for shortcuts, so the key is shown without
    // being bound to the item.
    QCOMPARE(items[0]->text(), "トビラコ\tF10");
    QCOMPARE(items[0]->toolTip(), "トビラコスタート！！");
    QCOMPARE(items[1]->text(), "指名終了\tF5");
    QCOMPARE(items[2]->text(), "フォント・背景色変更\tF3");
    QVERIFY(items[3]->isSeparator());
    QCOMPARE(items[4]->text(), "取り消し\tBackspace");
    for (const QAction* item : items) {
        if (item->isSeparator())
            continue;
        QVERIFY(!item->icon().isNull());
        QVERIFY(item->shortcut().isEmpty()); // labels only: the keys are the board's own
    }

    items[0]->trigger();
    QCOMPARE(board->ticketPos(), 2);
    items[2]->trigger();
    QCOMPARE(fontColorRuns, 1);
    // Triggered last, out of the menu's order, because it closes the board.
    items[1]->trigger();
    QVERIFY(!board->isVisible());
}

// Backspace and the menu item take back the number on the board once, and the start hint
// returns; the list goes on where it was. Before a draw, after a take back and in text mode
// there is nothing to take back.
void TestBoard::takeBackOnlyTheNumberShown()
{
    board = makeBoard();
    QList<qint32> drawn;
    int takenBack = 0;
    connect(board.get(), &BoardWindow::numberDrawn, this, [&](qint32 number) { drawn << number; });
    connect(board.get(), &BoardWindow::takeBackAsked, this, [&] { ++takenBack; });
    board->show();
    auto* menu = board->findChild<QMenu*>(QStringLiteral("contextMenu"));
    auto* item = board->findChild<QAction*>(QStringLiteral("takeBackAction"));

    QTest::keyClick(board.get(), Qt::Key_Backspace);
    // The signal is sent by hand to bring the item's state up to date as opening the menu would,
    // without a popup that would need closing.
    emit menu->aboutToShow();
    QVERIFY(!item->isEnabled());
    QCOMPARE(takenBack, 0);

    QTest::keyClick(board.get(), Qt::Key_F10);
    QCOMPARE(drawn, QList<qint32>{22});
    emit menu->aboutToShow();
    QVERIFY(item->isEnabled());
    QTest::keyClick(board.get(), Qt::Key_Backspace);
    QCOMPARE(takenBack, 1);
    QCOMPARE(label()->text(), QStringLiteral("スタートは、[F10]\n\n終了は、[F5]です。"));
    // The second Backspace in a row finds the start hint and no number, so the count stays at 1.
    QTest::keyClick(board.get(), Qt::Key_Backspace);
    QCOMPARE(takenBack, 1);

    QTest::keyClick(board.get(), Qt::Key_F10);
    // After 22 was taken back the next draw gives 33: the position in the list is not moved back.
    QCOMPARE(drawn, (QList<qint32>{22, 33}));
    item->trigger();
    QCOMPARE(takenBack, 2);

    board = makeBoard(BoardWindow::BoardMode::Text);
    // Connections belong to one board, so the new one is connected again. The lists and counts
    // carry on, which is why 2 is still the expected value at the end.
    connect(board.get(), &BoardWindow::numberDrawn, this, [&](qint32 number) { drawn << number; });
    connect(board.get(), &BoardWindow::takeBackAsked, this, [&] { ++takenBack; });
    board->show();
    QTest::keyClick(board.get(), Qt::Key_F10);
    const QString text = label()->text();
    QVERIFY(text.startsWith(u'行'));
    QTest::keyClick(board.get(), Qt::Key_Backspace);
    QCOMPARE(label()->text(), text);
    QCOMPARE(takenBack, 2);
    QCOMPARE(drawn.size(), 2);
}

void TestBoard::textModeCountsPastTheLastRow()
{
    board = makeBoard(BoardWindow::BoardMode::Text, textPage[48], 48);
    board->show();
    // From row 48 the draws reach 49 and 50, the last rows of the page, and show nothing after
    // that.
    const QStringList expected{"行49", "行50", "", "", ""};
    for (const QString& text : expected) {
        QTest::keyClick(board.get(), Qt::Key_F10);
        QCOMPARE(label()->text(), text);
    }
    // The row goes on counting past the end of the page: 48 and five draws make 53.
    QCOMPARE(board->textRow(), 53);
    // The board's own text stays the one it opened with; in this mode only the label follows the
    // draws.
    QCOMPARE(board->shownText(), "行48");
    for (const auto& [col, row] : textCellsRead) {
        QCOMPARE(col, 1);
        // The empty captions have to come from the board itself: no row beyond 50 is asked for.
        QVERIFY(row <= 50);
    }
    QVERIFY(pauses.isEmpty()); // no roulette for texts
}

void TestBoard::fontAndColourDialogBlanksTheBoard_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("changes");

    QTest::newRow("Cancel") << "cancelButton" << false;
    QTest::newRow("OK") << "okButton" << true;
}

void TestBoard::fontAndColourDialogBlanksTheBoard()
{
    QFETCH(QString, button);
    QFETCH(bool, changes);
    board = makeBoard();
    board->show();
    QTest::keyClick(board.get(), Qt::Key_F10);
    const int fittedPoints = label()->font().pointSize();
    // Two digits at the full height are narrower than 1920 pixels, so the size is the height
    // itself, 810 points.
    QCOMPARE(fittedPoints, 810);

    // Both timers are set before F3 is pressed and run inside the dialog's event loop, in the
    // order they were set: the colour is chosen first, then the button is clicked.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<BoardAppearanceDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto* colors = dialog->findChild<QComboBox*>(QStringLiteral("backgroundList"));
        const int navy = colors->findText(QStringLiteral("clNavy"));
        colors->setCurrentIndex(navy);
        // QComboBox sends activated() for a choice made by the user and not for setCurrentIndex(),
        // so the test sends it.
        emit colors->activated(navy);
    });
    clickInModalDialog(button);
    // Returns when the dialog has closed, so the lines below see the finished result.
    QTest::keyClick(board.get(), Qt::Key_F3);

    const QColor expectedColor = changes ? QColor(0, 0, 128) : QColor(255, 251, 240);
    QCOMPARE(boardColor, expectedColor);
    QCOMPARE(board->palette().color(QPalette::Window), expectedColor);
    // The board is blank after Cancel too, and the label is back at the font's own size; the
    // colour is what depends on the button.
    QCOMPARE(board->shownText(), "");
    QCOMPARE(label()->text(), "");
    QCOMPARE(label()->font(), boardFont.font);
    QCOMPARE(board->ticketPos(), 2);

    // The blank board has not lost its place: the next number is entry 3, fitted to the full
    // height again.
    QTest::keyClick(board.get(), Qt::Key_F10);
    QCOMPARE(board->shownText(), "33");
    QCOMPARE(label()->font().pointSize(), fittedPoints);
}

void TestBoard::fitFont_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<qreal>("dpi");

    const QSize fullHd(1920, 1080);
    QTest::newRow("one digit") << "7" << fullHd << 96.0;
    QTest::newRow("two digits") << "42" << fullHd << 96.0;
    QTest::newRow("three digits") << "100" << fullHd << 96.0;
    QTest::newRow("negative two digits") << "-10" << fullHd << 96.0;
    QTest::newRow("five digits") << "12345" << fullHd << 96.0;
    QTest::newRow("two digits, narrow screen") << "88" << QSize(1000, 1080) << 96.0;
    QTest::newRow("one digit, very narrow screen") << "8" << QSize(400, 1080) << 96.0;
    QTest::newRow("three digits at 120 dpi") << "100" << fullHd << 120.0;
    QTest::newRow("two digits at 144 dpi, narrow") << "88" << QSize(1000, 1080) << 144.0;
    QTest::newRow("two kanji") << "出席" << fullHd << 96.0;
    QTest::newRow("start hint") << "終了は、[F5]です。" << fullHd << 96.0;
    QTest::newRow("start hint, small screen") << "終了は、[F5]です。" << QSize(800, 600) << 96.0;
    QTest::newRow("start hint, 4K at 192 dpi")
        << "終了は、[F5]です。" << QSize(3840, 2160) << 192.0;
    QTest::newRow("new round") << BoardWindow::newRoundText << QSize(1366, 768) << 96.0;
    // On a screen two pixels wide the search ends at its lower limit of one point.
    QTest::newRow("no size fits") << "8" << QSize(2, 1080) << 96.0;
    // Characters that code page 932 lacks, two bytes of substitute each: the face is measured as
    // "WW", the three letters by themselves.
    QTest::newRow("face") << "😀" << QSize(1000, 1080) << 96.0;
    QTest::newRow("Korean") << "한국어" << QSize(1000, 1080) << 96.0;
}

// The size found is the screen's height while the text fits; otherwise the largest size below
// it at which the measure string ("WW" below three bytes) is narrower than the screen.
void TestBoard::fitFont()
{
    QFETCH(QString, text);
    QFETCH(QSize, screen);
    QFETCH(qreal, dpi);
    board = makeBoard(BoardWindow::BoardMode::Numbers, text);
    board->setScreenMetrics(screen, dpi);
    board->fitFont();
    const int points = label()->font().pointSize();

    const QFont& font = boardFont.font;
    const int heightPoints = qRound(screen.height() * 72.0 / dpi);
    // The height is tried with the text itself, not with "WW", and a width equal to the screen's
    // is accepted here.
    if (widthAt(text, font, screen.height()) <= screen.width()) {
        QCOMPARE(points, heightPoints);
        return;
    }
    const QString measure = measureFor(text);
    QVERIFY(points < heightPoints);
    // One point is accepted without a measurement, as the lower limit when nothing fits.
    QVERIFY(points == 1 || widthAt(measure, font, pixelsFor(points, dpi)) < screen.width());
    // Left out when one point more is the height itself: there it was the text that was too wide,
    // and "WW" may well fit.
    if (points + 1 < heightPoints)
        QVERIFY(widthAt(measure, font, pixelsFor(points + 1, dpi)) >= screen.width());
    const auto fontWidth = [&font](const QString& measured, int pixels) {
        return widthAt(measured, font, pixels);
    };
    QCOMPARE(points, steppedDownPoints(text, screen, dpi, fontWidth));
    // Only the size changes.
    QFont expected = font;
    expected.setPointSize(points);
    QCOMPARE(label()->font(), expected);
}

void TestBoard::fitMeasuresAFewSizes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<qreal>("dpi");
    QTest::addColumn<double>("advance"); // of one character, in pixels per pixel of size
    QTest::addColumn<bool>("roundedEach");

    const QSize fullHd(1920, 1080);
    // Worked through: the hint has 11 characters. At 145 points, 193 pixels, one is 173.7 wide,
    // rounded to 174, and 11 make 1914. At 146 points, 195 pixels, they make 1936, so 145 is
    // expected.
    QTest::newRow("start hint") << "終了は、[F5]です。" << fullHd << 96.0 << 0.9 << true;
    QTest::newRow("two digits") << "42" << fullHd << 96.0 << 1.0 << true;
    QTest::newRow("one digit, narrow") << "7" << QSize(400, 1080) << 96.0 << 0.55 << false;
    QTest::newRow("five digits, 4K") << "12345" << QSize(3840, 2160) << 144.0 << 0.55 << true;
    QTest::newRow("long text, small screen")
        << BoardWindow::newRoundText << QSize(640, 480) << 72.0 << 1.0 << false;
    QTest::newRow("nothing fits") << "8" << QSize(1, 1080) << 96.0 << 0.6 << true;
    QTest::newRow("fits at the height") << "1" << fullHd << 96.0 << 0.5 << true;
    QTest::newRow("face") << "😀" << QSize(1000, 1080) << 96.0 << 0.8 << true;
    QTest::newRow("Korean") << "한국어" << QSize(1000, 1080) << 96.0 << 1.0 << true;
}

// Each size measured builds a font at that size, which at the board's sizes costs far more than
// anything else on the way to its first frame: a handful of measurements find the size that the
// step-down finds, where the step-down measures hundreds.
void TestBoard::fitMeasuresAFewSizes()
{
    QFETCH(QString, text);
    QFETCH(QSize, screen);
    QFETCH(qreal, dpi);
    QFETCH(double, advance);
    QFETCH(bool, roundedEach);
    int measured = 0;
    const auto widthAt = [&](const QString& measuredText, int pixels) {
        ++measured;
        const double one = advance * pixels;
        // Widths are made up in two ways because fonts may round each letter or the whole line. At
        // 8 pixels and 0.55, two letters are 4 and 4, so 8, or 8.8 rounded to 9. size() counts
        // UTF-16 units, so the face has two, as "WW" has.
        return roundedEach ? int(measuredText.size() * std::lround(one))
                           : int(std::lround(measuredText.size() * one));
    };
    const int expected = steppedDownPoints(text, screen, dpi, widthAt);
    // The step-down counted its measurements in the same variable, so it is cleared before the fit
    // under test runs.
    measured = 0;
    QCOMPARE(fittedPointSize(text, screen, dpi, widthAt), expected);
    QVERIFY2(measured <= 4, qPrintable(QString::number(measured)));
}

void TestBoard::keysDuringTheRouletteComeAfterwardsInOrder()
{
    board = makeBoard();
    board->show();
    QStringList shownWhileHeld;
    // Runs inside the handling of the first F10, while the roulette is at its first pause. The
    // four keys must wait: the board's text is still 22 and Esc has not closed it.
    duringFirstPause = [&] {
        QTest::keyClick(board.get(), Qt::Key_F10);
        QTest::keyClick(board.get(), Qt::Key_Space, Qt::ShiftModifier);
        QTest::keyClick(board.get(), Qt::Key_Escape);
        QTest::keyClick(board.get(), Qt::Key_F10); // after Esc: the board is gone by then
        shownWhileHeld.append(board->shownText());
        QVERIFY(board->isVisible());
    };

    QTest::keyClick(board.get(), Qt::Key_F10);

    QCOMPARE(shownWhileHeld, QStringList{"22"});
    // Three draws of 30 steps: the first F10 and the two draws held back before Esc. The F10 after
    // Esc adds none.
    QCOMPARE(pauses.size(), 3 * 30);
    QList<int> delays;
    QStringList drawn;
    for (const PauseSeen& pause : pauses) {
        delays.append(pause.ms);
        // The board's text stays the same through one roulette, so noting it when it changes
        // leaves one entry per draw.
        if (drawn.isEmpty() || drawn.back() != pause.shownText)
            drawn.append(pause.shownText);
    }
    QCOMPARE(delays, rouletteDelays + rouletteDelays + rouletteDelays);
    QCOMPARE(drawn, (QStringList{"22", "33", "11"}));
    QVERIFY(!board->isVisible());
    // Three draws over three tickets go from position 1 to 2, to 3 and round to 1.
    QCOMPARE(board->ticketPos(), 1);
}

void TestBoard::pauseLetsTimersRun()
{
    bool fired = false;
    // A timer of zero fires when events are next processed, so it stays unfired if the 30 ms are
    // simply slept through.
    QTimer::singleShot(0, [&] { fired = true; });
    DesktopDialogs::holdInputUntil(QDeadlineTimer(30, Qt::PreciseTimer));
    QVERIFY(fired);
}

QTEST_MAIN(TestBoard)
#include "tst_board.moc"
