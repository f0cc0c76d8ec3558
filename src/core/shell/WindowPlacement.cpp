/*
 * Computes where a window goes from a recorded frame and the screens' areas, without touching a
 * window. clampedToScreens tames the recorded numbers, and titleBarOnScreen picks a screen and
 * shifts the frame's corner onto it. Neither calls the other, and both accept an empty screen
 * list.
 */
#include "core/shell/WindowPlacement.h"

#include <algorithm>

namespace WindowPlacement {

namespace {

// Recorded values may be anything up to the integer limits: sums are taken in 64 bits.
qint64 overlapArea(const QRect& a, const QRect& b)
{
    // Ends are start plus size, not QRect::right(), which is one less: a bar at 1900, 300 wide, on
    // a screen from 0 to 1920 overlaps it by 20 columns.
    const qint64 left = std::max<qint64>(a.left(), b.left());
    const qint64 right =
        std::min<qint64>(qint64(a.left()) + a.width(), qint64(b.left()) + b.width());
    const qint64 top = std::max<qint64>(a.top(), b.top());
    const qint64 bottom =
        std::min<qint64>(qint64(a.top()) + a.height(), qint64(b.top()) + b.height());
    return right > left && bottom > top ? (right - left) * (bottom - top) : 0;
}

// Into [low, high - size], or low when the size does not fit at all.
qint64 clampedStart(qint64 start, qint64 size, qint64 low, qint64 high)
{
    // On a screen from 0 to 1920, start 1800 with size 400 gives 1520; size 2000 gives -80, which
    // the max lifts to 0.
    return std::max(low, std::min(start, high - size));
}

} // namespace

QPoint titleBarOnScreen(const QRect& frame, int titleHeight, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return frame.topLeft();
    const QRect titleBar(frame.left(), frame.top(), std::max(frame.width(), 1),
                         std::max(titleHeight, 1));
    const QRect* target = &screens.first();
    qint64 bestOverlap = 0;
    for (const QRect& screen : screens) {
        if (screen.contains(titleBar))
            return frame.topLeft();
        const qint64 overlap = overlapArea(titleBar, screen);
        // Strictly greater, so equal overlaps keep the earlier screen and no overlap keeps the
        // first.
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            target = &screen;
        }
    }
    const qint64 left = clampedStart(titleBar.left(), titleBar.width(), target->left(),
                                     qint64(target->left()) + target->width());
    const qint64 top = clampedStart(titleBar.top(), titleBar.height(), target->top(),
                                    qint64(target->top()) + target->height());
    return QPoint(int(left), int(top));
}

RecordedFrame clampedToScreens(const RecordedFrame& recorded, const QList<QRect>& screens)
{
    constexpr qint32 minimumHeight = 100;
    if (screens.isEmpty())
        return {recorded.left, recorded.top, std::max(recorded.height, minimumHeight)};
    QRect spanned;
    // Starting from the minimum keeps std::clamp's bounds in order even when no screen is 100
    // pixels high.
    qint32 tallest = minimumHeight;
    for (const QRect& screen : screens) {
        spanned |= screen;
        tallest = std::max(tallest, screen.height());
    }
    // The margin is the size of the whole span: two screens 1920 wide, side by side from 0, allow
    // a left from -3840 to 7679.
    const QRect reach =
        spanned.adjusted(-spanned.width(), -spanned.height(), spanned.width(), spanned.height());
    return {std::clamp(recorded.left, reach.left(), reach.right()),
            std::clamp(recorded.top, reach.top(), reach.bottom()),
            std::clamp(recorded.height, minimumHeight, tallest)};
}

} // namespace WindowPlacement
