#include "ui/nomination/BoardWindow.h"

#include "ui/nomination/BoardLabel.h"

#include "core/system/AppError.h"
#include "core/text/ShiftJis.h"
#include "core/workbook/RosterLayout.h"
#include "ui/settings/BoardAppearanceDialog.h"
#include "ui/widgets/Beep.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <cmath>

using namespace Nomination;

namespace {

constexpr int LastTextRow = TextRows;

BoardWindow::Pause& currentPause()
{
    static BoardWindow::Pause pause;
    return pause;
}

// Halves away from zero, as a person rounds.
int roundHalfAway(qreal value)
{
    return static_cast<int>(std::round(value));
}

int oneLineWidth(const QString& text, const QFont& font)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

QIcon menuIcon(const QString& themeName, QStyle::StandardPixmap fallback, const QWidget* widget)
{
    return QIcon::fromTheme(themeName, widget->style()->standardIcon(fallback, nullptr, widget));
}

} // namespace

BoardWindow::BoardWindow(const TicketList& tickets, CellReader cells, BoardFontObject& boardFont,
                         QColor& boardColor, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), tickets(tickets),
      textCells(std::move(cells)), boardFont(boardFont), boardColor(boardColor),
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
    boardScreen = screen;
    setScreen(screen);
    setGeometry(screen->geometry());
}

void BoardWindow::createPopupMenu()
{
    contextMenu->setObjectName(QStringLiteral("contextMenu"));
    contextMenu->setToolTipsVisible(true);
    // The shortcut texts are labels only: the keys are handleKey's, whatever the modifiers.
    drawAction = contextMenu->addAction(
        menuIcon(QStringLiteral("media-playback-start"), QStyle::SP_MediaPlay, this),
        QStringLiteral("トビラコ\tF10"));
    drawAction->setObjectName(QStringLiteral("drawAction"));
    drawAction->setToolTip(QStringLiteral("トビラコスタート！！"));
    drawAction->setStatusTip(drawAction->toolTip());
    connect(drawAction, &QAction::triggered, this, [this] { run(Command::Draw); });

    closeAction = contextMenu->addAction(
        menuIcon(QStringLiteral("application-exit"), QStyle::SP_DialogCloseButton, this),
        QStringLiteral("指名終了\tF5"));
    closeAction->setObjectName(QStringLiteral("closeAction"));
    connect(closeAction, &QAction::triggered, this, [this] { run(Command::Close); });

    appearanceAction = contextMenu->addAction(menuIcon(QStringLiteral("preferences-desktop-font"),
                                                       QStyle::SP_FileDialogDetailedView, this),
                                              QStringLiteral("フォント・背景色変更\tF3"));
    appearanceAction->setObjectName(QStringLiteral("appearanceAction"));
    connect(appearanceAction, &QAction::triggered, this, [this] { run(Command::Appearance); });
}

void BoardWindow::applyBoardAppearance()
{
    textLabel->setFont(boardFont.font);
    QPalette labelPalette = textLabel->palette();
    labelPalette.setColor(QPalette::WindowText, boardFont.color);
    textLabel->setPalette(labelPalette);

    QPalette boardPalette = palette();
    boardPalette.setColor(QPalette::Window, boardColor);
    setPalette(boardPalette);
    setAutoFillBackground(true);
}

void BoardWindow::setScreenMetrics(QSize size, qreal logicalDpi)
{
    screenSize = size;
    screenDpi = logicalDpi;
}

void BoardWindow::setFontColorCommand(std::function<void()> command)
{
    fontColorCommand = std::move(command);
}

void BoardWindow::setPause(Pause pause)
{
    currentPause() = std::move(pause);
}

void BoardWindow::pauseHoldingInput(int ms)
{
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(ms);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void BoardWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        showStartHint();
}

void BoardWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    textLabel->setGeometry(rect());
}

void BoardWindow::keyPressEvent(QKeyEvent* event)
{
    handleKey(event->key(), event->modifiers());
}

void BoardWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        doubleClicked();
}

void BoardWindow::showStartHint()
{
    if (mode == BoardMode::Text) {
        textLabel->setText(shownText);
        return;
    }
    shownText = QStringLiteral("終了は、[F5]です。");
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
    }
}

void BoardWindow::drawNext()
{
    if (mode == BoardMode::Text) {
        ++textRow;
        textLabel->setText(textCell(textColumn, textRow));
        return;
    }
    // A board in ticket mode is opened with at least one ticket; without any it stays still.
    if (lastTicket() < 1)
        return;
    ++position;
    if (position > lastTicket())
        position = 1;
    shownText = QString::number(tickets[position]);
    spin();
}

void BoardWindow::chooseAppearance()
{
    if (fontColorCommand)
        fontColorCommand();
    else
        runBoardAppearanceDialog(this, boardFont, boardColor);
    applyBoardAppearance();
    shownText.clear();
    textLabel->clear();
}

void BoardWindow::spin()
{
    fitFont();
    const QScopedValueRollback holdInput(spinning, true);
    const qint32 total = lastTicket();
    const Pause& pause = currentPause();
    QElapsedTimer clock;
    clock.start();
    qint64 stepsEndNs = 0;
    for (const int delay : spinDelays) {
        const qint32 r = nextRandom(total) + 1;
        textLabel->setText(QString::number(tickets[r]));
        // Painted now: nothing paints while the roulette pauses.
        textLabel->repaint();
        Beep::play();
        if (pause) {
            pause(delay);
            continue;
        }
        // Each step ends when the pauses so far add up: putting a full screen on the display
        // takes a few milliseconds, which would otherwise stretch the roulette by some 3 %.
        stepsEndNs += qint64(delay) * 1000000;
        const qint64 remainingNs = stepsEndNs - clock.nsecsElapsed();
        pauseHoldingInput(int(qMax<qint64>(0, (remainingNs + 500000) / 1000000)));
    }
    Beep::play();
    textLabel->setText(shownText);
}

void BoardWindow::fitFont()
{
    const QScreen* screen = boardScreen ? boardScreen.get() : QGuiApplication::primaryScreen();
    const QSize screenPixels = screenSize.value_or(screen ? screen->geometry().size() : size());
    const qreal dpi = screenSize ? screenDpi : (screen ? screen->logicalDotsPerInch() : 96.0);
    const int frameWidth = frameGeometry().width() - geometry().width();
    const int frameHeight = frameGeometry().height() - geometry().height();
    const int usableWidth = screenPixels.width() - frameWidth;
    const int usableHeight = screenPixels.height() - frameHeight;

    // Below three bytes a number is tried against two wide letters, so that one- and two-digit
    // numbers come out the same size.
    const QString measure =
        ShiftJis::encode(shownText).size() >= 3 ? shownText : QStringLiteral("WW");

    QFont probe = textLabel->font();
    probe.setPixelSize(usableHeight);
    int points = roundHalfAway(usableHeight * 72.0 / dpi);
    if (oneLineWidth(shownText, probe) > usableWidth) {
        do {
            --points;
            probe.setPixelSize(roundHalfAway(points * dpi / 72.0));
        } while (points > 1 && oneLineWidth(measure, probe) >= usableWidth);
    }

    QFont fitted = textLabel->font();
    fitted.setPointSize(points);
    textLabel->setFont(fitted);
}

QString BoardWindow::textCell(int col, int row) const
{
    if (!textCells || row < 0 || row > LastTextRow)
        return {};
    return textCells(col, row);
}

qint32 BoardWindow::lastTicket() const
{
    return static_cast<qint32>(tickets.size() - 1);
}
