#pragma once

#include "core/editing/CellChanges.h"
#include "core/workbook/Workbook.h"

#include <QPoint>
#include <QWidget>

class Dialogs;
class StringGrid;
class TabStrip;

// The page shown: the tab strip with one tab per page (tab 0 the text page, tab p+1 roster page
// p) and below it the roster grid, where the teacher edits. The page lives twice, in the grid
// and in the workbook; the view copies the grid into the workbook before every tab change and
// whenever the document is about to be read (storePage), and fills the grid from the workbook
// after every tab change and whenever the workbook was replaced (showPage).
class PageView : public QWidget
{
    Q_OBJECT

public:
    PageView(Workbook& workbook, Dialogs& dialogs, QWidget* parent = nullptr);

    // The roster grid, which the rest of the program reads.
    StringGrid& grid() { return *rosterGrid; }
    const StringGrid& grid() const { return *rosterGrid; }
    // The grid on screen: the plain grid while a roster page is shown with its title released.
    StringGrid& visibleGrid();
    TabStrip& tabs() { return *tabStrip; }
    const TabStrip& tabs() const { return *tabStrip; }

    // The roster page shown, -1 for the text page.
    int currentPage() const { return shownPage; }
    bool showsRosterPage() const { return shownPage >= 0; }

    // Tab 0 "テキスト" and one tab per page name; the text tab ends up selected (nothing is shown
    // anew until showPage()).
    void rebuildTabs();
    // Selects tab page + 1, or the text tab when there is no such tab, and shows it.
    void showPage(int page);
    // Copies the page shown into the workbook. A cell that does not convert is told in the
    // standard error box, naming the page, row and column, and becomes the current cell (the
    // title released for a number or a name); false is returned, and the part of the page
    // before it is stored.
    bool storePage();

    // Title fixing. Released, the plain grid stands in for the roster grid on roster pages: every
    // cell can be edited there, titles, numbers and names included, and blocks selected. The
    // plain grid holds the newer text then; storePage() and leaving the page copy it back.
    bool titleReleased() const { return released; }
    void toggleTitle();
    // Copies every cell within the roster grid's bounds: towards the roster grid (true) or from
    // it into the plain grid (false).
    void copyBetweenGrids(bool towardsRosterGrid);
    // While released on a roster page, the plain grid's text goes back into the roster grid, so
    // that readers of the roster grid see it; otherwise nothing happens. The workbook is not
    // touched.
    void copyBackReleasedTitle();
    // The page shown as it stands on screen (in the plain grid while the title is released):
    // its headings, and its student rows 1 to 50, every cell.
    PageHeaders shownHeadings() const;
    QList<QStringList> shownRows() const;
    // Replaces the student rows on screen with these (rows 1 to 50, every cell but the total,
    // which follows); an open editor is closed first.
    void replaceStudentRows(const QList<QStringList>& rows);

    // Every cell of the grid on screen, row by row, as the teacher sees it.
    QList<QStringList> shownCells() const;
    // Puts cells back on the page shown, totals as they were, an open editor closed first:
    // `restore` is handed what writes one cell; a cell beyond the grid on screen is left alone.
    void restoreShownCells(const std::function<void(const CellChanges::CellWriter&)>& restore);
    // Closes the editor of the grid on screen, keeping what was typed.
    void finishTyping();

    // The plain grid, once the title has been released for the first time.
    StringGrid* plainGrid() { return plain; }

    // The client width that shows every column of the grid without a horizontal scroll bar.
    int fittedWidth() const;

    // The transfers, the totals and the grid's and tab strip's handlers.
    void copyGridToWorkbook();
    void copyWorkbookToGrid();
    float storedTotal(int row) const;
    QString recalculateRow(int gridRow);
    void rosterCellSelecting(int col, int row, bool& canSelect);
    void rosterGridEntered();
    void tabChanging(bool& allowChange);
    void tabChanged();

signals:
    // A roster page (true) or the text page (false) is now shown.
    void pageKindShown(bool rosterPage);
    // The title was released (true) or fixed again (false).
    void titleReleasedChanged(bool released);
    // The teacher began typing in a cell of the page shown, and stopped: the editor closed.
    void typingStarted();
    void typingFinished();
    // A page is shown, its cells filled in: after every tab change and showPage().
    void pageShown();

private:
    // When a row's total is worked out again, whether its values and weights are tidied too.
    enum class Tidying { Always, UnlessEditing };

    void addTabKeys();
    QString placeOfCell(QPoint cell) const;
    void showCell(QPoint cell);
    void followTotals(StringGrid& grid);
    void followTyping(const StringGrid& grid);
    void cellsChanged(StringGrid& grid, int firstRow, int lastRow);
    void refreshTotal(StringGrid& grid, int row, Tidying tidying);
    void showTextPageLayout();
    void showRosterPageLayout();
    void createPlainGrid();
    void showPlainGrid(bool shown);
    void plainGridKeyDown(int key);
    void plainGridMouseDown();

    Workbook& workbook;
    Dialogs& dialogs;
    TabStrip* tabStrip;
    StringGrid* rosterGrid;
    StringGrid* plain = nullptr; // made when the title is first released
    bool released = false;
    int shownPage = -1;
    int rowSelectedLast = 0; // the grid row selected last; 0 means none to recalculate
    // Where the last transfer into the workbook stopped at a cell that did not convert.
    QPoint transferFailedAt{-1, -1};
    // The grids are being filled from the workbook or from each other: no cell is the
    // teacher's change.
    bool fillingGrids = false;
    bool recalculating = false; // totals being written, which changes cells too
};
