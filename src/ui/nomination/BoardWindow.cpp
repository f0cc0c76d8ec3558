#include "ui/nomination/BoardWindow.h"

#include "ui/nomination/BoardLabel.h"

#include "core/system/AppError.h"
#include "ui/widgets/Beep.h"
#include "core/text/ShiftJis.h"
#include "ui/settings/BoardAppearanceDialog.h"
#include "core/workbook/RosterLayout.h"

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

TfBoard::Pause& currentPause()
{
    static TfBoard::Pause pause;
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

TfBoard::TfBoard(const TicketList& tickets, TextCells cells, BoardFontObject& boardFont,
                 QColor& boardColor, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), Tickets(tickets),
      textCells(std::move(cells)), BoardFont(boardFont), BoardColor(boardColor),
      Label1(new BoardLabel(this)), PopupMenu1(new QMenu(this))
{
    // FormCreate
    SeedRandom();
    // Without a title of its own the window manager and the task bar would name the board
    // after the executable.
    setWindowTitle(applicationTitle);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setCursor(Qt::ArrowCursor);
    Label1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Label1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(Label1->mapToGlobal(pos)); });
    createPopupMenu();
    applyBoardAppearance();

    // Over the whole primary screen, as the class must read it from the back row.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    else
        move(0, 0);
    setWindowState(Qt::WindowFullScreen);
    setFocusPolicy(Qt::StrongFocus);
}

void TfBoard::createPopupMenu()
{
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setToolTipsVisible(true);
    // The shortcut texts are labels only: the keys are FormKeyDown's, whatever the modifiers.
    go1 = PopupMenu1->addAction(
        menuIcon(QStringLiteral("media-playback-start"), QStyle::SP_MediaPlay, this),
        QStringLiteral("トビラコ\tF10"));
    go1->setObjectName(QStringLiteral("go1"));
    go1->setToolTip(QStringLiteral("トビラコスタート！！"));
    go1->setStatusTip(go1->toolTip());
    connect(go1, &QAction::triggered, this, [this] { run(Command::Draw); });

    quit1 = PopupMenu1->addAction(
        menuIcon(QStringLiteral("application-exit"), QStyle::SP_DialogCloseButton, this),
        QStringLiteral("指名終了\tF5"));
    quit1->setObjectName(QStringLiteral("quit1"));
    connect(quit1, &QAction::triggered, this, [this] { run(Command::Close); });

    N1 = PopupMenu1->addAction(menuIcon(QStringLiteral("preferences-desktop-font"),
                                        QStyle::SP_FileDialogDetailedView, this),
                               QStringLiteral("フォント・背景色変更\tF3"));
    N1->setObjectName(QStringLiteral("N1"));
    connect(N1, &QAction::triggered, this, [this] { run(Command::FontColor); });
}

void TfBoard::applyBoardAppearance()
{
    Label1->setFont(BoardFont.font);
    QPalette labelPalette = Label1->palette();
    labelPalette.setColor(QPalette::WindowText, BoardFont.color);
    Label1->setPalette(labelPalette);

    QPalette boardPalette = palette();
    boardPalette.setColor(QPalette::Window, BoardColor);
    setPalette(boardPalette);
    setAutoFillBackground(true);
}

void TfBoard::setScreenMetrics(QSize size, qreal logicalDpi)
{
    screenSize = size;
    screenDpi = logicalDpi;
}

void TfBoard::setFontColorCommand(std::function<void()> command)
{
    fontColorCommand = std::move(command);
}

void TfBoard::setPause(Pause pause)
{
    currentPause() = std::move(pause);
}

void TfBoard::pauseHoldingInput(int ms)
{
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(ms);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void TfBoard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfBoard::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Label1->setGeometry(rect());
}

void TfBoard::keyPressEvent(QKeyEvent* event)
{
    FormKeyDown(event->key(), event->modifiers());
}

void TfBoard::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        FormDblClick();
}

void TfBoard::FormShow()
{
    if (Mode == BoardMode::Text) {
        Label1->setText(ShownText);
        return;
    }
    ShownText = QStringLiteral("終了は、[F5]です。");
    FitFont();
    // Sized by its one-line form, shown as three lines with an empty middle one.
    Label1->setText(QStringLiteral("スタートは、[F10]\n\n終了は、[F5]です。"));
}

void TfBoard::FormKeyDown(int key, Qt::KeyboardModifiers /*shift*/)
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
        run(Command::FontColor);
        break;
    default:
        break;
    }
}

void TfBoard::FormDblClick()
{
    run(Command::Close);
}

void TfBoard::run(Command command)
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

void TfBoard::perform(Command command)
{
    switch (command) {
    case Command::Draw:
        go1Click();
        break;
    case Command::Close:
        reject();
        break;
    case Command::FontColor:
        N1Click();
        break;
    }
}

void TfBoard::go1Click()
{
    if (Mode == BoardMode::Text) {
        ++TextRow;
        Label1->setText(textCell(TextCol, TextRow));
        return;
    }
    // A board in ticket mode is opened with at least one ticket; without any it stays still.
    if (lastTicket() < 1)
        return;
    ++TicketPos;
    if (TicketPos > lastTicket())
        TicketPos = 1;
    ShownText = QString::number(Tickets[TicketPos]);
    Spin();
}

void TfBoard::N1Click()
{
    if (fontColorCommand)
        fontColorCommand();
    else
        runFontColorDialog(this, BoardFont, BoardColor);
    applyBoardAppearance();
    ShownText.clear();
    Label1->clear();
}

void TfBoard::Spin()
{
    FitFont();
    const QScopedValueRollback holdInput(spinning, true);
    const qint32 total = lastTicket();
    const Pause& pause = currentPause();
    QElapsedTimer clock;
    clock.start();
    qint64 stepsEndNs = 0;
    for (const int delay : SpinDelays) {
        const qint32 r = NextRandom(total) + 1;
        Label1->setText(QString::number(Tickets[r]));
        // Painted now: nothing paints while the roulette pauses.
        Label1->repaint();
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
    Label1->setText(ShownText);
}

void TfBoard::FitFont()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenPixels = screenSize.value_or(screen ? screen->geometry().size() : size());
    const qreal dpi = screenSize ? screenDpi : (screen ? screen->logicalDotsPerInch() : 96.0);
    const int frameWidth = frameGeometry().width() - geometry().width();
    const int frameHeight = frameGeometry().height() - geometry().height();
    const int usableWidth = screenPixels.width() - frameWidth;
    const int usableHeight = screenPixels.height() - frameHeight;

    // Below three bytes a number is tried against two wide letters, so that one- and two-digit
    // numbers come out the same size.
    const QString measure =
        ShiftJis::encode(ShownText).size() >= 3 ? ShownText : QStringLiteral("WW");

    QFont probe = Label1->font();
    probe.setPixelSize(usableHeight);
    int points = roundHalfAway(usableHeight * 72.0 / dpi);
    if (oneLineWidth(ShownText, probe) > usableWidth) {
        do {
            --points;
            probe.setPixelSize(roundHalfAway(points * dpi / 72.0));
        } while (points > 1 && oneLineWidth(measure, probe) >= usableWidth);
    }

    QFont fitted = Label1->font();
    fitted.setPointSize(points);
    Label1->setFont(fitted);
}

QString TfBoard::textCell(int col, int row) const
{
    if (!textCells || row < 0 || row > LastTextRow)
        return {};
    return textCells(col, row);
}

qint32 TfBoard::lastTicket() const
{
    return static_cast<qint32>(Tickets.size() - 1);
}
