#include "core/text/NumberFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace NumberFormat {

namespace {

__extension__ using uint128 = unsigned __int128;

constexpr int maxPrecision = 18;
constexpr int maxDigits = 48; // enough for every exact expansion we keep, see below

// A magnitude as its leading significant decimal digits (no leading zero) and the decimal
// exponent of the first one: digits "123", exponent 1 stands for 12.3. Digits past the ones
// kept are never needed: rounding half away from zero looks at one digit past the precision.
struct Decimal
{
    char digits[maxDigits];
    int count = 0;
    int exponent = 0;

    void assign(const char* text, int length)
    {
        count = std::min(length, maxDigits);
        std::memcpy(digits, text, static_cast<std::size_t>(count));
    }
};

// printf's %Le output, split into digits and exponent. Its separator follows LC_NUMERIC, so it
// is skipped whatever it is.
Decimal printScientific(long double magnitude, int digitsAfterPoint)
{
    char buffer[maxDigits + 32];
    std::snprintf(buffer, sizeof buffer, "%.*Le", digitsAfterPoint, magnitude);
    Decimal result;
    const char* p = buffer;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && result.count < maxDigits)
            result.digits[result.count++] = *p;
    }
    if (*p == 'e')
        result.exponent = std::atoi(p + 1);
    return result;
}

Decimal fromInteger(uint128 value, int exponentShift)
{
    constexpr std::uint64_t tenTo19 = 10000000000000000000ull;
    char buffer[48];
    char* end;
    if ((value >> 64) == 0) {
        end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint64_t>(value)).ptr;
    } else {
        const auto high = static_cast<std::uint64_t>(value / tenTo19);
        const auto low = static_cast<std::uint64_t>(value % tenTo19);
        char* middle = std::to_chars(buffer, buffer + 20, high).ptr;
        end = std::to_chars(middle, middle + 20, low).ptr;
        const auto lowDigits = end - middle;
        if (lowDigits < 19) { // zeros lost at the front of the low half
            std::memmove(middle + (19 - lowDigits), middle, std::size_t(lowDigits));
            std::fill(middle, middle + (19 - lowDigits), '0');
            end = middle + 19;
        }
    }
    Decimal result;
    result.assign(buffer, int(end - buffer));
    result.exponent = int(end - buffer) - 1 + exponentShift;
    return result;
}

std::uint64_t powerOfFive(int n)
{
    static const auto powers = [] {
        std::array<std::uint64_t, 28> table{};
        table[0] = 1;
        for (std::size_t i = 1; i < table.size(); ++i)
            table[i] = table[i - 1] * 5;
        return table;
    }();
    return powers[std::size_t(n)];
}

// A finite nonzero magnitude as m * 2^k with m odd, read straight from the extended format's
// bits (64-bit significand with its integer bit, 15-bit exponent biased by 16383).
static_assert(std::numeric_limits<long double>::digits == 64, "x87 extended precision expected");

std::pair<std::uint64_t, int> binaryParts(long double magnitude)
{
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &magnitude, sizeof bytes);
    std::uint64_t mantissa = 0;
    std::memcpy(&mantissa, bytes, sizeof mantissa);
    const int biasedExponent = (bytes[8] | (bytes[9] << 8)) & 0x7FFF;
    int k = (biasedExponent == 0 ? 1 : biasedExponent) - 16383 - 63;
    const int trailingZeros = __builtin_ctzll(mantissa);
    return {mantissa >> trailingZeros, k + trailingZeros};
}

