#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <optional>

// The shortcuts the conversions take for the numbers that data files and grids hold nearly
// always, over text or over ASCII bytes: nothing where the full rule is needed, and otherwise the
// value it gives. Here so that a reader of many numbers can have them inline.
namespace Conversions::Plain {

template <typename Char> bool isDigit(Char c)
{
    return c >= '0' && c <= '9';
}

// A plain integer: an optional minus sign and one to nine digits, which cannot overflow.
template <typename Char> std::optional<qint32> integer(const Char* p, const Char* end)
{
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    if (p == end || end - p > 9)
        return std::nullopt;
    qint32 value = 0;
    for (; p < end; ++p) {
        if (!isDigit(*p))
            return std::nullopt;
        value = value * 10 + qint32(*p - '0');
    }
    return negative ? -value : value;
}

// A short decimal: an optional minus sign, digits and at most one point, the
// digits together at most 2^24 and at most ten of them after the point. Both the digits and the
// power of ten are then exact singles, so one single division rounds the true value correctly. The
// full rule rounds twice, to extended and then to single precision, and still gives the same:
// a quotient m / 10^s with s <= 10 that is not itself halfway between two singles stays more
// than 2^-25 / 10^s, relatively, from every such halfway point, and rounding to extended moves
// it by less than 2^-64. Anything else is left to the full rule.
template <typename Char> std::optional<float> decimal(const Char* p, const Char* end)
{
    static constexpr float powers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                       1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    std::uint32_t digits = 0;
    int digitCount = 0;
    int afterPoint = -1; // -1 until the point
    for (; p < end; ++p) {
        if (isDigit(*p)) {
            digits = digits * 10 + std::uint32_t(*p - '0');
            if (++digitCount > 9 || afterPoint >= 10)
                return std::nullopt; // nine digits cannot overflow the 32 bits
            if (afterPoint >= 0)
                ++afterPoint;
        } else if (*p == '.' && afterPoint < 0) {
            afterPoint = 0;
        } else {
            return std::nullopt;
        }
    }
    if (digitCount == 0 || digits > (1u << 24))
        return std::nullopt;
    const float value = afterPoint > 0 ? float(digits) / powers[afterPoint] : float(digits);
    return negative ? -value : value;
}

} // namespace Conversions::Plain
