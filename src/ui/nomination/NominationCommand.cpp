#include "ui/nomination/NominationCommand.h"

#include "ui/nomination/BoardWindow.h"
#include "core/system/AppError.h"
#include "ui/widgets/Beep.h"
#include "ui/widgets/StringGrid.h"
#include "ui/settings/BoardAppearanceDialog.h"
#include "ui/shell/Dialogs.h"
#include "ui/workbook/PageView.h"

#include <QApplication>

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
    TfBoard board(Tickets, cells, look.BoardFont, look.BoardColor, window);
    board.setFontColorCommand([this] { chooseFontAndColour(); });
    board.TextCol = TextColumn;
    board.TextRow = grid.row();
    board.ShownText.clear();

    if (!pages.showsRosterPage()) {
        board.ShownText = grid.cell(TextColumn, board.TextRow);
        board.Mode = TfBoard::BoardMode::Text;
        dialogs.runBoard(board);
        return;
    }
    board.Mode = TfBoard::BoardMode::Tickets;
    try {
        if (Nomination::BuildTickets(cells, Tickets) == Nomination::BuildOutcome::NothingToDraw) {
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

void NominationCommand::chooseFontAndColour()
{
    QWidget* modal = QApplication::activeModalWidget();
    runFontColorDialog(modal ? modal : window, look.BoardFont, look.BoardColor);
}
