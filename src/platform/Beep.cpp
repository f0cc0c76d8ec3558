/*
 * Plays the application's beep, or calls the hook instead while one is set.
 */
#include "platform/Beep.h"

#include <QApplication>

namespace Beep {

namespace {
Hook currentHook = nullptr;
}

void play()
{
    if (currentHook) {
        currentHook();
        return;
    }
    QApplication::beep();
}

void setHook(Hook hook)
{
    currentHook = hook;
}

} // namespace Beep
