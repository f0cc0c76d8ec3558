#include "platform/StringGridEditor.h"

#include "platform/StringGrid.h"

#include <QKeyEvent>

StringGridEditor::StringGridEditor(StringGrid* grid) : QLineEdit(grid->viewport()), grid(grid)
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
        if (grid->tabKeyNavigation() &&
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
    grid->reportingErrors([&] {
        emit grid->keyDown(event->key(), event->modifiers());
        grid->dispatchKey(event);
    });
}
