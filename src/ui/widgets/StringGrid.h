#pragma once

#include <QPoint>
#include <QTableView>

#include <functional>
#include <memory>
#include <vector>

class StringGridEditor;
class StringGridModel;
class StringGridPresentation;

// A grid of text cells, as a view over a table model. Cells are addressed column first, then
// row: cell(col, row).
//
// Model. Without one of its own, the grid keeps its texts in a StringGridModel of its own. Any
// other table model can be shown with setModel(): the grid reads a cell's text by its edit
// role (the display role where there is none) and shows the display role, writes what is typed
// with setData(), opens the editor only on a cell the model flags as editable, and follows the
// model's changes, new and removed rows and columns included. The row and column counts are the
// model's; what the grid adds - fixed cells, alignments, numbering, sizes, greyed rows - stays
// with the grid whatever it shows. model() is the cells as the grid presents them, over
// cellModel().
//
// Geometry. colWidth() and rowHeight() are the cells' own sizes; grid lines of gridLineWidth()
// pixels run before the first column and after every column, above the first row and below
// every row. C columns therefore take sum(colWidth) + gridLineWidth() x (C + 1) pixels. The
// widget's width is that cell area plus frameWidth() on each side (together contentWidth()),
// plus the vertical scroll bar while the rows do not fit the height. The base class's
// section-based setColumnWidth(), rowHeight() and setRowHeight() do not apply: the ones here
// hide them and work in cell sizes.
//
// Fixed cells. The first fixedRows() rows and fixedCols() columns are titles: shaded in the
// palette's button colour, their texts centred, kept in view while the other cells scroll,
// and never current, selected or edited. With setAutoNumbering(true) an empty fixed cell of the
// fixed columns below the title rows shows the running number 1, 2, 3 ... (only shown; the
// cell stays empty).
//
// Current cell. Exactly one non-fixed cell is current; it carries a focus rectangle while the
// grid has the focus. Arrow keys move by one cell, Page Up/Down by a page, Home/End to the
// row's first or last cell (with Ctrl to the grid's), Enter down one row. Before every move of
// the current cell - by mouse, by key, by setCol(), setRow() or setSelection() - the
// select-cell handler is asked and may refuse; then the current cell stays where it was. A
// "move" to where it already is asks nothing. Moves that only follow a change of the table's
// shape (fewer rows, other fixed counts) do not ask either. The item view's selection model
// follows the current cell and the selection; move them through this class only.
//
// Selection. A rectangle between the current cell and the anchor cell. Without range
// selection the anchor always is the current cell. With it, a mouse drag leaves the current
// cell where the press was and moves the anchor with the mouse (only while editing is off;
// Shift+click does the same), and Shift with an arrow key moves the current cell and leaves
// the anchor.
//
// Editing (while editingEnabled()): typing a character opens an in-place editor that starts
// with that character; F2 or a double-click opens it with the cell's text and the caret at the
// end; an input-method composition starting in the cell opens it as typing does. What is typed
// goes into the cell at once, and a cell changed while its editor is open shows in the editor.
// Esc puts back the text the cell had when the editor opened. The editor closes when the
// current cell moves or the focus goes to another control of the window, unless
// alwaysShowEditor(), which keeps it open on the current cell (Left and Right then leave the
// text at its ends). Shortcuts of the window still reach their actions while the editor has
// the focus.
//
// A failure of the program's checks (AppError) in a handler that a key or the mouse ran is
// shown in the standard error box and ends that handling; setCol() and the like leave it to
// their caller.
class StringGrid : public QTableView
{
    Q_OBJECT

public:
    using SelectCellHandler = std::function<void(int col, int row, bool& canSelect)>;

    // A 5 x 5 grid with one fixed row and column; no range selection, no editing.
    explicit StringGrid(QWidget* parent = nullptr);
    ~StringGrid() override;

