#include "ui/nomination/NominationCommand.h"

#include "core/history/Attendance.h"
#include "core/system/AppError.h"
#include "ui/history/ClassRecord.h"
#include "ui/nomination/BoardWindow.h"
#include "ui/settings/BoardAppearanceDialog.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/StringGrid.h"
#include "ui/workbook/PageView.h"

#include <QApplication>
#include <QScreen>

#include <algorithm>

NominationCommand::NominationCommand(PageView& pages, BoardLook& look, ClassRecord& record,
                                     Dialogs& dialogs, QWidget* window)
    : QObject(window), pages(pages), look(look), record(record), dialogs(dialogs), window(window)
{}

void NominationCommand::start()
{
    // The draw reads the roster grid: what was typed in the plain grid goes there first.
    pages.copyBackReleasedTitle();
    const StringGrid& grid = pages.grid();
    BoardWindow::Content content;
    content.textCells = [&grid](int col, int row) {
        return grid.cell(col, row);
    };
    content.textColumn = TextColumn;
    content.textRow = grid.row();

    if (!pages.showsRosterPage()) {
        content.mode = BoardWindow::BoardMode::Text;
        content.text = grid.cell(TextColumn, content.textRow);
        BoardWindow board(dialogs, ticketList, std::move(content), look.boardFont, look.boardColor,
                          window);
        prepare(board);
        dialogs.runBoard(board);
        return;
    }
    content.mode = BoardWindow::BoardMode::Numbers;
    Record::Draw draw;
    // Who was called this round comes from the record; without one, the round lasts the board.
    QSet<qint32> calledThisRound;
    QList<Nomination::NumberTickets> ticketsOfEach;
    if (rounds) {
        content.roundDraw = [&] {
            const Nomination::RoundPick pick =
                Nomination::drawInRound(ticketsOfEach, calledThisRound);
            if (pick.newRound)
                record.startRound(draw.page);
            return pick;
        };
    }
    // Made before the tickets are dealt: it seeds the generator that shuffles them.
    BoardWindow board(dialogs, ticketList, std::move(content), look.boardFont, look.boardColor,
                      window);
    prepare(board);

    // Absent students' totals read as empty; with nobody absent these are the grid's cells.
    record.followToday();
    const Nomination::GridCells drawCells = record.drawCells();
    try {
        if (Nomination::buildTickets(drawCells, ticketList) ==
            Nomination::BuildOutcome::NothingToDraw) {
            dialogs.beep();
            dialogs.message(Nomination::nothingToDrawMessage);
            return;
        }
        draw = {record.shownPage(), Record::ticketShares(drawCells), 0};
    } catch (const AppError& error) {
        dialogs.error(error.message());
        return;
    }

    record.beginDraw(draw);
    if (rounds)
        ticketsOfEach = Nomination::ticketsPerNumber(ticketList);

    // The day may turn while the board is up: the students absent the day before take part
    // from its next draw on. Only then are the tickets dealt again, never while the roulette
    // reads them; a deal that finds nobody present keeps the tickets as they were.
    bool dealAgain = false;
    const auto dealForToday = [&] {
        dealAgain = false;
        const Nomination::GridCells cells = record.drawCells();
        try {
            QList<Record::Share> shares = Record::ticketShares(cells);
            if (Nomination::buildTickets(cells, ticketList) != Nomination::BuildOutcome::Built)
                return;
            // A new draw, recorded with the next call, weighs its calls against today's shares.
            draw = {record.shownPage(), std::move(shares), 0};
        } catch (const AppError&) {
            return; // the grid the board was opened with cannot change meanwhile
        }
        if (rounds)
            ticketsOfEach = Nomination::ticketsPerNumber(ticketList);
    };
    QObject whileTheBoardIsUp;
    connect(&record, &ClassRecord::absentRowsChanged, &whileTheBoardIsUp, [&] {
        if (board.isSpinning())
            dealAgain = true;
        else
            dealForToday();
    });

    qint64 lastCall = 0; // as the record answered: negative while it waits in memory
    qint32 lastNumber = 0;
    connect(&board, &BoardWindow::numberDrawn, &whileTheBoardIsUp, [&](qint32 number) {
        lastNumber = number;
        lastCall = record.recordCall(draw, Record::studentDrawn(draw.shares, number));
        if (dealAgain)
            dealForToday();
    });
    if (rounds) {
        const QList<qint32> called = record.calledThisRound(draw.page);
        calledThisRound = QSet<qint32>(called.cbegin(), called.cend());
        // A round with nobody called yet begins now: calls made before the option was chosen
        // do not count.
        if (called.isEmpty())
            record.startRound(draw.page);
    }
    connect(&board, &BoardWindow::takeBackAsked, &whileTheBoardIsUp, [&] {
        if (lastCall != 0)
            record.removeCall(lastCall);
        lastCall = 0;
        calledThisRound.remove(lastNumber); // called no more: back in the round
    });
    dialogs.runBoard(board);
    record.endDraw();
}

// Where the board goes and what F3 on it runs.
void NominationCommand::prepare(BoardWindow& board)
{
    board.coverScreen(boardScreen(look.screenName));
    board.setFontColorCommand([this] { chooseFontAndColour(); });
}

QScreen* NominationCommand::boardScreen(const QString& name)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const auto named =
        std::find_if(screens.cbegin(), screens.cend(),
                     [&name](const QScreen* screen) { return screen->name() == name; });
    return named != screens.cend() && !name.isEmpty() ? *named : QGuiApplication::primaryScreen();
}

void NominationCommand::chooseFontAndColour()
{
    QWidget* modal = QApplication::activeModalWidget();
    runBoardAppearanceDialog(dialogs, modal ? modal : window, look.boardFont, look.boardColor);
}
