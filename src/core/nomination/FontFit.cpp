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

// Whether the Shift-JIS form of a text is three bytes long or longer. Every character of the
// basic plane takes at least one byte, a substitute for one that code page 932 lacks included, so
// only a short text or one with surrogates is encoded to be told: which spares the first board of
// a session from building the encoding table for its hint.
bool atLeastThreeBytes(const QString& text)
{
    const bool basicPlane =
        std::none_of(text.cbegin(), text.cend(), [](QChar unit) { return unit.isSurrogate(); });
    return (text.size() >= 3 && basicPlane) || ShiftJis::encode(text).size() >= 3;
}

// The pixel size of a point size, rounded as the font rounds it.
int pixelsForPoints(int points, qreal dpi)
{
    return roundHalfAway(points * dpi / 72.0);
}

} // namespace

int fittedPointSize(const QString& shown, QSize area, qreal dpi, const TextWidth& widthAt)
{
    const int fullHeight = roundHalfAway(area.height() * 72.0 / dpi);
    const int shownWidth = widthAt(shown, area.height());
    if (shownWidth <= area.width())
        return fullHeight;

    const QString measure = atLeastThreeBytes(shown) ? shown : QStringLiteral("WW");
    // The largest point size at which a width measured at `pixels`, scaled in proportion to the
    // size, rounds to less than the area's width: a text's width follows its size but for the
    // rounding of each character's advance, so near the answer this is the answer or next to it.
    const auto scaledGuess = [&](int pixels, int width) {
        const double fitting = std::floor(pixels * (area.width() - 0.5) / std::max(1, width));
        return int(std::ceil((fitting + 0.5) * 72.0 / dpi)) - 1;
    };
    // Every size measured builds a font at that size, which at the board's sizes costs far more
    // than anything else on the way to its first frame: each guess is scaled from the size
    // measured last, and the search is over once two neighbouring sizes are known. Should a font
    // defeat the guesses, halving the sizes left finishes the search.
    int low = 1;           // fits, or is the smallest size there is
    int high = fullHeight; // does not fit, or is the full height, which is not tried again
    int guess =
        scaledGuess(area.height(), measure == shown ? shownWidth : widthAt(measure, area.height()));
    for (int tries = 0; high - low > 1; ++tries) {
        const int points =
            tries < 4 ? std::clamp(guess, low + 1, high - 1) : low + (high - low) / 2;
        const int pixels = pixelsForPoints(points, dpi);
        const int width = widthAt(measure, pixels);
        if (width < area.width())
            low = points;
        else
            high = points;
        guess = scaledGuess(pixels, width);
    }
    return low;
}

} // namespace Nomination
