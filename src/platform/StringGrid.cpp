#include "platform/StringGrid.h"

#include "platform/AppError.h"
#include "platform/MessageBoxes.h"
#include "platform/StringGridEditor.h"
#include "platform/StringGridModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace {

constexpr int textMargin = 2;

bool isTypedText(const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && text.front().isPrint();
}

} // namespace

class StringGrid::EditorHost final : public StringGridEditor::Host
{
public:
    explicit EditorHost(StringGrid& grid) : grid(grid) {}

    bool tabMovesBetweenCells() const override { return grid.tabKeyNavigation(); }
    void editorKeyPressed(QKeyEvent* event) override { grid.handleKey(event); }

private:
    StringGrid& grid;
};

StringGrid::StringGrid(QWidget* parent)
    : QTableView(parent), cells(new StringGridModel(this)),
      editorHost(std::make_unique<EditorHost>(*this)), editor(nullptr),
      widths(static_cast<std::size_t>(cells->columnCount()), defaultCellWidth),
      heights(static_cast<std::size_t>(cells->rowCount()), defaultCellHeight),
      japaneseInput(static_cast<std::size_t>(cells->columnCount()), true)
{
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->hide();
        header->setMinimumSectionSize(0);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    setEditTriggers(NoEditTriggers);
    setAutoScroll(false);
    setSelectionMode(SingleSelection);
    setWordWrap(false);
    setModel(cells);

    editor = new StringGridEditor(*editorHost, viewport());
    connect(editor, &QLineEdit::textChanged, this, &StringGrid::editorTextChanged);
    connect(cells, &QAbstractItemModel::dataChanged, this, &StringGrid::cellsChanged);
    focusTracking = connect(qApp, &QApplication::focusChanged, this,
                            [this](QWidget*, QWidget* now) { trackFocus(now); });

    setColCount(5);
    setRowCount(5);
    setFixedCols(1);
    setFixedRows(1);
}

StringGrid::~StringGrid()
{
    // Deleting the children may move the focus; this object is no longer there to hear it.
    disconnect(focusTracking);
}

QString StringGrid::cell(int col, int row) const
{
    return cells->cell(col, row);
}

void StringGrid::setCell(int col, int row, const QString& text)
{
    cells->setCell(col, row, text);
}

int StringGrid::colCount() const
{
    return cells->columnCount();
}

void StringGrid::setColCount(int count)
{
    count = qMax(count, 1);
    if (count == colCount())
        return;
    cells->resize(count, rowCount());
    widths.resize(static_cast<std::size_t>(count), defaultCellWidth);
    japaneseInput.resize(static_cast<std::size_t>(count), true);
    clampCurrentToTable();
    relayout();
}

int StringGrid::rowCount() const
{
    return cells->rowCount();
}

void StringGrid::setRowCount(int count)
{
    count = qMax(count, 1);
    if (count == rowCount())
        return;
    cells->resize(colCount(), count);
    heights.resize(static_cast<std::size_t>(count), defaultCellHeight);
    clampCurrentToTable();
    relayout();
}

int StringGrid::fixedCols() const
{
    return cells->fixedCols();
}

void StringGrid::setFixedCols(int count)
{
    if (count == fixedCols())
        return;
    cells->setFixed(count, fixedRows());
    resetCurrentToTopLeft();
    relayout();
}

int StringGrid::fixedRows() const
{
    return cells->fixedRows();
}

void StringGrid::setFixedRows(int count)
{
    if (count == fixedRows())
        return;
    cells->setFixed(fixedCols(), count);
    resetCurrentToTopLeft();
    relayout();
}

QColor StringGrid::fixedColor() const
{
    return palette().color(QPalette::Button);
}

void StringGrid::setRangeSelect(bool on)
{
    rangeSelectOn = on;
    setSelectionMode(on ? ContiguousSelection : SingleSelection);
    if (!on)
        anchor = current;
    afterSelectionMoved();
}

void StringGrid::setEditingEnabled(bool on)
{
    editingOn = on;
    if (!on)
        closeEditor();
    else if (alwaysShowEditorOn)
        openEditor(EditorStart::SelectAll);
}

