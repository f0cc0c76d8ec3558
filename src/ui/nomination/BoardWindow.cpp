/*
 * Shows one large label over a whole screen and changes it on command. Keys, menu items and the
 * double click become commands for run, which performs them, or holds them back while spinning is
 * set. In number mode a draw takes its number from roundDraw if there is one, else from the next
 * ticket, runs the roulette, settles on the number and emits numberDrawn. In text mode a draw goes
 * one row down the text column. The font is fitted to the text in showing, which therefore has to
 * be set before fitFont is called.
 */
#include "ui/nomination/BoardWindow.h"

#include "ui/nomination/BoardLabel.h"

#include "core/nomination/FontFit.h"
#include "core/system/AppError.h"
#include "core/workbook/RosterLayout.h"
#include "ui/settings/BoardAppearanceDialog.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/Icons.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScreen>

using namespace Nomination;

namespace {

constexpr int LastTextRow = TextRows;

} // namespace

BoardWindow::BoardWindow(Dialogs& dialogs, const TicketList& tickets, Content content,
                         BoardFont& boardFont, QColor& boardColor, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), dialogs(dialogs), tickets(tickets),
      boardMode(content.mode), textCells(std::move(content.textCells)),
      textColumn(content.textColumn), roundDraw(std::move(content.roundDraw)), boardFont(boardFont),
      boardColor(boardColor), showing(std::move(content.text)), currentTextRow(content.textRow),
      textLabel(new BoardLabel(this)), contextMenu(new QMenu(this))
{
    // start
    seedRandom();
    // Without a title of its own the window manager and the task bar would name the board
    // after the executable.
    setWindowTitle(applicationTitle);
    textLabel->setObjectName(QStringLiteral("textLabel"));
    textLabel->setAlignment(Qt::AlignCenter);
    textLabel->setWordWrap(true);
    // Text from a cell is shown as typed, even if it looks like markup.
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setCursor(Qt::ArrowCursor);
    textLabel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(textLabel, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { contextMenu->popup(textLabel->mapToGlobal(pos)); });
    createPopupMenu();
    applyBoardAppearance();

    // Over the whole primary screen, as the class must read it from the back row.
    if (QScreen* primary = QGuiApplication::primaryScreen())
        coverScreen(primary);
    else
        move(0, 0);
    setWindowState(Qt::WindowFullScreen);
    setFocusPolicy(Qt::StrongFocus);
}

void BoardWindow::coverScreen(QScreen* screen)
{
    if (!screen)
        return;
    // Held by a QPointer: when the screen is removed this turns null, and fitFont goes back to the
    // primary screen.
    boardScreen = screen;
    setScreen(screen);
    setGeometry(screen->geometry());
}

void BoardWindow::createPopupMenu()
{
    contextMenu->setObjectName(QStringLiteral("contextMenu"));
    contextMenu->setToolTipsVisible(true);
    // The shortcut texts are labels only: the keys are handleKey's, whatever the modifiers.
    drawAction = contextMenu->addAction(Icons::command(QStringLiteral("start-draw")),
                                        QStringLiteral("トビラコ\tF10"));
    drawAction->setObjectName(QStringLiteral("drawAction"));
    drawAction->setToolTip(QStringLiteral("トビラコスタート！！"));
    drawAction->setStatusTip(drawAction->toolTip());
    connect(drawAction, &QAction::triggered, this, [this] { run(Command::Draw); });

    closeAction = contextMenu->addAction(Icons::command(QStringLiteral("exit")),
                                         QStringLiteral("指名終了\tF5"));
    closeAction->setObjectName(QStringLiteral("closeAction"));
    connect(closeAction, &QAction::triggered, this, [this] { run(Command::Close); });

    appearanceAction = contextMenu->addAction(Icons::command(QStringLiteral("board-appearance")),
                                              QStringLiteral("フォント・背景色変更\tF3"));
    appearanceAction->setObjectName(QStringLiteral("appearanceAction"));
    connect(appearanceAction, &QAction::triggered, this, [this] { run(Command::Appearance); });

    contextMenu->addSeparator();
    takeBackAction = contextMenu->addAction(Icons::command(QStringLiteral("undo")),
                                            QStringLiteral("取り消し\tBackspace"));
    takeBackAction->setObjectName(QStringLiteral("takeBackAction"));
    connect(takeBackAction, &QAction::triggered, this, [this] { run(Command::TakeBack); });
    // Only the menu item is greyed out here. Backspace does not pass through the action, so
    // takeBack tests callShown again.
    connect(contextMenu, &QMenu::aboutToShow, this,
            [this] { takeBackAction->setEnabled(callShown); });
}

