#pragma once

#include <QString>

class QWidget;

// The program's two kinds of message: a plain message for failures the program checks itself,
// and the standard error box for those it does not (see AppError). Both carry the application
// title as caption and one OK button.
namespace MessageBoxes {

inline const QString applicationTitle = QStringLiteral("トビラコ");

// The standard error box's text: the message with "." appended unless it already ends in a
// character at or below ".".
QString standardErrorText(const QString& message);

void showMessage(QWidget* parent, const QString& text);
void showError(QWidget* parent, const QString& message);

// Tests replace the modal boxes with a recorder, so that nothing waits for a click.
struct Shown
{
    enum class Kind { Message, Error } kind;
    QString text;
};
using Hook = void (*)(const Shown&);
void setHook(Hook hook);

} // namespace MessageBoxes
