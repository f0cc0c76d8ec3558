#include "ui/nomination/NominationCommand.h"

#include "core/system/AppError.h"
#include "ui/nomination/BoardWindow.h"
#include "ui/settings/BoardAppearanceDialog.h"
#include "ui/shell/Dialogs.h"
#include "ui/widgets/Beep.h"
#include "ui/widgets/StringGrid.h"
#include "ui/workbook/PageView.h"

#include <QApplication>
#include <QScreen>

#include <algorithm>

NominationCommand::NominationCommand(PageView& pages, BoardLook& look, Dialogs& dialogs,
                                     QWidget* window)
    : QObject(window), pages(pages), look(look), dialogs(dialogs), window(window)
{}

void NominationCommand::start()
{
    // The draw reads the roster grid: what was typed in the plain grid goes there first.
    pages.copyBackReleasedTitle();
    const StringGrid& grid = pages.grid();
    const auto cells = [&grid](int col, int row) {
        return grid.cell(col, row);
    };
    BoardWindow board(ticketList, cells, look.boardFont, look.boardColor, window);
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
    try {
        if (Nomination::buildTickets(cells, ticketList) ==
            Nomination::BuildOutcome::NothingToDraw) {
            Beep::play();
            dialogs.message(Nomination::nothingToDrawMessage);
            return;
        }
    } catch (const AppError& error) {
        dialogs.error(error.message());
        return;
    }
    dialogs.runBoard(board);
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
    runBoardAppearanceDialog(modal ? modal : window, look.boardFont, look.boardColor);
}