void StringGrid::setAlwaysShowEditor(bool on)
{
    alwaysShowEditorOn = on;
    if (on)
        openEditor(EditorStart::SelectAll);
}

void StringGrid::setDrawFocusSelected(bool on)
{
    drawFocusSelectedOn = on;
    viewport()->update();
}

Qt::Alignment StringGrid::columnAlignment(int col) const
{
    return cells->columnAlignment(col);
}

void StringGrid::setColumnAlignment(int col, Qt::Alignment alignment)
{
    cells->setColumnAlignment(col, alignment);
    if (isEditing() && editedCell.x() == col)
        configureEditorForColumn();
}

bool StringGrid::columnInputMethod(int col) const
{
    checkCol(col);
    return japaneseInput[static_cast<std::size_t>(col)];
}

void StringGrid::setColumnInputMethod(int col, bool japanese)
{
    checkCol(col);
    japaneseInput[static_cast<std::size_t>(col)] = japanese;
    if (col == current.x())
        updateInputMethod();
    if (isEditing() && editedCell.x() == col)
        configureEditorForColumn();
}

bool StringGrid::fixAutoNum() const
{
    return cells->fixAutoNum();
}

void StringGrid::setFixAutoNum(bool on)
{
    cells->setFixAutoNum(on);
}

QVariant StringGrid::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (compositionPending && isEditing()) {
        // The composition is shown in the editor, so that is where the input method looks.
        const QVariant answer = editor->inputMethodQuery(query);
        const QPoint offset = editor->mapTo(this, QPoint(0, 0));
        if (answer.typeId() == QMetaType::QRect)
            return answer.toRect().translated(offset);
        if (answer.typeId() == QMetaType::QRectF)
            return answer.toRectF().translated(offset);
        return answer;
    }
    if (query == Qt::ImCursorRectangle)
        return cellRect(current).translated(viewport()->mapTo(this, QPoint(0, 0)));
    return QTableView::inputMethodQuery(query);
}

void StringGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect dirty = event->rect();

    // Everything of the table not covered by a cell is grid line.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor lineColor = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const int tableRight = colLeft(colCount()) - horizontalScrollBar()->value();
    const int tableBottom = rowTop(rowCount()) - verticalScrollBar()->value();
    painter.fillRect(QRect(0, 0, tableRight, tableBottom) & dirty, lineColor);

    const int pinnedRight = pinnedWidth();
    const int pinnedBottom = pinnedHeight();
    const int width = viewport()->width();
    const int height = viewport()->height();
    const int lastCol = colCount() - 1;
    const int lastRow = rowCount() - 1;
    paintBand(painter, QRect(0, 0, pinnedRight, pinnedBottom), dirty, 0, fixedCols() - 1, 0,
              fixedRows() - 1);
    paintBand(painter, QRect(pinnedRight, 0, width - pinnedRight, pinnedBottom), dirty, fixedCols(),
              lastCol, 0, fixedRows() - 1);
    paintBand(painter, QRect(0, pinnedBottom, pinnedRight, height - pinnedBottom), dirty, 0,
              fixedCols() - 1, fixedRows(), lastRow);
    paintBand(painter, QRect(pinnedRight, pinnedBottom, width - pinnedRight, height - pinnedBottom),
              dirty, fixedCols(), lastCol, fixedRows(), lastRow);
}

void StringGrid::paintBand(QPainter& painter, const QRect& area, const QRect& dirty, int firstCol,
                           int lastCol, int firstRow, int lastRow) const
{
    const QRect clip = area & dirty;
    if (clip.isEmpty() || firstCol > lastCol || firstRow > lastRow)
        return;
    painter.setClipRect(clip);
    const int scrollX = firstCol >= fixedCols() ? horizontalScrollBar()->value() : 0;
    const int scrollY = firstRow >= fixedRows() ? verticalScrollBar()->value() : 0;
    const int firstTop = rowTop(firstRow) - scrollY;
    int left = colLeft(firstCol) - scrollX;
    for (int c = firstCol; c <= lastCol && left <= clip.right(); ++c) {
        const int width = widths[static_cast<std::size_t>(c)];
        if (left + width >= clip.left()) {
            int top = firstTop;
            for (int r = firstRow; r <= lastRow && top <= clip.bottom(); ++r) {
                const int height = heights[static_cast<std::size_t>(r)];
                if (top + height >= clip.top())
                    paintCell(painter, QPoint(c, r), QRect(left, top, width, height));
                top += height + lineWidth;
            }
        }
        left += width + lineWidth;
    }
}

