// F10: the draw from the page shown, and the board that shows it.
#include "workbook/main.h"

#include "nomination/board.h"
#include "platform/AppError.h"
#include "platform/MessageBoxes.h"
#include "platform/StringGrid.h"
#include "settings/FontColor.h"

#include <QApplication>

// The draw reads the roster grid as it stands, not the workbook: a total not yet recalculated
// counts as shown.
void TfMain::start1Execute()
{
    const auto cells = [this](int col, int row) {
        return MOStringGrid1->cell(col, row);
    };
    TfBoard board(Tickets, cells, BoardFont, BoardColor, this);
    board.setFontColorCommand([this] { fontcolorExecute(); });
    board.TextCol = 1;
    board.TextRow = MOStringGrid1->row();
    board.ShownText.clear();

    if (CurrentPage == -1) {
        board.ShownText = MOStringGrid1->cell(1, board.TextRow);
        board.Mode = TfBoard::BoardMode::Text;
        runBoard(board);
        return;
    }
    board.Mode = TfBoard::BoardMode::Tickets;
    try {
        if (!Nomination::BuildTickets(cells, Tickets, this))
            return;
    } catch (const AppError& error) {
        MessageBoxes::showError(this, error.message());
        return;
    }
    runBoard(board);
}

void TfMain::fontcolorExecute()
{
    QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
    runFontColorDialog(parent, BoardFont, BoardColor);
}
