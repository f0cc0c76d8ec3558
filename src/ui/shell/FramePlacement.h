#pragma once

#include "core/shell/WindowPlacement.h"

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <optional>

class QWidget;

// The main window's part that places its frame: where the settings recorded it, brought onto
// the screens, applied again once the window manager has framed the window; the width fitted
// once and locked; maximising that keeps the window's left edge and fills the screen's height.
// It follows the window by watching its events.
class FramePlacement : public QObject
{
    Q_OBJECT

public:
    explicit FramePlacement(QWidget& window);

    // The frame the settings recorded: left, top and the outer height.
    void placeAsRecorded(const WindowPlacement::RecordedFrame& recorded);
    // The frame as the settings keep it.
    WindowPlacement::RecordedFrame frameToRecord() const;
    // Fitted once, then locked: the teacher can change the height only, and maximising keeps
    // the width.
    void fitWidth(int width);
    bool widthFixed() const { return widthLocked; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint placedOnScreens(QPoint framePosition) const;
    static QList<QRect> screenAreas();
    void applyRecordedFrame();
    int recordedInsideHeight(const QMargins& margins) const;
    void maximiseKeepingLeftEdge();
    QMargins frameMarginsNow() const;
    QMargins normalMargins() const;

    QWidget& window;
    bool widthLocked = false;
    // The recorded frame position and outer height, applied again once the frame is known.
    QPoint recordedPosition;
    int recordedOuterHeight = 0;
    // The frame's left edge while the window was last neither maximised nor being maximised.
    int normalFrameLeft = 0;
    // The frame's margins as the window manager first framed the window.
    std::optional<QMargins> normalFrameMargins;
    // Where the window stands while it fills the screen's height in place of being maximised.
    QRect filledGeometry;
};
