// The frame's own behaviour: where it stands, how tall it is, and what maximising does to it.
#include "ui/shell/FramePlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

using WindowPlacement::RecordedFrame;

FramePlacement::FramePlacement(QWidget& window) : QObject(&window), window(window)
{
    window.installEventFilter(this);
}

// Left, top and the outer height, first brought within what a screen can show: a title bar off
// the screens is brought back onto one, and no window is taller than its screen.
void FramePlacement::placeAsRecorded(const RecordedFrame& recorded)
{
    const RecordedFrame frame = WindowPlacement::clampedToScreens(recorded, screenAreas());
    recordedPosition = QPoint(frame.left, frame.top);
    window.move(placedOnScreens(recordedPosition));
    recordedOuterHeight = frame.height;
    window.resize(window.width(),
                  recordedOuterHeight - (window.frameGeometry().height() - window.height()));
}

void FramePlacement::fitWidth(int width)
{
    widthLocked = false;
    window.setFixedWidth(width);
    widthLocked = true;
}

// The frame as the settings keep it. Filling the screen's height is recorded as what it is (the
// kept left edge, the screen's top and height) as long as the window stands as filled; any other
// window as its frame, counted with the margins of the frame it was given when first framed.
RecordedFrame FramePlacement::frameToRecord() const
{
    if (filledGeometry.isValid() && window.geometry() == filledGeometry && window.screen()) {
        const QRect available = window.screen()->availableGeometry();
        return {normalFrameLeft, available.top(), available.height()};
    }
    const QRect frame = window.geometry().marginsAdded(normalMargins());
    return {frame.left(), frame.top(), frame.height()};
}

// Until the window has been framed, the margins it has now (none, without a window manager).
QMargins FramePlacement::normalMargins() const
{
    return normalFrameMargins.value_or(frameMarginsNow());
}

QMargins FramePlacement::frameMarginsNow() const
{
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(),
            frame.right() - inside.right(), frame.bottom() - inside.bottom()};
}

// The position and height recorded are the frame's. Before the window manager has framed the
// window they can only be applied to its inside, which would hide the title bar at the top of
// the screen and grow the window by its title at every start. So they are applied again once the
// window is first exposed: the window manager maps a window only after framing it, however long
// that takes (a busy desktop, or one held up by a message shown at start-up). The height is put
// right at once, before the window paints what it was exposed for, so that it is not painted a
// second time at its final height; the position follows when the exposure has been handled.
//
// Maximised by the window manager, the window would go to the screen's left edge; it keeps its
// own and only fills the screen's height.
bool FramePlacement::eventFilter(QObject* watched, QEvent* event)
{
    QWindow* const handle = window.windowHandle();
    if (watched == &window) {
        switch (event->type()) {
        case QEvent::Show:
            if (recordedOuterHeight > 0 && handle)
                handle->installEventFilter(this);
            break;
        case QEvent::Move:
            if (!(window.windowState() & Qt::WindowMaximized))
                normalFrameLeft = window.geometry().left() - normalMargins().left();
            break;
        case QEvent::WindowStateChange:
            if (widthLocked && (window.windowState() & Qt::WindowMaximized))
                QTimer::singleShot(0, this, &FramePlacement::maximiseKeepingLeftEdge);
            break;
        default:
            break;
        }
    } else if (watched == handle && event->type() == QEvent::Expose && handle->isExposed()) {
        handle->removeEventFilter(this);
        window.resize(window.width(), recordedInsideHeight(frameMarginsNow()));
        QMetaObject::invokeMethod(this, &FramePlacement::applyRecordedFrame, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

// What the inside needs for the recorded frame height with these margins, on the screen shown.
int FramePlacement::recordedInsideHeight(const QMargins& margins) const
{
    int outerHeight = recordedOuterHeight;
    if (const QScreen* shown = window.screen())
        outerHeight = std::min(outerHeight, shown->availableGeometry().height());
    return std::max(outerHeight - margins.top() - margins.bottom(),
                    window.minimumSizeHint().height());
}

void FramePlacement::applyRecordedFrame()
{
    if (recordedOuterHeight <= 0)
        return;
    // A frame's margins stay as they are while the window is neither maximised nor full screen;
    // a maximised frame hides its borders, so the margins seen then would misplace the window.
    const QMargins margins = frameMarginsNow();
    normalFrameMargins = margins;
    const int insideHeight = recordedInsideHeight(margins);
    const QPoint framePosition = placedOnScreens(recordedPosition);
    window.setGeometry(QRect(framePosition + QPoint(margins.left(), margins.top()),
                             QSize(window.width(), insideHeight)));
    normalFrameLeft = framePosition.x();
    recordedOuterHeight = 0;
}

// With the frame as it is now (before the window manager framed it, the window alone).
QPoint FramePlacement::placedOnScreens(QPoint framePosition) const
{
    const QRect frame = window.frameGeometry();
    const int titleHeight = std::max(window.geometry().top() - frame.top(), 1);
    return WindowPlacement::titleBarOnScreen(QRect(framePosition, frame.size()), titleHeight,
                                             screenAreas());
}

// The screens' available areas, the primary one first.
QList<QRect> FramePlacement::screenAreas()
{
    QList<QRect> screens;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        screens << primary->availableGeometry();
    for (const QScreen* other : QGuiApplication::screens()) {
        if (other != QGuiApplication::primaryScreen())
            screens << other->availableGeometry();
    }
    return screens;
}

// Placed by the inside with the margins of the normal frame, which the window manager gives the
// window back as it stops maximising it.
void FramePlacement::maximiseKeepingLeftEdge()
{
    if (!(window.windowState() & Qt::WindowMaximized) || !window.screen())
        return;
    const QRect available = window.screen()->availableGeometry();
    const int left = normalFrameLeft;
    const QMargins margins = normalMargins();
    window.setWindowState(window.windowState() & ~Qt::WindowMaximized);
    const QRect frame(left, available.top(), window.width() + margins.left() + margins.right(),
                      available.height());
    filledGeometry = frame.marginsRemoved(margins);
    window.setGeometry(filledGeometry);
    normalFrameLeft = left;
}
