// StringGrid in-place editing: opening, keeping in step with the cell, closing; input method.

#include "ui/widgets/StringGrid.h"

#include "ui/widgets/StringGridEditor.h"
#include "ui/widgets/StringGridPresentation.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>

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
    if (!editingOn || !isSelectable(current) || !isEditable(current))
        return false;
    if (editedCell == current)
        return true;
    editedCell = current;
    textBeforeEditing = cells->text(current.x(), current.y());
    emit editingStarted();
    createEditor();
    configureEditorForColumn();

    const QString text = start == EditorStart::ReplaceText ? typed : textBeforeEditing;
    updatingEditor = true;
    editor->setText(text);
    updatingEditor = false;
    if (text != textBeforeEditing)
        writeCell(current, text);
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
    emit editingFinished();
}

bool StringGrid::isEditable(QPoint cell) const
{
    return cells->flags(cells->index(cell.y(), cell.x())).testFlag(Qt::ItemIsEditable);
}

void StringGrid::cancelEditing()
{
    writeCell(editedCell, textBeforeEditing);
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
        writeCell(editedCell, text);
}

void StringGrid::cellsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    // A cell changed under the open editor (a paste, a delete, a recalculation): the editor
    // shows the new text, or its next keystroke would write the old one back.
    if (!isEditing() || editedCell.x() < topLeft.column() ||
        editedCell.x() > bottomRight.column() || editedCell.y() < topLeft.row() ||
        editedCell.y() > bottomRight.row())
        return;
    const QString text = cells->text(editedCell.x(), editedCell.y());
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
