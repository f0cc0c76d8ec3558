#pragma once

#include "core/nomination/TicketList.h"
#include "core/settings/BoardFont.h"

#include <QColor>
#include <QObject>

class BoardWindow;
class ClassRecord;
class Dialogs;
class PageView;
class QScreen;
class QWidget;

// How the board looks; the settings file keeps it between runs, F3 changes it.
struct BoardLook
{
    BoardFont boardFont = BoardFont::defaults();
    QColor boardColor = Qt::white;
    QString screenName; // the screen the board covers; empty or gone: the primary one
};

// F10: on a roster page the draw from the grid and the board that shows it, on the text page
// the board that shows the texts. The draw reads the roster grid as it stands (totals follow
// every change of a row), not the workbook; a released title's plain grid is copied back first.
// Students absent today get no tickets. Every number the board shows is recorded as a call,
// and the board can take its last call back.
class NominationCommand : public QObject
{
    Q_OBJECT

public:
    NominationCommand(PageView& pages, BoardLook& look, ClassRecord& record, Dialogs& dialogs,
                      QWidget* window);

    void start();
    // The screen of that name, or the primary screen when there is none of that name (a
    // projector unplugged since).
    static QScreen* boardScreen(const QString& name);
    // The font and colour dialog, over the board while it runs, else over the window.
    void chooseFontAndColour();

    // Nobody is called twice before everyone present has been called once; the round lives
    // in the record, so it goes on across boards and restarts.
    void setRoundsWithoutRepeats(bool on) { rounds = on; }

    // The ticket list of the last draw on a roster page.
    const Nomination::TicketList& tickets() const { return ticketList; }

private:
    void prepare(BoardWindow& board);

    PageView& pages;
    BoardLook& look;
    ClassRecord& record;
    Dialogs& dialogs;
    QWidget* window;
    Nomination::TicketList ticketList;
    bool rounds = false;
};
