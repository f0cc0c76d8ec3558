#pragma once

// What the grid's suites share: a grid in a window that takes keys, a log of the select-cell
// handler's questions, and the small grids the cases start from.

#include "core/system/AppError.h"
#include "core/workbook/RosterTableModel.h"
#include "testsupport.h"
#include "ui/widgets/StringGrid.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using GridAction = std::function<void(StringGrid&)>;
Q_DECLARE_METATYPE(GridAction)

// The grid in a window beside another control that can take the focus, shown and active so
// that keys go where the focus is.
class Host
{
public:
    Host()
    {
        auto* layout = new QVBoxLayout(&window);
        other = new QLineEdit(&window);
        grid = new StringGrid(&window);
        layout->addWidget(other);
        layout->addWidget(grid);
        window.resize(520, 420);
    }

    [[nodiscard]] bool show()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        grid->setFocus();
        return grid->hasFocus();
    }

    QWidget window;
    QLineEdit* other;
    StringGrid* grid;
};

// Records every select-cell query; refuses those the test names.
class SelectCellLog
{
public:
    explicit SelectCellLog(StringGrid& grid)
    {
        grid.setSelectCellHandler([this](int col, int row, bool& canSelect) {
            asked.append(QPoint(col, row));
            if (refuse && refuse(QPoint(col, row)))
                canSelect = false;
        });
    }

    QList<QPoint> asked;
    std::function<bool(QPoint)> refuse;
};

inline QPoint currentCell(const StringGrid& grid)
{
    return {grid.col(), grid.row()};
}

inline QPoint centreOf(const StringGrid& grid, int col, int row)
{
    return grid.visualRect(grid.model()->index(row, col)).center();
}

inline void clickCell(StringGrid& grid, int col, int row, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, centreOf(grid, col, row));
}

inline void dragCells(StringGrid& grid, QPoint from, QPoint to)
{
    const QPoint start = centreOf(grid, from.x(), from.y());
    const QPoint end = centreOf(grid, to.x(), to.y());
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, end, grid.viewport()->mapToGlobal(end), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &move);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, end);
}

// Keys go to whatever has the focus, as from the keyboard.
inline void press(int key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
}

inline void type(const QString& text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

inline QLineEdit* editorOf(const StringGrid& grid)
{
    return grid.findChild<QLineEdit*>();
}

inline QString displayed(const StringGrid& grid, int col, int row)
{
    return grid.model()->index(row, col).data(Qt::DisplayRole).toString();
}

inline QString errorOf(const GridAction& action, StringGrid& grid)
{
    try {
        action(grid);
    } catch (const AppError& error) {
        return error.message();
    }
    return QStringLiteral("no error");
}

// 6 columns and 8 rows, the first of each fixed, editing and Tab on: a small roster grid.
inline void makeSmallRoster(StringGrid& grid)
{
    grid.setColCount(6);
    grid.setRowCount(8);
    grid.setFixedCols(1);
    grid.setFixedRows(1);
    grid.setEditingEnabled(true);
    grid.setTabKeyNavigation(true);
}

// A plain grid for blocks: no fixed cells, range selection on.
inline void makePlainGrid(StringGrid& grid)
{
    grid.setColCount(7);
    grid.setRowCount(9);
    grid.setFixedCols(0);
    grid.setFixedRows(0);
    grid.setRangeSelect(true);
    grid.setDrawFocusSelected(true);
    grid.setTabKeyNavigation(true);
}

// A model of another's as the grid may be given one: 4 columns and 6 rows of "c/r" texts.
inline void fillModel(QStandardItemModel& model)
{
    model.setColumnCount(4);
    model.setRowCount(6);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 6; ++r)
            model.setItem(r, c, new QStandardItem(QStringLiteral("%1/%2").arg(c).arg(r)));
}

inline void showModel(StringGrid& grid, QStandardItemModel& model)
{
    grid.setModel(&model);
    grid.setFixedCols(1);
    grid.setFixedRows(1);
    grid.setEditingEnabled(true);
}
