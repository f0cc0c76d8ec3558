/*
 * Reads numbers from text under fixed rules, whatever the desktop's locale. The try functions
 * return nothing for a text that is not wholly a number or does not fit the type; the strTo
 * functions wrap them and throw instead. Integers go by their prefix to the hexadecimal or the
 * decimal reader. Decimals are checked character by character, then computed directly when one
 * rounding is enough and by strtold_l otherwise; singles are narrowed from that result.
 */
#include "platform/Conversions.h"

#include "platform/AppError.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace Conversions {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int hexDigitValue(QChar c)
{
    if (isDigit(c))
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

std::optional<qint32> parseHex(QStringView digits, bool negative)
{
    // Eight digits fill 32 bits, so the loop below cannot overflow.
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    quint32 value = 0;
    for (QChar c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<quint32>(digit);
    }
    // Hexadecimal texts name a 32-bit pattern: $FFFFFFFF is -1.
    const auto pattern = static_cast<qint32>(value);
    // Negating as unsigned is defined for every pattern: -$1 gives $FFFFFFFF, which is -1, and
    // -$80000000 keeps its pattern.
    return negative ? static_cast<qint32>(0u - value) : pattern;
}

std::optional<qint32> parseDecimal(QStringView digits, bool negative)
{
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : digits) {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // The limit is one above the largest qint32, since -2147483648 is valid and the sign comes
        // later. Testing after each digit also keeps value far from overflowing 64 bits, however
        // long the text.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Only 2147483648 without a minus sign can still fail here.
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

} // namespace

std::optional<qint32> tryStrToInt(QStringView text)
{
    qsizetype i = 0;
    // Only leading spaces are skipped; a trailing one reaches the digit readers and makes the text
    // fail.
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const QStringView rest = text.mid(i);
    if (rest.startsWith(u'$'))
        return parseHex(rest.mid(1), negative);
    if (rest.startsWith(u"0x", Qt::CaseInsensitive))
        return parseHex(rest.mid(2), negative);
    return parseDecimal(rest, negative);
}

std::optional<long double> tryStrToFloat(QStringView text)
{
    // The shape is checked here: strtold alone would take "inf", "nan", "0x1p3" and stop
    // silently at trailing text.
    const QStringView trimmed = text.trimmed();
    qsizetype i = 0;
    const bool negative = i < trimmed.size() && trimmed[i] == u'-';
    if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-'))
        ++i;

    std::uint64_t mantissa = 0;
    int mantissaDigits = 0;    // all digits written
    int significantDigits = 0; // digits from the first nonzero one
    int scale = 0;             // the power of ten the digits are to be multiplied by
    bool seenSeparator = false;
    for (; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (isDigit(c)) {
            ++mantissaDigits;
            if (significantDigits > 0 || c != u'0') {
                // 19 digits always fit 64 bits. Further digits are left out of the mantissa, which
                // does no harm: with more than 19 the whole text goes to strtold_l below.
                if (++significantDigits <= 19)
                    mantissa = mantissa * 10 + (c.unicode() - u'0');
                else if (!seenSeparator)
                    ++scale;
            }
            // Each digit after the point lowers the power, leading zeros too: 12.50 becomes 1250
            // with scale -2, and 0.05 becomes 5 with scale -2.
            if (seenSeparator && significantDigits <= 19)
                --scale;
        } else if (c == u'.' && !seenSeparator) {
            seenSeparator = true;
        } else {
            break;
        }
    }
    if (mantissaDigits == 0)
        return std::nullopt;

    int exponent = 0;
    if (i < trimmed.size() && (trimmed[i] == u'e' || trimmed[i] == u'E')) {
        ++i;
        const bool negativeExponent = i < trimmed.size() && trimmed[i] == u'-';
        if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-'))
            ++i;
        int exponentDigits = 0;
        // The cap keeps a long row of exponent digits from overflowing int.
        for (; i < trimmed.size() && isDigit(trimmed[i]); ++i, ++exponentDigits)
            exponent = std::min(exponent * 10 + (trimmed[i].unicode() - u'0'), 100000);
        if (exponentDigits == 0)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != trimmed.size())
        return std::nullopt;

    // Up to 19 digits and 10^27 are exact in extended precision, so one multiplication or
    // division rounds correctly, as strtold would.
    const int power = scale + exponent;
    // 1.5e2 arrives as 15 with scale -1 and exponent 2, so power is 1 and the result 15 * 10 =
    // 150.
    if (significantDigits <= 19 && power >= -27 && power <= 27) {
        static const auto powersOfTen = [] {
            std::array<long double, 28> powers{};
            powers[0] = 1;
            for (std::size_t p = 1; p < powers.size(); ++p)
                powers[p] = powers[p - 1] * 10;
            return powers;
        }();
        const auto digits = static_cast<long double>(mantissa);
        const long double value = power >= 0 ? digits * powersOfTen[std::size_t(power)]
                                             : digits / powersOfTen[std::size_t(-power)];
        return negative ? -value : value;
    }

    // The separator is always ".", whatever LC_NUMERIC the desktop set.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const QByteArray ascii = trimmed.toLatin1();
    // A successful strtold_l leaves errno alone, so an old value has to be cleared first. Overflow
    // is refused, while a number too small to represent comes back as the tiny or zero result.
    errno = 0;
    const long double value = strtold_l(ascii.constData(), nullptr, cLocale);
    if (errno == ERANGE && std::isinf(value))
        return std::nullopt;
    return value;
}

std::optional<float> tryStrToSingle(QStringView text)
{
    const auto value = tryStrToFloat(text);
    if (!value)
        return std::nullopt;
    const auto single = static_cast<float>(*value);
    // 1e39 is finite in extended precision but beyond the largest float, so it fails only here.
    if (std::isinf(single))
        return std::nullopt;
    return single;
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
