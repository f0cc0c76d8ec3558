#pragma once

#include <QObject>

class Dialogs;
class EditHistory;
class PageView;
class QAction;

// The main window's part that edits the page shown: taking steps back and doing them again, the
// clipboard, fixing and releasing the title, and automatic numbering, each on the grid that is
// on screen and each a step that can be taken back.
class EditingCommands : public QObject
{
    Q_OBJECT

public:
    EditingCommands(PageView& pages, EditHistory& edits, Dialogs& dialogs,
                    QObject* parent = nullptr);

    // The undo and redo commands follow the steps: enabled while there is one, named in their
    // hints.
    void followSteps(QAction& undoCommand, QAction& redoCommand);

    void undo();
    void redo();
    void cutCells();
    void copyCells();
    void pasteCells();
    void deleteCells();
    void toggleTitleFixing();
    void fillNumbers();
    // Writes the runs of numbers down column 0 of the grid on screen, rows 1 to 50.
    void writeNumbers(int firstStart, int firstEnd, int secondStart, int secondEnd,
                      bool continuous);

    // Whether the numbering dialog offers its runs as one continuous count; kept in the settings.
    bool continuousNumbering() const { return numberingContinuous; }
    void setContinuousNumbering(bool continuous) { numberingContinuous = continuous; }

private:
    PageView& pages;
    EditHistory& edits;
    Dialogs& dialogs;
    bool numberingContinuous = false;
};