void StringGrid::paintCell(QPainter& painter, QPoint cell, const QRect& rect) const
{
    const bool fixed = cells->isFixed(cell.x(), cell.y());
    const bool focused = cell == current && hasFocusInside();
    const bool highlighted =
        !fixed && selection().contains(cell) && (!focused || drawFocusSelectedOn);
    const QPalette::ColorRole background = fixed         ? QPalette::Button
                                           : highlighted ? QPalette::Highlight
                                                         : QPalette::Base;
    const QPalette::ColorRole foreground = fixed         ? QPalette::ButtonText
                                           : highlighted ? QPalette::HighlightedText
                                                         : QPalette::Text;
    const QPalette& colors = palette();
    painter.fillRect(rect, colors.color(background));

    const QString text = cells->displayText(cell.x(), cell.y());
    if (!text.isEmpty()) {
        const Qt::Alignment alignment = cells->alignment(cell.x(), cell.y());
        QRect textRect = rect;
        if (alignment & Qt::AlignLeft)
            textRect.setLeft(rect.left() + textMargin);
        else if (alignment & Qt::AlignRight)
            textRect.setRight(rect.right() - textMargin);
        painter.setPen(colors.color(foreground));
        painter.drawText(textRect, static_cast<int>(alignment) | Qt::TextSingleLine, text);
    }

    if (focused) {
        painter.setPen(QPen(colors.color(foreground), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

void StringGrid::checkCol(int col) const
{
    if (col < 0 || col >= colCount())
        throw AppError::rangeCheck();
}

void StringGrid::checkRow(int row) const
{
    if (row < 0 || row >= rowCount())
        throw AppError::rangeCheck();
}

bool StringGrid::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress && tabKeyNavigation()) {
        // Tab moves between cells here instead of moving the focus on.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QTableView::event(event);
}

void StringGrid::keyPressEvent(QKeyEvent* event)
{
    handleKey(event);
}

void StringGrid::handleKey(QKeyEvent* event)
{
    reportingErrors([&] {
        emit keyDown(event->key(), event->modifiers());
        dispatchKey(event);
    });
}

void StringGrid::dispatchKey(QKeyEvent* event)
{
    if (isEditing() && !leavesEditor(event))
        editorKey(event);
    else
        gridKey(event);
}

bool StringGrid::leavesEditor(const QKeyEvent* event) const
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int length = static_cast<int>(editor->text().size());
    const int selectionStart =
        editor->hasSelectedText() ? editor->selectionStart() : editor->cursorPosition();
    const int selectionEnd =
        editor->hasSelectedText() ? editor->selectionEnd() : editor->cursorPosition();
    // With the editor always shown, Left and Right leave the text at its ends (or when all of
    // it is selected) and move to the next cell.
    const bool atStart = selectionStart == 0 && (selectionEnd == 0 || selectionEnd == length);
    const bool atEnd =
        (selectionStart == 0 || selectionEnd == selectionStart) && selectionEnd == length;

    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return tabKeyNavigation();
    case Qt::Key_Left:
    case Qt::Key_Home:
        return alwaysShowEditorOn && (ctrl || atStart);
    case Qt::Key_Right:
    case Qt::Key_End:
        return alwaysShowEditorOn && (ctrl || atEnd);
    default:
        return false;
    }
}

void StringGrid::gridKey(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Up:
        moveBy(0, -1, shift);
        break;
    case Qt::Key_Down:
        moveBy(0, 1, shift);
        break;
    case Qt::Key_Left:
        moveBy(-1, 0, shift);
        break;
    case Qt::Key_Right:
        moveBy(1, 0, shift);
        break;
    case Qt::Key_PageUp:
        moveBy(0, -pageRows(), shift);
        break;
    case Qt::Key_PageDown:
        moveBy(0, pageRows(), shift);
        break;
    case Qt::Key_Home:
        moveBy(fixedCols() - col(), ctrl ? fixedRows() - row() : 0, shift);
        break;
    case Qt::Key_End:
        moveBy(colCount() - 1 - col(), ctrl ? rowCount() - 1 - row() : 0, shift);
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (tabKeyNavigation())
            tabTo(event->key() == Qt::Key_Tab && !shift);
        else
            event->ignore();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Down one row, like a spreadsheet; where that is not possible the edit still ends.
        if (!moveBy(0, 1, false) && !alwaysShowEditorOn)
            closeEditor();
        break;
    case Qt::Key_F2:
        if (isEditing() || !openEditor(EditorStart::CaretAtEnd))
            event->ignore();
        break;
    default:
        if (isEditing() || !isTypedText(event) ||
            !openEditor(EditorStart::ReplaceText, event->text()))
            event->ignore();
        break;
    }
}

