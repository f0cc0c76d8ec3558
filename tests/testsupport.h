#pragma once

#include "platform/Beep.h"
#include "platform/MessageBoxes.h"

#include <QStringList>

// Records what the program would have shown or sounded, in order, instead of opening modal
// boxes: "beep", "message: <text>" and "error: <text>".
class UserFeedback
{
public:
    UserFeedback()
    {
        events().clear();
        MessageBoxes::setHook([](const MessageBoxes::Shown& shown) {
            const bool error = shown.kind == MessageBoxes::Shown::Kind::Error;
            events().append((error ? QStringLiteral("error: ") : QStringLiteral("message: ")) +
                            shown.text);
        });
        Beep::setHook([] { events().append(QStringLiteral("beep")); });
    }
    ~UserFeedback()
    {
        MessageBoxes::setHook(nullptr);
        Beep::setHook(nullptr);
    }
    UserFeedback(const UserFeedback&) = delete;
    UserFeedback& operator=(const UserFeedback&) = delete;

    static QStringList& events()
    {
        static QStringList recorded;
        return recorded;
    }
};