void BoardWindow::applyBoardAppearance()
{
    // This also drops a fitted size, which comes back with the next fitFont. In text mode neither
    // the opening nor a draw fits the font, so the text keeps this size.
    textLabel->setFont(boardFont.font);
    QPalette labelPalette = textLabel->palette();
    labelPalette.setColor(QPalette::WindowText, boardFont.color);
    textLabel->setPalette(labelPalette);

    QPalette boardPalette = palette();
    boardPalette.setColor(QPalette::Window, boardColor);
    setPalette(boardPalette);
    setAutoFillBackground(true);
}

// From here on fitFont uses these two values together in place of those of any real screen.
void BoardWindow::setScreenMetrics(QSize size, qreal logicalDpi)
{
    screenSize = size;
    screenDpi = logicalDpi;
}

void BoardWindow::setFontColorCommand(std::function<void()> command)
{
    fontColorCommand = std::move(command);
}

void BoardWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimized window is restored, and
    // must not replace the number on the board with the hint.
    if (!event->spontaneous())
        showStartHint();
}

void BoardWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The label has no layout to size it; it follows the window here and so stays centred on the
    // whole board.
    textLabel->setGeometry(rect());
}

void BoardWindow::keyPressEvent(QKeyEvent* event)
{
    // QDialog's own key handling is not called: it would close the board on Escape at once, while
    // here Escape waits for the roulette like the other keys.
    handleKey(event->key(), event->modifiers());
}

void BoardWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        doubleClicked();
}

void BoardWindow::showStartHint()
{
    if (boardMode == BoardMode::Text) {
        textLabel->setText(showing);
        return;
    }
    showing = QStringLiteral("終了は、[F5]です。");
    fitFont();
    // Sized by its one-line form, shown as three lines with an empty middle one.
    textLabel->setText(QStringLiteral("スタートは、[F10]\n\n終了は、[F5]です。"));
}

void BoardWindow::handleKey(int key, Qt::KeyboardModifiers /*shift*/)
{
    switch (key) {
    case Qt::Key_F10:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        run(Command::Draw);
        break;
    case Qt::Key_F5:
    case Qt::Key_Escape:
        run(Command::Close);
        break;
    case Qt::Key_F3:
        run(Command::Appearance);
        break;
    case Qt::Key_Backspace:
        run(Command::TakeBack);
        break;
    default:
        break;
    }
}

void BoardWindow::doubleClicked()
{
    run(Command::Close);
}

void BoardWindow::run(Command command)
{
    if (spinning) {
        heldCommands.append(command);
        return;
    }
    perform(command);
    // A held draw spins again, and commands arriving meanwhile join the end of the same list.
    // Closing hides the board and ends the loop: of a held draw, close and draw, the first two are
    // performed and the last is dropped.
    while (!heldCommands.isEmpty() && isVisible())
        perform(heldCommands.takeFirst());
    heldCommands.clear();
}

void BoardWindow::perform(Command command)
{
    switch (command) {
    case Command::Draw:
        drawNext();
        break;
    case Command::Close:
        reject();
        break;
    case Command::Appearance:
        chooseAppearance();
        break;
    case Command::TakeBack:
        takeBack();
        break;
    }
}

void BoardWindow::drawNext()
{
    if (boardMode == BoardMode::Text) {
        // The row goes on counting past the last one, where textCell answers with an empty text,
        // so the board is blank from there on.
        ++currentTextRow;
        textLabel->setText(textCell(textColumn, currentTextRow));
        return;
    }
    // A board in ticket mode is opened with at least one ticket; without any it stays still.
    if (lastTicket() < 1)
        return;
    qint32 number = 0;
    if (roundDraw) {
        const Nomination::RoundPick pick = roundDraw();
        // The number 0 means that there is nothing to draw: the board stays as it is and no signal
        // is sent.
        if (pick.number == 0)
            return;
        if (pick.newRound)
            announceNewRound();
        number = pick.number;
    } else {
        // The position starts at 1 and moves before it is read: with 5 tickets the draws take
        // positions 2, 3, 4, 5, 1 and then 2 again.
        ++position;
        if (position > lastTicket())
            position = 1;
        number = tickets[position];
    }
    showing = QString::number(number);
    spin();
    // A take-back held during the roulette is performed only after drawNext has returned, so
    // numberDrawn always comes before takeBackAsked for the same number.
    callShown = true;
    emit numberDrawn(number);
}

