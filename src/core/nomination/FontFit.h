#pragma once

#include <QSize>
#include <QString>
#include <QtGlobal>

#include <functional>

// The size of the board's drawn numbers and hints: as high as the screen while the text fits its
// width, else the largest size below that at which it fits.
namespace Nomination {

// The width in pixels of a text as one line, in the board's font at a pixel size.
using TextWidth = std::function<int(const QString& text, int pixelSize)>;

// The point size at which the board shows `shown` on an area of `area` pixels at `dpi` logical
// dots per inch: the area's height while `shown` is no wider than the area; otherwise the largest
// size below it at which the measure text is narrower than the area, and 1 when none is. The
// measure text is `shown` itself from three Shift-JIS bytes on, and "WW" below, so that one- and
// two-digit numbers come out the same size. The height is never tested.
int fittedPointSize(const QString& shown, QSize area, qreal dpi, const TextWidth& widthAt);

} // namespace Nomination
