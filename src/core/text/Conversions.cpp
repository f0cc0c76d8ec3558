/*
 * Turns text into 32-bit integers and floating-point numbers by checking the characters itself,
 * with strtold left for decimals that one multiplication or division cannot settle. The try
 * functions return nothing for a text they refuse; strToInt, strToFloat and strToSingle wrap them
 * and throw an AppError naming the text. tryStrToInt and tryStrToSingle ask the Plain parser first
 * and fall back to the full one when it gives no value, while the Exact pair goes straight to the
 * full one.
 */
#include "core/text/Conversions.h"

#include "core/system/AppError.h"
#include "core/text/PlainNumbers.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>
#include <string_view>

namespace Conversions {

namespace {

template <typename Char> using Text = std::basic_string_view<Char>;

// The view borrows the characters, so it must not outlive the text.
Text<char16_t> textOf(QStringView text)
{
    return {text.utf16(), std::size_t(text.size())};
}

using Plain::isDigit;

template <typename Char> bool isBlank(Char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

template <typename Char> int hexDigitValue(Char c)
{
    if (isDigit(c))
        return int(c - '0');
    if (c >= 'a' && c <= 'f')
        return int(c - 'a') + 10;
    if (c >= 'A' && c <= 'F')
        return int(c - 'A') + 10;
    return -1;
}

// The sign is already taken off and is applied to the 32-bit pattern: "$80000000" gives
// -2147483648 and "-$FFFFFFFF" gives 1. A prefix with no digits after it is refused.
template <typename Char> std::optional<qint32> parseHex(Text<Char> digits, bool negative)
{
    if (digits.empty())
        return std::nullopt;
    // Leading zeros do not count against the eight digits a 32-bit pattern has.
    while (digits.size() > 1 && digits[0] == '0')
        digits = digits.substr(1);
    if (digits.size() > 8)
        return std::nullopt;
    quint32 value = 0;
    for (Char c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<quint32>(digit);
    }
    // Hexadecimal texts name a 32-bit pattern: $FFFFFFFF is -1.
    return static_cast<qint32>(negative ? 0u - value : value);
}

template <typename Char> std::optional<qint32> parseDecimal(Text<Char> digits, bool negative)
{
    if (digits.empty())
        return std::nullopt;
    qint64 value = 0;
    for (Char c : digits) {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
        // One past the maximum is let through so that "-2147483648" can be negated below; the same
        // digits without a minus are refused after that. Checking after each digit also keeps
        // value far from the 64-bit limit.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

// Only leading spaces are skipped, and the sign comes before the "$" or "0x" prefix: " -0x1F"
// gives -31, while "12 " and "- 5" are refused.
template <typename Char> std::optional<qint32> toInt(Text<Char> text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const Text<Char> rest = text.substr(i);
    if (!rest.empty() && rest[0] == '$')
        return parseHex(rest.substr(1), negative);
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
        return parseHex(rest.substr(2), negative);
    return parseDecimal(rest, negative);
}

const std::array<long double, 28>& powersOfTen()
{
    static const auto powers = [] {
        std::array<long double, 28> result{};
        result[0] = 1;
        // Each product is exact in a 64-bit mantissa, since 5 to the 27th still fits there; a
        // longer table would bring in rounding.
        for (std::size_t p = 1; p < result.size(); ++p)
            result[p] = result[p - 1] * 10;
        return result;
    }();
    return powers;
}

template <typename Char> std::optional<long double> toFloat(Text<Char> text)
{
    // The shape is checked here: strtold alone would take "inf", "nan", "0x1p3" and stop
    // silently at trailing text.
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;

    std::uint64_t mantissa = 0;
    int mantissaDigits = 0;    // all digits written
    int significantDigits = 0; // digits from the first nonzero one
    int scale = 0;             // the power of ten the digits are to be multiplied by
    bool seenSeparator = false;
    for (; i < text.size(); ++i) {
        const Char c = text[i];
        if (isDigit(c)) {
            ++mantissaDigits;
            // Leading zeros take no room in the mantissa. Nineteen nines are still below 2 to the
            // 64th, so the digits kept cannot overflow it; later ones are left out.
            if (significantDigits > 0 || c != '0') {
                if (++significantDigits <= 19)
                    mantissa = mantissa * 10 + std::uint64_t(c - '0');
                else if (!seenSeparator)
                    ++scale;
            }
            // Zeros right after the separator count here too: "0.005" gives mantissa 5 and scale
            // -3.
            if (seenSeparator && significantDigits <= 19)
                --scale;
        } else if (c == '.' && !seenSeparator) {
            seenSeparator = true;
        } else {
            break;
        }
    }
    // Refuses a lone ".", while "1." and ".5" pass.
    if (mantissaDigits == 0)
        return std::nullopt;

    int exponent = 0;
    bool exponentCut = false; // beyond any range; strtold then sees the whole text
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negativeExponent = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        int exponentDigits = 0;
        for (; i < text.size() && isDigit(text[i]); ++i, ++exponentDigits) {
            exponent = exponent * 10 + int(text[i] - '0');
            // Holding the value at the cap keeps the int from overflowing however many digits
            // follow.
            if (exponent > 100000) {
                exponent = 100000;
                exponentCut = true;
            }
        }
        if (exponentDigits == 0)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    // Whatever stopped the loops above, such as a second separator or a letter, is refused here.
    if (i != text.size())
        return std::nullopt;

    // Up to 19 digits and 10^27 are exact in extended precision, so one multiplication or
    // division rounds correctly, as strtold would.
    const int power = scale + exponent;
    if (!exponentCut && significantDigits <= 19 && power >= -27 && power <= 27) {
        const auto digits = static_cast<long double>(mantissa);
        // "1.5e3" has mantissa 15, scale -1 and exponent 3, so 15 is multiplied by 100. Negative
        // powers divide by an exact power because 0.1 and its like have no exact binary form.
        const long double value = power >= 0 ? digits * powersOfTen()[std::size_t(power)]
                                             : digits / powersOfTen()[std::size_t(-power)];
        return negative ? -value : value;
    }

    // The separator is always ".", whatever LC_NUMERIC the desktop set.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const std::string ascii(text.begin(), text.end()); // only ASCII passed the check above
    errno = 0;
    // The text still holds its sign, so nothing is negated here.
    const long double value = strtold_l(ascii.c_str(), nullptr, cLocale);
    // ERANGE also reports results too small to represent; those are kept, so "1e-9999" comes out
    // as zero while "1e9999" is refused.
    if (errno == ERANGE && std::isinf(value))
        return std::nullopt;
    return value;
}

std::optional<float> toSingle(std::optional<long double> value)
{
    if (!value)
        return std::nullopt;
    const auto single = static_cast<float>(*value);
    // "1e39" fits a long double but turns into infinity as a float, so tryStrToFloat takes it and
    // tryStrToSingleExact does not.
    if (std::isinf(single))
        return std::nullopt;
    return single;
}

} // namespace

std::optional<qint32> tryStrToInt(QStringView text)
{
    if (const auto plain = Plain::integer(text.utf16(), text.utf16() + text.size()))
        return plain;
    return toInt(textOf(text));
}

std::optional<long double> tryStrToFloat(QStringView text)
{
    return toFloat(textOf(text));
}

std::optional<float> tryStrToSingle(QStringView text)
{
    if (const auto value = Plain::decimal(text.utf16(), text.utf16() + text.size()))
        return value;
    return tryStrToSingleExact(text);
}

std::optional<qint32> tryStrToIntExact(QStringView text)
{
    return toInt(textOf(text));
}

std::optional<float> tryStrToSingleExact(QStringView text)
{
    return toSingle(tryStrToFloat(text));
}

qint32 strToInt(const QString& text)
{
    if (const auto value = tryStrToInt(text))
        return *value;
    throw AppError::notAnInteger(text);
}

long double strToFloat(const QString& text)
{
    if (const auto value = tryStrToFloat(text))
        return *value;
    throw AppError::notADecimal(text);
}

float strToSingle(const QString& text)
{
    if (const auto value = tryStrToSingle(text))
        return *value;
    throw AppError::notADecimal(text);
}

} // namespace Conversions
