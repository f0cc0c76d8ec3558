// The text-to-number conversions against the C library. A reference written from the accepted
// shapes in Conversions.h decides which texts are numbers; strtoll/strtoull and strtold (C
// locale) give their values. The conversions must accept exactly the same texts and give the
// same values, bit for bit.
//
// Input: UTF-8; or, after a first byte 0xFF, raw UTF-16 in the machine's byte order.

#include "FuzzCheck.h"

#include "core/system/AppError.h"
#include "core/text/Conversions.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>

namespace {

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(char16_t c)
{
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The header leaves "blanks" open. Integers skip spaces only (as the program's integer texts
// always did); decimals trim spaces, TABs and line ends, which grid cells pasted from other
// programs carry.
bool isIntegerBlank(char16_t c)
{
    return c == u' ';
}

bool isDecimalBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Only called on texts whose shape was checked, so all ASCII.
std::string asciiOf(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

// Leading blanks, an optional sign, then decimal digits, or hexadecimal digits after "$",
// "0x" or "0X" (a 32-bit pattern, negated by a minus); nothing after them; within 32 bits.
std::optional<qint32> referenceInteger(std::u16string_view text)
{
    while (!text.empty() && isIntegerBlank(text.front()))
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    bool hexadecimal = false;
    if (text.starts_with(u"$")) {
        hexadecimal = true;
        text.remove_prefix(1);
    } else if (text.starts_with(u"0x") || text.starts_with(u"0X")) {
        hexadecimal = true;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;
    for (char16_t c : text) {
        if (!(hexadecimal ? isHexDigit(c) : isDigit(c)))
            return std::nullopt;
    }

    const std::string digits = asciiOf(text);
    errno = 0;
    const unsigned long long magnitude =
        std::strtoull(digits.c_str(), nullptr, hexadecimal ? 16 : 10);
    if (errno == ERANGE)
        return std::nullopt;
    if (hexadecimal) {
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
        const auto pattern = quint32(magnitude);
        return qint32(negative ? 0u - pattern : pattern);
    }
    if (magnitude > 0x80000000ull)
        return std::nullopt;
    const auto value = static_cast<long long>(magnitude);
    if (!negative && value > INT32_MAX)
        return std::nullopt;
    return qint32(negative ? -value : value);
}

// Blanks around, an optional sign, digits with at most one "." (at least one digit), then an
// optional exponent: E or e, an optional sign, digits.
bool hasDecimalShape(std::u16string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    int digits = 0;
    bool separator = false;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i]))
            ++digits;
        else if (text[i] == u'.' && !separator)
            separator = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        int exponentDigits = 0;
        for (; i < text.size() && isDigit(text[i]); ++i)
            ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    return i == text.size();
}

std::optional<long double> referenceDecimal(std::u16string_view text)
{
    while (!text.empty() && isDecimalBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isDecimalBlank(text.back()))
        text.remove_suffix(1);
    if (!hasDecimalShape(text))
        return std::nullopt;
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const std::string ascii = asciiOf(text);
    errno = 0;
    char* end = nullptr;
    const long double value = strtold_l(ascii.c_str(), &end, cLocale);
    FUZZ_CHECK(end == ascii.c_str() + ascii.size(), QString::fromStdString(ascii));
    if (errno == ERANGE && std::isinf(value))
        return std::nullopt;
    return value;
}

bool sameBits(long double a, long double b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}

// Values printed with all their digits, for a report.
QString shown(std::optional<long double> value)
{
    if (!value)
        return QStringLiteral("no number");
    char text[64];
    std::snprintf(text, sizeof text, "%.21Lg", *value);
    return QString::fromLatin1(text);
}

template <typename Convert> bool throws(Convert convert)
{
    try {
        convert();
    } catch (const AppError&) {
        return true;
    }
    return false;
}

void checkText(const QString& text)
{
    const std::u16string_view view(QStringView(text).utf16(), std::size_t(text.size()));

    const std::optional<qint32> integer = Conversions::tryStrToInt(text);
    const std::optional<qint32> expectedInteger = referenceInteger(view);
    FUZZ_CHECK(integer == expectedInteger, text, integer.value_or(0), expectedInteger.value_or(0),
               integer.has_value(), expectedInteger.has_value());
    FUZZ_CHECK(throws([&] { Conversions::strToInt(text); }) == !integer.has_value(), text);

    const std::optional<long double> decimal = Conversions::tryStrToFloat(text);
    const std::optional<long double> expectedDecimal = referenceDecimal(view);
    FUZZ_CHECK(decimal.has_value() == expectedDecimal.has_value(), text, shown(decimal),
               shown(expectedDecimal));
    if (decimal)
        FUZZ_CHECK(sameBits(*decimal, *expectedDecimal), text, shown(decimal),
                   shown(expectedDecimal));
    FUZZ_CHECK(throws([&] { Conversions::strToFloat(text); }) == !decimal.has_value(), text);

    // Single precision: the decimal rounded once more; beyond the single range is no number.
    const std::optional<float> single = Conversions::tryStrToSingle(text);
    std::optional<float> expectedSingle;
    if (expectedDecimal && !std::isinf(static_cast<float>(*expectedDecimal)))
        expectedSingle = static_cast<float>(*expectedDecimal);
    FUZZ_CHECK(single.has_value() == expectedSingle.has_value(), text);
    if (single)
        FUZZ_CHECK(sameBits(*single, *expectedSingle), text, double(*single),
                   double(*expectedSingle));
    FUZZ_CHECK(throws([&] { Conversions::strToSingle(text); }) == !single.has_value(), text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checkText(textInput(data, size));
    return 0;
}
