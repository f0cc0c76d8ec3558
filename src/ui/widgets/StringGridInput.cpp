// StringGrid keys, mouse and focus, with the error box for failures while handling them.

#include "ui/widgets/StringGrid.h"

#include "core/system/AppError.h"
#include "ui/widgets/MessageBoxes.h"
#include "ui/widgets/StringGridEditor.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Turns keys, mouse presses and focus changes into moves of the current cell, selections, and the
// opening and closing of the editor. A key first goes out as keyDown; then dispatchKey gives it to
// editorKey if the editor is open and the key belongs to the text, otherwise to gridKey. With
// editing off, a left press on a selectable cell sets selectingWithMouse, and moves then extend
// the selection until the release clears it. Key handling, presses and drags run inside
// reportingErrors, which shows an AppError in a message box.
bool isTypedText(const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Arrow keys bring no text, and Backspace and Escape a control character, so none of them
    // counts as typing. Shift is not ruled out above, so capitals do count.
    const QString text = event->text();
    return !text.isEmpty() && text.front().isPrint();
}

} // namespace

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
        // Emitted before the dispatch, so that when a handler switches editing on, this same key
        // can already open the editor.
        emit keyDown(event->key(), event->modifiers());
        dispatchKey(event);
    });
}

void StringGrid::dispatchKey(QKeyEvent* event)
{
    // isEditing() is asked first because leavesEditor() reads the editor.
    if (isEditing() && !leavesEditor(event))
        editorKey(event);
    else
        gridKey(event);
}

bool StringGrid::leavesEditor(const QKeyEvent* event) const
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int length = static_cast<int>(editor->text().size());
    // Without a selection both ends are the caret. In "abc", caret 0 gives atStart, caret 3 gives
    // atEnd, and a full selection (0 to 3) gives both; a partial one such as 0 to 2 or 1 to 3
    // gives neither, so the key stays in the text. Empty text gives both.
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
        // moveBy() takes distances, so the current position is subtracted from the target: with 2
        // fixed columns and column 5 current, Home moves by -3. Ctrl adds the distance to the
        // first row below the fixed ones.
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
        // The typed text goes along because this key press is not sent to the editor again;
        // without it the first character would be lost.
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
        // Goes straight to the line edit's own key handling; sent to the editor as an event, the
        // key would come back to the host.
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
        // Emitted for every button, on or off a cell, and after the move. An AppError thrown by
        // the move skips it.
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
        // Qt delivers the second press of a double click here instead of to mousePressEvent, so
        // the signal is repeated to report both presses.
        emit mouseDown(event->button(), event->modifiers(), position);
    });
}

bool StringGrid::hasFocusInside() const
{
    return hasFocus() || (editor && editor->hasFocus());
}

void StringGrid::focusInEvent(QFocusEvent* event)
{
    // Skips the item view's own focus handling, which would pick a current cell of its own.
    QAbstractScrollArea::focusInEvent(event);
    // During a composition the grid keeps the focus; inputMethodEvent hands it to the editor
    // afterwards.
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
        // Stored before anything is emitted or closed, because either may move the focus and lead
        // back here.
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
