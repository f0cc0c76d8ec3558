#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Where a window goes when its recorded frame may lie partly or wholly off the screens: it is
// moved only as far as it takes to bring its title bar wholly onto a screen, so a coordinate
// that already fits is kept. A title bar that touches no screen goes to the primary one.
namespace WindowPlacement {

// The window as the settings recorded it: any values at all, up to the integer limits.
struct RecordedFrame
{
    qint32 left = 0;
    qint32 top = 0;
    qint32 height = 0; // the outer height
    friend bool operator==(const RecordedFrame&, const RecordedFrame&) = default;
};

// Brought within what the screens can show before anything is computed with it: the position
// within the area all screens span (by at most a screen's size beyond it), the height between
// 100 pixels and the tallest screen's available height.
RecordedFrame clampedToScreens(const RecordedFrame& recorded, const QList<QRect>& screens);

// frame: the window's outer rectangle as recorded; titleHeight: the height of its title bar;
// screens: the screens' available areas, the primary one first.
QPoint titleBarOnScreen(const QRect& frame, int titleHeight, const QList<QRect>& screens);

} // namespace WindowPlacement