// Rounds to `precision` significant digits with halves going away from zero. printf rounds
// correctly but sends an exact half to the even neighbour, so wherever an exact half is
// possible the exact digits are produced and rounded by hand. A binary fraction m * 2^k (m odd,
// k < 0) has its last nonzero decimal digit at 10^k, so it can only be an exact half when its
// digits end within precision + 1.
Decimal roundSignificant(long double magnitude, std::uint64_t mantissa, int k, int precision)
{
    Decimal exact;
    if (k >= 0 && k < 64 && (mantissa >> (63 - k)) == 0) {
        exact = fromInteger(mantissa << k, 0);
    } else if (k < 0 && k >= -27) {
        // m * 2^k is exactly m * 5^-k / 10^-k, and 128 bits hold m * 5^-k. This covers every
        // total and weight a teacher types, and keeps the data file's writer fast.
        exact = fromInteger(uint128(mantissa) * powerOfFive(-k), k);
    } else if (k >= 0) {
        // A large integer: printf writes all of its digits exactly.
        std::vector<char> buffer(5000);
        const int length = std::snprintf(buffer.data(), buffer.size(), "%.0Lf", magnitude);
        exact.assign(buffer.data(), length);
        exact.exponent = length - 1;
    } else {
        const int firstDigitBound = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
        const int significantBound = firstDigitBound + 1 - k;
        if (significantBound > precision + 2)
            return printScientific(magnitude, precision - 1); // no exact half possible
        exact = printScientific(magnitude, precision + 1);    // all digits, exactly
    }

    if (exact.count <= precision)
        return exact;
    const bool roundUp = exact.digits[precision] >= '5';
    exact.count = precision;
    if (roundUp) {
        int i = precision - 1;
        for (; i >= 0 && exact.digits[i] == '9'; --i)
            exact.digits[i] = '0';
        if (i >= 0) {
            ++exact.digits[i];
        } else {
            exact.digits[0] = '1';
            std::fill(exact.digits + 1, exact.digits + precision, '0');
            ++exact.exponent;
        }
    }
    return exact;
}

const std::array<uint128, 39>& powersOfTen()
{
    static const auto powers = [] {
        std::array<uint128, 39> table{};
        table[0] = 1;
        for (std::size_t i = 1; i < table.size(); ++i)
            table[i] = table[i - 1] * 10;
        return table;
    }();
    return powers;
}

int decimalDigitCount(uint128 value)
{
    const auto& powers = powersOfTen();
    int count = 1;
    while (count < int(powers.size()) && value >= powers[std::size_t(count)])
        ++count;
    return count;
}

// The shortcut for a fraction m * 2^k with -27 <= k < 0, which covers every total and weight a
// teacher types: its exact digits are those of m * 5^-k, and rounding half away from zero needs
// only the first precision + 1 of them. Dropping the d digits after those is a division by
// 10^d = 2^d * 5^d, so they come from a multiplication and a shift: m * 5^(-k-d) / 2^d. False
// when more digits are to be dropped than there are binary places; the exact routine goes on.
bool roundShortFraction(std::uint64_t mantissa, int k, int precision, Decimal& result)
{
    const int places = -k;
    const uint128 exact = uint128(mantissa) * powerOfFive(places);
    const int digitCount = decimalDigitCount(exact);
    const int dropped = digitCount - (precision + 1);
    if (dropped > places)
        return false;
    std::uint64_t kept = dropped <= 0
                             ? static_cast<std::uint64_t>(exact)
                             : static_cast<std::uint64_t>(
                                   (uint128(mantissa) * powerOfFive(places - dropped)) >> dropped);
    result.exponent = digitCount - 1 + k;
    if (dropped >= 0) { // kept holds the rounding digit last
        const bool roundUp = kept % 10 >= 5;
        kept = kept / 10 + (roundUp ? 1 : 0);
        if (kept == powersOfTen()[std::size_t(precision)]) { // 99..9 rounded up to 10..0
            kept /= 10;
            ++result.exponent;
        }
    }
    result.count =
        int(std::to_chars(result.digits, result.digits + maxDigits, kept).ptr - result.digits);
    return true;
}

char* writeFixed(char* out, const Decimal& d)
{
    if (d.exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -d.exponent - 1, '0');
        return std::copy_n(d.digits, d.count, out);
    }
    const int integerDigits = d.exponent + 1;
    if (d.count <= integerDigits) {
        out = std::copy_n(d.digits, d.count, out);
        return std::fill_n(out, integerDigits - d.count, '0');
    }
    out = std::copy_n(d.digits, integerDigits, out);
    *out++ = '.';
    return std::copy_n(d.digits + integerDigits, d.count - integerDigits, out);
}

