#pragma once

#include <QLineEdit>

// The in-place editor of a StringGrid: a line edit over the current cell, so that input methods
// work as in any text field. Its keys go to its host, the grid, which decides what moves the
// current cell and what edits the text; the editor knows nothing else of the grid.
class StringGridEditor : public QLineEdit
{
public:
    // What the editor needs from the grid it edits in.
    class Host
    {
    public:
        // Whether Tab and Shift+Tab move between cells rather than the focus to another control.
        virtual bool tabMovesBetweenCells() const = 0;
        // A key went down in the editor. The host passes the keys that edit the text back
        // through type().
        virtual void editorKeyPressed(QKeyEvent* event) = 0;

    protected:
        ~Host() = default;
    };

    // Hidden until the host shows it. The host is asked only while the editor handles a key, so
    // it must be there as long as the editor can get keys.
    StringGridEditor(Host& host, QWidget* parent);

    // Edits the text with a key the host has passed on.
    void type(QKeyEvent* event) { QLineEdit::keyPressEvent(event); }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Host& host;
};