    // Both throw AppError::rangeCheck() for a cell outside the grid.
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);

    // Shows the given table model, not owned, in place of the grid's own (nullptr: its own
    // again); the first non-fixed cell becomes current. A model destroyed while shown gives way
    // to the grid's own.
    void setModel(QAbstractItemModel* model) override;
    QAbstractItemModel* cellModel() const;

    // Growing adds empty cells, shrinking drops those beyond, through the model's insertRows(),
    // removeRows() and the like (a model that takes none keeps its shape); the grid's own model
    // always keeps at least one row and one column. At least one row and column is not fixed
    // (fewer rows or columns reduce the fixed ones).
    int colCount() const;
    void setColCount(int count);
    int rowCount() const;
    void setRowCount(int count);

    // Must be less than the column or row count, or AppError::rangeCheck() is thrown. A change
    // makes the first non-fixed cell current and scrolls to the top left.
    int fixedCols() const;
    void setFixedCols(int count);
    int fixedRows() const;
    void setFixedRows(int count);

    // Sizes in pixels, without grid lines. New columns are 64 pixels wide, new rows 20 high.
    int colWidth(int col) const;
    void setColWidth(int col, int width);
    int rowHeight(int row) const;
    void setRowHeight(int row, int height);
    int defaultRowHeight() const { return defaultCellHeight; }
    int gridLineWidth() const { return lineWidth; }
    // The frame and the cell area: 2 x frame + gridLineWidth() x (C + 1) + sum(colWidth).
    int contentWidth() const;
    // The shade of the fixed cells.
    QColor fixedColor() const;

    // The current cell. setCol() and setRow() move it (asking the select-cell handler, unless
    // it is already there); a fixed or missing column or row throws AppError::rangeCheck().
    int col() const { return current.x(); }
    int row() const { return current.y(); }
    void setCol(int col);
    void setRow(int row);

    // The selected cells as QRect(QPoint(left, top), QPoint(right, bottom)).
    QRect selection() const;
    // Anchors the selection at the top left and makes the bottom right cell current (asking the
    // handler; a refusal changes nothing). Without range selection only that cell is selected.
    // A corner outside the grid or on a fixed cell throws AppError::rangeCheck().
    void setSelection(const QRect& cells);

    void setSelectCellHandler(SelectCellHandler handler);

    bool rangeSelect() const { return rangeSelectOn; }
    void setRangeSelect(bool on);
    bool editingEnabled() const { return editingOn; }
    void setEditingEnabled(bool on); // off closes an open editor
    bool alwaysShowEditor() const { return alwaysShowEditorOn; }
    void setAlwaysShowEditor(bool on); // on opens the editor at once while editing is enabled
    // Whether the current cell is also drawn in the selection colour while the grid has the focus.
    void setDrawFocusSelected(bool on);
    // Tab and Shift+Tab move to the next and previous cell with setTabKeyNavigation(true),
    // wrapping to the first non-fixed cell of the next row.

    // Per-column settings of the non-fixed cells. Default: left-aligned, input method on.
    Qt::Alignment columnAlignment(int col) const;
    void setColumnAlignment(int col, Qt::Alignment alignment);
    bool columnInputMethod(int col) const;
    // true leaves the input method on (names, texts); false asks for Latin digits.
    void setColumnInputMethod(int col, bool japaneseInput);

    bool autoNumbering() const;
    void setAutoNumbering(bool on);

    // Rows drawn greyed out, their texts in the palette's disabled colours and the text of
    // strikeColumn() struck through: rows that take no part for now. Only drawn; the cells
    // stay as they are.
    const QList<int>& greyedRows() const { return greyed; }
    void setGreyedRows(const QList<int>& rows);
    int strikeColumn() const { return struckColumn; }
    void setStrikeColumn(int col); // -1 strikes nothing

    bool isEditing() const { return editedCell.x() >= 0; }
    // Closes the editor; its text is already in the cell.
    void closeEditor();

    // QAbstractItemView API that works on this grid's geometry.
    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    // The input focus came to the grid from another control of its window.
    void entered();
    // A key went down in the grid or its editor, before the grid handles it; Shift or Ctrl alone
    // too, but not a key that ran a window shortcut. A composition of the input method starting
    // in the grid counts as a key press of Qt::Key_unknown.
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    // A mouse button went down on the grid (a double-click's second press too), after the grid
    // has handled it. The position is in the viewport's coordinates.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& position);
    // The in-place editor opened on a cell, before the cell takes anything typed; and it closed
    // again, with what was typed in the cell (or the text it had, after Esc).
    void editingStarted();
    void editingFinished();

