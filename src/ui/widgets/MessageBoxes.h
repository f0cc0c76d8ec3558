#pragma once

#include "core/system/AppError.h"

#include <QMessageBox>
#include <QString>

// The program's two kinds of message: a plain message for failures the program checks itself,
// and the standard error box for those it does not (see AppError). Both carry the application
// title as caption and one OK button.
namespace MessageBoxes {

// Boxes stay over their parent window, but are placed in the middle of its screen when asked.
enum class Placement { OverParent, ScreenCentre };

void showMessage(QWidget* parent, const QString& text, Placement placement = Placement::OverParent);
void showError(QWidget* parent, const QString& message);

// A message box in the middle of its parent's screen (or the primary one) rather than over the
// parent, as boxes are that speak of the document rather than of the window.
class ScreenCentredBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override;
};

// Tests replace the modal boxes with a recorder, so that nothing waits for a click.
struct Shown
{
    enum class Kind { Message, Error } kind;
    QString text;
    Placement placement = Placement::OverParent;
};
using Hook = void (*)(const Shown&);
void setHook(Hook hook);

} // namespace MessageBoxes