char* writeScientific(char* out, const Decimal& d)
{
    *out++ = d.digits[0];
    if (d.count > 1) {
        *out++ = '.';
        out = std::copy_n(d.digits + 1, d.count - 1, out);
    }
    *out++ = 'E';
    return std::to_chars(out, out + 8, d.exponent).ptr;
}

// The general format of a finite nonzero value from its rounded digits.
int writeGeneral(char* out, long double value, Decimal d, int precision)
{
    char* const start = out;
    while (d.count > 1 && d.digits[d.count - 1] == '0')
        --d.count;
    if (value < 0)
        *out++ = '-';
    const bool useFixed = d.exponent >= -4 && d.exponent < precision;
    out = useFixed ? writeFixed(out, d) : writeScientific(out, d);
    return int(out - start);
}

// NaN, infinities and zero, which have no digits to round; -1 for every other value.
int writeSpecial(char* out, long double value)
{
    char* const start = out;
    if (std::isnan(value))
        return int(std::copy_n("NAN", 3, out) - start);
    if (std::isinf(value)) {
        if (value < 0)
            *out++ = '-';
        return int(std::copy_n("INF", 3, out) - start);
    }
    if (value == 0) {
        *out = '0';
        return 1;
    }
    return -1;
}

// The general format of a finite nonzero value, given as mantissa * 2^k with the mantissa odd:
// the shortcuts for integers and short fractions where they apply, else the exact routine.
int writeFinite(char* out, long double value, std::uint64_t mantissa, int k, int precision)
{
    if (k >= 0 && k < 64 && (mantissa >> (63 - k)) == 0) {
        // An integer of at most `precision` digits is written as it is.
        char digits[24];
        char* end = std::to_chars(digits, digits + sizeof digits, mantissa << k).ptr;
        if (end - digits <= precision) {
            char* const start = out;
            if (value < 0)
                *out++ = '-';
            return int(std::copy(digits, end, out) - start);
        }
    }
    Decimal d;
    if (!(k < 0 && k >= -27 && roundShortFraction(mantissa, k, precision, d)))
        d = roundSignificant(std::fabs(value), mantissa, k, precision);
    return writeGeneral(out, value, d, precision);
}

} // namespace

int generalAscii(char* out, long double value, int precision)
{
    precision = std::clamp(precision, 1, maxPrecision);
    if (const int length = writeSpecial(out, value); length >= 0)
        return length;
    const auto [mantissa, k] = binaryParts(std::fabs(value));
    return writeFinite(out, value, mantissa, k, precision);
}

int generalAsciiExact(char* out, long double value, int precision)
{
    precision = std::clamp(precision, 1, maxPrecision);
    if (const int length = writeSpecial(out, value); length >= 0)
        return length;
    const long double magnitude = std::fabs(value);
    const auto [mantissa, k] = binaryParts(magnitude);
    return writeGeneral(out, value, roundSignificant(magnitude, mantissa, k, precision), precision);
}

int fileAscii(char* out, float value)
{
    constexpr int precision = 15;
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int biasedExponent = int(bits >> 23 & 0xFF);
    // Zero, subnormals, infinities and NaN take the general routine.
    if (biasedExponent == 0 || biasedExponent == 0xFF)
        return generalAscii(out, value, precision);
    std::uint64_t mantissa = (bits & 0x7FFFFF) | 0x800000;
    int k = biasedExponent - 127 - 23;
    const int trailingZeros = __builtin_ctzll(mantissa);
    mantissa >>= trailingZeros;
    k += trailingZeros;
    return writeFinite(out, value, mantissa, k, precision);
}

QString general(long double value, int precision)
{
    char buffer[generalBufferSize];
    return QString::fromLatin1(buffer, generalAscii(buffer, value, precision));
}

} // namespace NumberFormat
