#pragma once

#include "core/nomination/RoundDraw.h"
#include "core/nomination/TicketList.h"
#include "core/settings/BoardFont.h"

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

    // What a board shows, handed over as it is made.
    struct Content
    {
        BoardMode mode = BoardMode::Numbers;
        // The text the board holds as it opens: in text mode the one it shows first; a board of
        // numbers shows its start hint instead.
        QString text;
        // Text mode: the text page, the column read and the row the first text is from.
        CellReader textCells;
        qint32 textColumn = 1;
        qint32 textRow = 1;
        // Rounds without repeats: where the next number comes from instead of the ticket list's
        // walk. A pick that begins a new round is announced on the board for a moment first.
        std::function<Nomination::RoundPick()> roundDraw;
    };

    // Seeds the random-number generator and applies boardFont and boardColor. The board keeps
    // references to all four: the dialogs and the ticket list must outlive it, and F3 may change
    // the font and the colour. The roulette beeps and pauses through the dialogs.
    BoardWindow(Dialogs& dialogs, const Nomination::TicketList& tickets, Content content,
                BoardFont& boardFont, QColor& boardColor, QWidget* parent = nullptr);

    BoardMode mode() const { return boardMode; }
    // The position in the ticket list of the ticket shown last.
    qint32 ticketPos() const { return position; }
    // The text the board settles on: the number once the roulette has stopped, or what its font
    // was fitted to last; in text mode the text it opened with.
    const QString& shownText() const { return showing; }
    // Text mode: the row of the text page the board has come to.
    qint32 textRow() const { return currentTextRow; }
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

    static inline const QString newRoundText = QStringLiteral("全員が呼ばれました。新しい回です");
    static constexpr int newRoundPause = 1500;

signals:
    // A number the roulette has put on the board.
    void numberDrawn(qint32 number);
    // The number on the board is taken back; the start hint returns once this has been handled.
    void takeBackAsked();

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
    const BoardMode boardMode;
    const CellReader textCells;
    const qint32 textColumn;
    const std::function<Nomination::RoundPick()> roundDraw;
    BoardFont& boardFont;
    QColor& boardColor;

    qint32 position = 1;
    QString showing;
    qint32 currentTextRow;
    bool spinning = false;
    // Commands that arrived during the roulette, handled after it in order.
    QList<Command> heldCommands;
    QPointer<QScreen> boardScreen;
    std::optional<QSize> screenSize;
    qreal screenDpi = 0;
    std::function<void()> fontColorCommand;
    // A number drawn on this board that has not been taken back.
    bool callShown = false;

    QLabel* textLabel;
    QMenu* contextMenu;
    QAction* drawAction;
    QAction* closeAction;
    QAction* appearanceAction;
    QAction* takeBackAction;
};
