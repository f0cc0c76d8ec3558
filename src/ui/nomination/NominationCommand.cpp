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
    const auto cells = [&grid](int col, int row) {
        return grid.cell(col, row);
    };
    BoardWindow board(dialogs, ticketList, cells, look.boardFont, look.boardColor, window);
    board.coverScreen(boardScreen(look.screenName));
    board.setFontColorCommand([this] { chooseFontAndColour(); });
    board.textColumn = TextColumn;
    board.textRow = grid.row();
    board.shownText.clear();

    if (!pages.showsRosterPage()) {
        board.shownText = grid.cell(TextColumn, board.textRow);
        board.mode = BoardWindow::BoardMode::Text;
        dialogs.runBoard(board);
        return;
    }
    board.mode = BoardWindow::BoardMode::Numbers;
    // Absent students' totals read as empty; with nobody absent these are the grid's cells.
    record.followToday();
    const Nomination::GridCells drawCells = record.drawCells();
    Record::Draw draw;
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

    // Recorded before the board opens, so that a record that cannot be used, or a file set
    // aside, is told now rather than over the class's board. A passing fault waits: the
    // board's calls wait in memory with it, and the teacher hears of both once it has closed.
    Record::RecordDatabase& database = record.database();
    const bool drawWritten = database.beginDraw(draw);
    const Record::Fault& fault = database.lastFault();
    const bool tellNow = fault.isLasting() || fault.kind == Record::Fault::Kind::SetAside;
    if (!drawWritten && tellNow)
        record.tellLastFault();
    record.holdMessages();
    if (!drawWritten && !tellNow)
        record.tellLastFault();
    // Who was called this round comes from the record; without one, the round lasts the board.
    QSet<qint32> calledThisRound;
    QList<Nomination::NumberTickets> ticketsOfEach =
        rounds ? Nomination::ticketsPerNumber(ticketList) : QList<Nomination::NumberTickets>();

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
    board.setDrawnHandler([&](qint32 number) {
        lastNumber = number;
        lastCall = database.recordCall(draw, Record::studentDrawn(draw.shares, number));
        record.tellLastFault();
        if (dealAgain)
            dealForToday();
    });
    if (rounds) {
        const QList<qint32> called = database.calledThisRound(draw.page);
        record.tellLastFault();
        calledThisRound = QSet<qint32>(called.cbegin(), called.cend());
        // A round with nobody called yet begins now: calls made before the option was chosen
        // do not count.
        if (called.isEmpty() && !database.startRound(draw.page))
            record.tellLastFault();
        board.setRoundDraw([&] {
            const Nomination::RoundPick pick =
                Nomination::drawInRound(ticketsOfEach, calledThisRound);
            if (pick.newRound && !database.startRound(draw.page))
                record.tellLastFault();
            return pick;
        });
    }
    board.setTakeBackCommand([&] {
        if (lastCall != 0 && !database.removeCall(lastCall))
            record.tellLastFault();
        lastCall = 0;
        calledThisRound.remove(lastNumber); // called no more: back in the round
    });
    dialogs.runBoard(board);
    record.releaseMessages();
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
