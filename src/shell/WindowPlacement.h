#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Where a window goes when its recorded frame may lie partly or wholly off the screens: it is
// moved only as far as it takes to bring its title bar wholly onto a screen, so a coordinate
// that already fits is kept. A title bar that touches no screen goes to the primary one.
namespace WindowPlacement {

// frame: the window's outer rectangle as recorded; titleHeight: the height of its title bar;
// screens: the screens' available areas, the primary one first.
QPoint titleBarOnScreen(const QRect& frame, int titleHeight, const QList<QRect>& screens);

// The frame a maximised window gets: its width and left edge kept, the available height of
// the screen it is on, from that screen's top.
QRect maximisedKeepingWidth(const QRect& frame, const QRect& screen);

} // namespace WindowPlacement
