#pragma once

#include <QLineEdit>

class StringGrid;

// The in-place editor of a StringGrid: a line edit over the current cell, so that input methods
// work as in any text field. Its keys go through the grid, which decides what moves the current
// cell and what edits the text.
class StringGridEditor : public QLineEdit
{
public:
    explicit StringGridEditor(StringGrid* grid);

    // Edits the text with a key the grid has passed on.
    void type(QKeyEvent* event) { QLineEdit::keyPressEvent(event); }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    StringGrid* grid;
};