protected:
    using QTableView::closeEditor;
    using QTableView::setSelection;

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    // StringGridEditor::Host for the in-place editor: hands its keys to handleKey() and tells it
    // whether Tab moves between cells.
    class EditorHost;

    enum class EditorStart { ReplaceText, CaretAtEnd, SelectAll };

    static constexpr int lineWidth = 1;
    static constexpr int defaultCellWidth = 64;
    static constexpr int defaultCellHeight = 20;

    // StringGrid.cpp: range checks of a column or row index; writing a cell through the model;
    // keeping the sizes and the current cell in step with the model's shape.
    void checkCol(int col) const;
    void checkRow(int row) const;
    void writeCell(QPoint cell, const QString& text);
    void resizeModel(int cols, int rows);
    void followModel();
    void rowsArrived(int first, int last);
    void rowsLeft(int first, int last);
    void columnsArrived(int first, int last);
    void columnsLeft(int first, int last);
    void shapeChanged();
    void modelReplaced();

    // StringGridGeometry.cpp, in the viewport's coordinates unless said otherwise.
    int colLeft(int col) const; // of the unscrolled cell area
    int rowTop(int row) const;
    int pinnedWidth() const { return colLeft(fixedCols()); }
    int pinnedHeight() const { return rowTop(fixedRows()); }
    QRect cellRect(QPoint cell) const;
    QRect scrollingArea() const;
    QPoint cellAt(QPoint position) const;
    QPoint nearestCellForDrag(QPoint position) const;
    int pageRows() const;
    void scrollToCell(QPoint cell);
    void syncSections();
    void relayout();

    // StringGridSelection.cpp.
    bool isSelectable(QPoint cell) const;
    QPoint clampedToSelectable(QPoint cell) const;
    void checkSelectable(QPoint cell) const;
    bool askSelectCell(QPoint cell);
    bool moveCurrent(QPoint to, bool moveAnchor);
    bool moveBy(int cols, int rows, bool extend);
    bool tabTo(bool forward);
    void setAnchor(QPoint cell);
    void afterSelectionMoved();
    void resetCurrentToTopLeft();
    void clampCurrentToTable();

    // StringGridInput.cpp.
    // A key pressed in the grid or its editor: announced, then handled.
    void handleKey(QKeyEvent* event);
    void dispatchKey(QKeyEvent* event);
    void gridKey(QKeyEvent* event);
    void editorKey(QKeyEvent* event);
    bool leavesEditor(const QKeyEvent* event) const;
    bool hasFocusInside() const;
    void trackFocus(QWidget* now);
    // Runs an input handler; a failure of the program's own checks is shown in the standard
    // error box and ends the handling, as for any command.
    void reportingErrors(const std::function<void()>& handling);

    // StringGridEditing.cpp.
    bool openEditor(EditorStart start, const QString& typed = {});
    bool isEditable(QPoint cell) const;
    void cancelEditing();
    void createEditor();
    void placeEditor();
    void configureEditorForColumn();
    void editorTextChanged(const QString& text);
    void cellsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void updateInputMethod();

    // StringGridPainting.cpp.
    void paintCell(QPainter& painter, QPoint cell, const QRect& rect) const;
    void paintBand(QPainter& painter, const QRect& area, const QRect& dirty, int firstCol,
                   int lastCol, int firstRow, int lastRow) const;

    StringGridModel* ownCells;
    StringGridPresentation* cells;
    QMetaObject::Connection modelLoss;
    std::unique_ptr<EditorHost> editorHost;
    StringGridEditor* editor; // none until the first edit
    std::vector<int> widths;
    std::vector<int> heights;
    // rowTop() of every row and of the end, worked out again after any height or row count
    // changes: a grid of many rows asks for it on every cell change.
    mutable std::vector<int> rowTops;
    std::vector<bool> japaneseInput;
    QList<int> greyed;
    int struckColumn = -1;

    QPoint current; // QPoint(col, row), as every cell position here
    QPoint anchor;
    QPoint editedCell{-1, -1};
    QString textBeforeEditing;
    SelectCellHandler selectCellHandler;
    QMetaObject::Connection focusTracking;

    bool rangeSelectOn = false;
    bool editingOn = false;
    bool alwaysShowEditorOn = false;
    bool drawFocusSelectedOn = false;
    bool selectingWithMouse = false;
    // The editor shows a composition while the grid keeps the focus.
    bool compositionPending = false;
    bool focusWasInside = false;
    bool updatingEditor = false;
};
