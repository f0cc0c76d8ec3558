/*
 * Shows messages and errors in a modal box and waits until it is closed, or hands them to the hook
 * instead while one is set.
 */
#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace MessageBoxes {

namespace {

Hook currentHook = nullptr;

void run(QWidget* parent, QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, applicationTitle, text, QMessageBox::NoButton, parent);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

} // namespace

QString standardErrorText(const QString& message)
{
    // This goes by character code: a closing "!" lies below "." and stays, while a letter gets the
    // full stop. An empty text has no last character to look at and stays empty.
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

void showMessage(QWidget* parent, const QString& text)
{
    if (currentHook) {
        currentHook({Shown::Kind::Message, text});
        return;
    }
    run(parent, QMessageBox::NoIcon, text);
}

void showError(QWidget* parent, const QString& message)
{
    const QString text = standardErrorText(message);
    if (currentHook) {
        currentHook({Shown::Kind::Error, text});
        return;
    }
    run(parent, QMessageBox::Critical, text);
}

void setHook(Hook hook)
{
    // A null hook brings the boxes back.
    currentHook = hook;
}

} // namespace MessageBoxes