void StringGrid::editorKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        cancelEditing();
        break;
    case Qt::Key_F2:
        editor->deselect();
        editor->end(false);
        break;
    default:
        editor->type(event);
        break;
    }
}

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    reportingErrors([&] {
        const QPoint position = event->position().toPoint();
        if (event->button() == Qt::LeftButton) {
            const QPoint cell = cellAt(position);
            if (isSelectable(cell)) {
                // While editing, a press only moves the current cell; a drag selects nothing.
                selectingWithMouse = !editingOn;
                if (event->modifiers() & Qt::ShiftModifier)
                    setAnchor(cell);
                else
                    moveCurrent(cell, true);
            }
        }
        emit mouseDown(event->button(), event->modifiers(), position);
    });
}

void StringGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (!selectingWithMouse || !(event->buttons() & Qt::LeftButton))
        return;
    reportingErrors([&] { setAnchor(nearestCellForDrag(event->position().toPoint())); });
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        selectingWithMouse = false;
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    reportingErrors([&] {
        const QPoint position = event->position().toPoint();
        if (event->button() == Qt::LeftButton && cellAt(position) == current && !isEditing())
            openEditor(EditorStart::CaretAtEnd);
        emit mouseDown(event->button(), event->modifiers(), position);
    });
}

void StringGrid::inputMethodEvent(QInputMethodEvent* event)
{
    reportingErrors([&] {
        const bool committing = !event->commitString().isEmpty();
        const bool composing = !event->preeditString().isEmpty();
        if (isEditing()) {
            QCoreApplication::sendEvent(editor, event);
            if (compositionPending && (committing || !composing)) {
                compositionPending = false;
                if (hasFocus())
                    editor->setFocus();
            }
            return;
        }
        if (!committing && !composing) {
            event->ignore();
            return;
        }
        // The input method took the key itself; the grid still reports a key press, so that
        // key handlers (such as one that switches editing on) see the typing start.
        emit keyDown(Qt::Key_unknown, Qt::NoModifier);
        // Moving the focus now would break the composition: the editor shows it and takes the
        // focus once it is committed.
        compositionPending = composing && !committing;
        if (!openEditor(EditorStart::ReplaceText)) {
            compositionPending = false;
            event->ignore();
            return;
        }
        QCoreApplication::sendEvent(editor, event);
    });
}

bool StringGrid::openEditor(EditorStart start, const QString& typed)
{
    if (!editingOn || !isSelectable(current))
        return false;
    if (editedCell == current)
        return true;
    editedCell = current;
    textBeforeEditing = cells->cell(current.x(), current.y());
    configureEditorForColumn();

    const QString text = start == EditorStart::ReplaceText ? typed : textBeforeEditing;
    updatingEditor = true;
    editor->setText(text);
    updatingEditor = false;
    if (text != textBeforeEditing)
        cells->setCell(current.x(), current.y(), text);
    if (start == EditorStart::SelectAll)
        editor->selectAll();
    else
        editor->end(false);

    placeEditor();
    editor->show();
    if (hasFocusInside() && !compositionPending)
        editor->setFocus();
    viewport()->update();
    return true;
}

