#pragma once

#include "core/nomination/RoundDraw.h"
#include "core/nomination/TicketList.h"
#include "core/settings/BoardFontObject.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QScreen>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class Dialogs;

// The board the class sees: one colour over the whole screen and one large text in the
// middle. In ticket mode each draw shows the next ticket after a short roulette; in text mode
// each step shows the next row of the text page. Run it modally with exec().
class BoardWindow : public QDialog
{
    Q_OBJECT

public:
    enum class BoardMode { Numbers, Text };

    // A cell of the text page (column, row); the board asks for rows 1..50 only.
    using CellReader = std::function<QString(int col, int row)>;

    // Seeds the random-number generator and applies boardFont and boardColor. The board keeps
    // references to all five: the dialogs and the ticket list must outlive it, and F3 may change
    // the font and the colour. The roulette beeps and pauses through the dialogs.
    BoardWindow(Dialogs& dialogs, const Nomination::TicketList& tickets, CellReader textCells,
                BoardFontObject& boardFont, QColor& boardColor, QWidget* parent = nullptr);

    // Handed over by the start command before the board is shown.
    BoardMode mode = BoardMode::Numbers;
    QString shownText;
    qint32 textColumn = 1;
    qint32 textRow = 1;

    // The position in the ticket list of the ticket shown last.
    qint32 ticketPos() const { return position; }
    // While the roulette runs (or a new round is announced) the ticket list is being read.
    bool isSpinning() const { return spinning; }

    // The pauses of the roulette in milliseconds, 3033 in all: fast at first, then slowing.
    static constexpr std::array<int, 30> spinDelays{1,  2,  3,   4,   5,   6,   8,   10,  12,  14,
                                                    16, 18, 22,  26,  30,  34,  42,  50,  58,  66,
                                                    82, 98, 114, 146, 178, 210, 274, 338, 466, 700};

    void drawNext();
    // Takes back the last number drawn on this board and shows the start hint again; with
    // nothing to take back, or in text mode, nothing happens.
    void takeBack();
    void chooseAppearance();
    void fitFont();
    void spin();

    // The screen the text is fitted to; the primary screen unless set.
    void setScreenMetrics(QSize size, qreal logicalDpi);
    // The screen the board covers whole (a projector, say); the primary one until told.
    void coverScreen(QScreen* screen);

    // What F3 and the menu item "フォント・背景色変更" run: the main window's font and colour
    // command. Unless set, the font and colour dialog over the board.
    void setFontColorCommand(std::function<void()> command);

    // Handed each number drawn, once the roulette has put it on the board; and what taking
    // it back runs, before the start hint returns.
    void setDrawnHandler(std::function<void(qint32 number)> handler);
    void setTakeBackCommand(std::function<void()> command);
    // Rounds without repeats: where the next number comes from instead of the ticket list's
    // walk. A pick that begins a new round is announced on the board for a moment first.
    void setRoundDraw(std::function<Nomination::RoundPick()> draw);
    static inline const QString newRoundText = QStringLiteral("全員が呼ばれました。新しい回です");
    static constexpr int newRoundPause = 1500;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    enum class Command { Draw, Close, Appearance, TakeBack };

    void showStartHint();
    void announceNewRound();
    void handleKey(int key, Qt::KeyboardModifiers shift);
    void doubleClicked();

    void createPopupMenu();
    void applyBoardAppearance();
    void run(Command command);
    void perform(Command command);
    QString textCell(int col, int row) const;
    qint32 lastTicket() const;

    Dialogs& dialogs;
    const Nomination::TicketList& tickets;
    const CellReader textCells;
    BoardFontObject& boardFont;
    QColor& boardColor;

    qint32 position = 1;
    bool spinning = false;
    // Commands that arrived during the roulette, handled after it in order.
    QList<Command> heldCommands;
    QPointer<QScreen> boardScreen;
    std::optional<QSize> screenSize;
    qreal screenDpi = 0;
    std::function<void()> fontColorCommand;
    std::function<void(qint32)> drawnHandler;
    std::function<Nomination::RoundPick()> roundDraw;
    std::function<void()> takeBackCommand;
    // A number drawn on this board that has not been taken back.
    bool callShown = false;

    QLabel* textLabel;
    QMenu* contextMenu;
    QAction* drawAction;
    QAction* closeAction;
    QAction* appearanceAction;
    QAction* takeBackAction;
};