// Everyone present has been called: the class sees that the round begins again.
void BoardWindow::announceNewRound()
{
    // Commands are held during the announcement too; the rollback restores the flag on leaving,
    // and spin sets it again for itself.
    const QScopedValueRollback holdInput(spinning, true);
    showing = newRoundText;
    fitFont();
    textLabel->setText(newRoundText);
    textLabel->repaint();
    dialogs.pauseHoldingInput(newRoundPause, QDeadlineTimer(newRoundPause, Qt::PreciseTimer));
}

void BoardWindow::takeBack()
{
    if (boardMode != BoardMode::Numbers || !callShown)
        return;
    // Cleared before the signal, so a number is taken back once, even if a handler calls this
    // again. The position in the ticket list does not move back.
    callShown = false;
    emit takeBackAsked();
    showStartHint();
}

void BoardWindow::chooseAppearance()
{
    if (fontColorCommand)
        fontColorCommand();
    else
        runBoardAppearanceDialog(dialogs, this, boardFont, boardColor);
    applyBoardAppearance();
    // The board goes blank until the next draw, but callShown stays, so the last number can still
    // be taken back.
    showing.clear();
    textLabel->clear();
}

void BoardWindow::spin()
{
    // Fitted once, to the number that will be left standing, so the characters keep one size
    // through the whole roulette.
    fitFont();
    const QScopedValueRollback holdInput(spinning, true);
    const qint32 total = lastTicket();
    QElapsedTimer clock;
    clock.start();
    qint64 stepsEndNs = 0;
    for (const int delay : spinDelays) {
        // Adding 1 keeps off index 0, since the tickets are at 1 to total. These numbers are for
        // show and have no effect on the result.
        const qint32 r = nextRandom(total) + 1;
        textLabel->setText(QString::number(tickets[r]));
        // Painted now: nothing paints while the roulette pauses.
        textLabel->repaint();
        dialogs.beep();
        // Each step ends when the pauses so far add up: putting a full screen on the display
        // takes a few milliseconds, which would otherwise stretch the roulette by some 3 %.
        stepsEndNs += qint64(delay) * 1000000;
        const qint64 remainingNs = stepsEndNs - clock.nsecsElapsed();
        // Rounded to the nearest millisecond. After the delays 1, 2 and 3 a step is due to end at
        // 6 ms: at 4.3 ms on the clock 1.7 are left and 2 are waited. A clock already past 6 gives
        // 0, and later steps make up the delay.
        const qint64 remainingMs = qMax<qint64>(0, (remainingNs + 500000) / 1000000);
        dialogs.pauseHoldingInput(delay, QDeadlineTimer(remainingMs, Qt::PreciseTimer));
    }
    dialogs.beep();
    textLabel->setText(showing);
}

void BoardWindow::fitFont()
{
    const QScreen* screen = boardScreen ? boardScreen.get() : QGuiApplication::primaryScreen();
    // Without any screen the window's own size and 96 dpi stand in.
    const QSize screenPixels = screenSize.value_or(screen ? screen->geometry().size() : size());
    const qreal dpi = screenSize ? screenDpi : (screen ? screen->logicalDotsPerInch() : 96.0);
    const int frameWidth = frameGeometry().width() - geometry().width();
    const int frameHeight = frameGeometry().height() - geometry().height();
    const int usableWidth = screenPixels.width() - frameWidth;
    const int usableHeight = screenPixels.height() - frameHeight;

    QFont probe = textLabel->font();
    // Measures on a copy of the font, which each call leaves at another pixel size.
    const auto widthAt = [&probe](const QString& text, int pixels) {
        probe.setPixelSize(pixels);
        return QFontMetrics(probe).horizontalAdvance(text);
    };
    // Starts from the label's font again, not from the probe, because the result is in points,
    // whereas the probe was set in pixels.
    QFont fitted = textLabel->font();
    fitted.setPointSize(fittedPointSize(showing, QSize(usableWidth, usableHeight), dpi, widthAt));
    textLabel->setFont(fitted);
}

QString BoardWindow::textCell(int col, int row) const
{
    // Calling an empty std::function would throw, so a board made without a cell reader gets empty
    // texts.
    if (!textCells || row < 0 || row > LastTextRow)
        return {};
    return textCells(col, row);
}

qint32 BoardWindow::lastTicket() const
{
    // Index 0 holds no ticket, so a list of size 6 has 5 tickets. Sizes 1 and 0 give 0 and -1,
    // both below the 1 that drawNext requires.
    return static_cast<qint32>(tickets.size() - 1);
}
