/*
 * Shows a modal box with one OK button, or hands the message to a hook in its place. The public
 * functions settle the text and check the hook first; only without one do they reach run(), which
 * blocks until the box is closed. A box meant for the screen's centre moves itself as it is shown.
 */
#include "ui/widgets/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <memory>

namespace MessageBoxes {

namespace {

Hook currentHook = nullptr;

void run(QWidget* parent, QMessageBox::Icon icon, const QString& text, Placement placement)
{
    // Owned here despite the parent, so the box goes at return instead of staying on as a child.
    std::unique_ptr<QMessageBox> box;
    if (placement == Placement::ScreenCentre)
        box = std::make_unique<ScreenCentredBox>(icon, applicationTitle, text,
                                                 QMessageBox::NoButton, parent);
    else
        box = std::make_unique<QMessageBox>(icon, applicationTitle, text, QMessageBox::NoButton,
                                            parent);
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->exec();
}

} // namespace

void showMessage(QWidget* parent, const QString& text, Placement placement)
{
    if (currentHook) {
        currentHook({Shown::Kind::Message, text, placement});
        return;
    }
    run(parent, QMessageBox::NoIcon, text, placement);
}

void showError(QWidget* parent, const QString& message)
{
    const QString text = AppError(message).standardText();
    if (currentHook) {
        currentHook({Shown::Kind::Error, text});
        return;
    }
    run(parent, QMessageBox::Critical, text, Placement::OverParent);
}

// After the box has laid itself out, so that its size is known.
void ScreenCentredBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);
    const QScreen* shown = parentWidget() ? parentWidget()->screen() : screen();
    if (!shown)
        shown = QGuiApplication::primaryScreen();
    if (!shown)
        return;
    adjustSize();                        // the size the box will be shown at
    const QRect frame = frameGeometry(); // the frame's own size, where it is known already
    // On an available area of 1920 x 1080 at the origin the centre is (959, 539), so a frame of
    // 300 x 120 moves to (809, 479).
    move(shown->availableGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
}

void setHook(Hook hook)
{
    currentHook = hook;
}

} // namespace MessageBoxes
