#include "platform/NumberFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace NumberFormat {

namespace {

__extension__ using uint128 = unsigned __int128;

// A magnitude as its significant decimal digits (no leading zero) and the decimal exponent of
// the first one: digits "123", exponent 1 stands for 12.3.
struct Decimal
{
    std::string digits;
    int exponent = 0;
};

// printf's %Le output, split into digits and exponent. Its separator follows LC_NUMERIC, so it
// is skipped whatever it is.
Decimal parseScientific(const char* text)
{
    Decimal result;
    const char* p = text;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            result.digits.push_back(*p);
    }
    if (*p == 'e')
        result.exponent = std::atoi(p + 1);
    return result;
}

Decimal printScientific(long double magnitude, int digitsAfterPoint)
{
    std::string buffer(digitsAfterPoint + 32, '\0');
    std::snprintf(buffer.data(), buffer.size(), "%.*Le", digitsAfterPoint, magnitude);
    return parseScientific(buffer.c_str());
}

std::string toDecimalString(uint128 value)
{
    constexpr std::uint64_t tenTo19 = 10000000000000000000ull;
    if ((value >> 64) == 0)
        return std::to_string(static_cast<std::uint64_t>(value));
    const std::string low = std::to_string(static_cast<std::uint64_t>(value % tenTo19));
    return toDecimalString(value / tenTo19) + std::string(19 - low.size(), '0') + low;
}

// Rounds to `precision` significant digits with halves going away from zero. printf rounds
// correctly but sends an exact half to the even neighbour, so an exact half is detected and
// rounded up by hand. A binary fraction m * 2^k (m odd, k < 0) has its last nonzero decimal
// digit at 10^k, so it can only be an exact half when its digits end within precision + 1.
Decimal roundSignificant(long double magnitude, int precision)
{
    int binaryExponent = 0;
    const long double fraction = std::frexp(magnitude, &binaryExponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    int k = binaryExponent - 64;
    while (mantissa != 0 && (mantissa & 1u) == 0) {
        mantissa >>= 1;
        ++k;
    }

    Decimal exact;
    if (mantissa == 0) {
        exact.digits = "0";
    } else if (k >= 0 && k < 64 && (mantissa >> (63 - k)) == 0) {
        // An integer below 2^63: its digits straight away.
        exact.digits = std::to_string(mantissa << k);
        exact.exponent = static_cast<int>(exact.digits.size()) - 1;
    } else if (k < 0 && k >= -27) {
        // m * 2^k is exactly m * 5^-k / 10^-k; 128 bits hold it. This covers every total and
        // weight a teacher types, and keeps the data file's writer fast.
        uint128 scaled = mantissa;
        for (int i = 0; i < -k; ++i)
            scaled *= 5;
        exact.digits = toDecimalString(scaled);
        exact.exponent = static_cast<int>(exact.digits.size()) - 1 + k;
    } else if (k >= 0) {
        // A large integer: printf writes all of its digits exactly.
        std::string buffer(5000, '\0');
        const int length = std::snprintf(buffer.data(), buffer.size(), "%.0Lf", magnitude);
        exact.digits.assign(buffer.data(), static_cast<std::size_t>(length));
        exact.exponent = length - 1;
    } else {
        const int firstDigitBound = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
        const int significantBound = firstDigitBound + 1 - k;
        if (significantBound > precision + 2)
            return printScientific(magnitude, precision - 1); // no exact half possible
        exact = printScientific(magnitude, precision + 1);   // all digits, exactly
    }

    while (exact.digits.size() > 1 && exact.digits.back() == '0')
        exact.digits.pop_back();
    if (exact.digits.size() <= static_cast<std::size_t>(precision))
        return exact;

    Decimal rounded{exact.digits.substr(0, static_cast<std::size_t>(precision)), exact.exponent};
    if (exact.digits[static_cast<std::size_t>(precision)] >= '5') {
        int i = precision - 1;
        for (; i >= 0 && rounded.digits[i] == '9'; --i)
            rounded.digits[i] = '0';
        if (i >= 0) {
            ++rounded.digits[i];
        } else {
            rounded.digits.insert(rounded.digits.begin(), '1');
            rounded.digits.pop_back();
            ++rounded.exponent;
        }
    }
    return rounded;
}

QString fixed(const Decimal& d)
{
    QString text;
    if (d.exponent < 0) {
        text = QStringLiteral("0.") + QString(-d.exponent - 1, u'0');
        text += QString::fromLatin1(d.digits.data(), d.digits.size());
        return text;
    }
    const auto integerDigits = static_cast<std::size_t>(d.exponent) + 1;
    if (d.digits.size() <= integerDigits)
        return QString::fromLatin1(d.digits.data(), d.digits.size()) +
               QString(qsizetype(integerDigits - d.digits.size()), u'0');
    return QString::fromLatin1(d.digits.data(), integerDigits) + u'.' +
           QString::fromLatin1(d.digits.data() + integerDigits, d.digits.size() - integerDigits);
}

QString scientific(const Decimal& d)
{
    QString text(QChar(d.digits[0]));
    if (d.digits.size() > 1)
        text += u'.' + QString::fromLatin1(d.digits.data() + 1, d.digits.size() - 1);
    return text + u'E' + QString::number(d.exponent);
}

} // namespace

QString general(long double value, int precision)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");

    Decimal d = roundSignificant(std::fabs(value), precision);
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    const bool useFixed = d.exponent >= -4 && d.exponent < precision;
    const QString body = useFixed ? fixed(d) : scientific(d);
    return value < 0 ? u'-' + body : body;
}

} // namespace NumberFormat
