// StringGridEditor: the line edit over the current cell, passing its keys to its host.

#include "ui/widgets/StringGridEditor.h"

#include <QKeyEvent>

StringGridEditor::StringGridEditor(Host& host, QWidget* parent) : QLineEdit(parent), host(host)
{
    setFrame(false);
    hide();
}

bool StringGridEditor::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The window's shortcuts (cut, copy, paste, delete on whole cells, the draw ...) come
        // before the editor's own use of those keys.
        event->ignore();
        return true;
    case QEvent::KeyPress: {
        // Tab would otherwise move the focus before the grid sees it.
        auto* key = static_cast<QKeyEvent*>(event);
        if (host.tabMovesBetweenCells() &&
            (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            keyPressEvent(key);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QLineEdit::event(event);
}

void StringGridEditor::keyPressEvent(QKeyEvent* event)
{
    host.editorKeyPressed(event);
}
