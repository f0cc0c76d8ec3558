#include "core/nomination/FontFit.h"

#include "core/text/ShiftJis.h"

#include <algorithm>
#include <cmath>

namespace Nomination {

namespace {

int roundHalfAway(double value)
{
    return static_cast<int>(std::round(value));
}

// The largest size in 2..largest that `fits`, else 1, for a test that holds up to some size and
// fails above it. Every measurement builds a font at a new size, which at the board's sizes costs
// far more than anything else here: the search starts where the width scaled from one known
// measurement says, steps outward from there until it has the answer between two sizes, and
// halves what is left.
int largestFitting(int largest, int guess, const std::function<bool(int)>& fits)
{
    int low = 1;            // fits, or is the smallest size there is
    int high = largest + 1; // does not fit, or is above the range
    guess = std::clamp(guess, 2, std::max(2, largest));
    if (guess > largest)
        return 1;
    if (fits(guess)) {
        low = guess;
        for (int step = 1; low + step < high; step *= 2) {
            if (!fits(low + step)) {
                high = low + step;
                break;
            }
            low += step;
        }
    } else {
        high = guess;
        for (int step = 1; high - step > low; step *= 2) {
            if (fits(high - step)) {
                low = high - step;
                break;
            }
            high -= step;
        }
    }
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return low;
}

} // namespace

int pixelsForPoints(int points, qreal dpi)
{
    return roundHalfAway(points * dpi / 72.0);
}

int fittedPointSize(const QString& shown, QSize area, qreal dpi, const TextWidth& widthAt)
{
    const int fullHeight = roundHalfAway(area.height() * 72.0 / dpi);
    const int shownWidth = widthAt(shown, area.height());
    if (shownWidth <= area.width())
        return fullHeight;

    const QString measure = ShiftJis::encode(shown).size() >= 3 ? shown : QStringLiteral("WW");
    const int measureWidth = measure == shown ? shownWidth : widthAt(measure, area.height());
    // A text's width grows in proportion to its size, give or take the rounding of each
    // character's advance: the largest pixel size narrower than the area, as points.
    const double fittingPixels =
        double(area.height()) * (area.width() - 1) / std::max(1, measureWidth);
    const int guess = int(std::floor(fittingPixels * 72.0 / dpi));
    return largestFitting(fullHeight - 1, guess, [&](int points) {
        return widthAt(measure, pixelsForPoints(points, dpi)) < area.width();
    });
}

} // namespace Nomination