void StringGrid::closeEditor()
{
    if (!isEditing())
        return;
    editedCell = QPoint(-1, -1);
    if (compositionPending) {
        compositionPending = false;
        QGuiApplication::inputMethod()->reset();
    }
    // Hand the focus back first, or hiding the editor would pass it to another control.
    if (editor->hasFocus())
        setFocus();
    editor->hide();
    viewport()->update();
}

void StringGrid::cancelEditing()
{
    cells->setCell(editedCell.x(), editedCell.y(), textBeforeEditing);
    if (alwaysShowEditorOn)
        editor->selectAll();
    else
        closeEditor();
}

void StringGrid::placeEditor()
{
    if (!isEditing())
        return;
    const QRect rect = cellRect(editedCell);
    editor->setGeometry(rect);
    // Scrolled partly under the fixed cells, the editor shows only the part beside them.
    const QRect visible = rect & scrollingArea();
    if (visible == rect)
        editor->clearMask();
    else if (visible.isEmpty())
        editor->setMask(QRegion(-1, -1, 1, 1));
    else
        editor->setMask(visible.translated(-rect.topLeft()));
}

void StringGrid::configureEditorForColumn()
{
    const int column = editedCell.x();
    const bool japanese = japaneseInput[static_cast<std::size_t>(column)];
    editor->setAlignment(cells->columnAlignment(column) | Qt::AlignVCenter);
    editor->setAttribute(Qt::WA_InputMethodEnabled, japanese);
    editor->setInputMethodHints(japanese ? Qt::ImhNone : Qt::ImhPreferNumbers | Qt::ImhLatinOnly);
}

void StringGrid::editorTextChanged(const QString& text)
{
    if (!updatingEditor && isEditing())
        cells->setCell(editedCell.x(), editedCell.y(), text);
}

void StringGrid::cellsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    // A cell changed under the open editor (a paste, a delete, a recalculation): the editor
    // shows the new text, or its next keystroke would write the old one back.
    if (!isEditing() || editedCell.x() < topLeft.column() ||
        editedCell.x() > bottomRight.column() || editedCell.y() < topLeft.row() ||
        editedCell.y() > bottomRight.row())
        return;
    const QString text = cells->cell(editedCell.x(), editedCell.y());
    if (editor->text() == text)
        return;
    updatingEditor = true;
    editor->setText(text);
    updatingEditor = false;
}

void StringGrid::updateInputMethod()
{
    const bool japanese = japaneseInput[static_cast<std::size_t>(current.x())];
    setAttribute(Qt::WA_InputMethodEnabled, japanese);
    setInputMethodHints(japanese ? Qt::ImhNone : Qt::ImhPreferNumbers | Qt::ImhLatinOnly);
}

bool StringGrid::hasFocusInside() const
{
    return hasFocus() || editor->hasFocus();
}

void StringGrid::focusInEvent(QFocusEvent* event)
{
    // Skips the item view's own focus handling, which would pick a current cell of its own.
    QAbstractScrollArea::focusInEvent(event);
    if (isEditing() && !compositionPending)
        editor->setFocus();
    viewport()->update();
}

void StringGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void StringGrid::trackFocus(QWidget* now)
{
    // Only moves between the controls of this grid's window count: a message box or another
    // program taking the focus for a while gives it back to where it was.
    if (now == nullptr || now->window() != window())
        return;
    const bool inside = now == this || isAncestorOf(now);
    if (inside != focusWasInside) {
        focusWasInside = inside;
        if (inside)
            reportingErrors([this] { emit entered(); });
        else if (!alwaysShowEditorOn)
            closeEditor();
    }
    viewport()->update();
}

void StringGrid::reportingErrors(const std::function<void()>& handling)
{
    try {
        handling();
    } catch (const AppError& error) {
        MessageBoxes::showError(this, error.message());
    }
}
