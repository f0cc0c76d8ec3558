#include "platform/Conversions.h"

#include "platform/AppError.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace Conversions {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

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
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

} // namespace

std::optional<qint32> tryStrToInt(QStringView text)
{
    qsizetype i = 0;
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
    const QStringView trimmed = text.trimmed();
    // Check the shape ourselves: strtold alone would take "inf", "nan", "0x1p3" and stop
    // silently at trailing text.
    QByteArray ascii;
    ascii.reserve(trimmed.size());
    qsizetype i = 0;
    if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-'))
        ascii.append(char(trimmed[i++].unicode()));
    int mantissaDigits = 0;
    bool seenSeparator = false;
    for (; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (isDigit(c)) {
            ++mantissaDigits;
        } else if (c == u'.' && !seenSeparator) {
            seenSeparator = true;
        } else {
            break;
        }
        ascii.append(char(c.unicode()));
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < trimmed.size() && (trimmed[i] == u'e' || trimmed[i] == u'E')) {
        ascii.append('e');
        ++i;
        if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-'))
            ascii.append(char(trimmed[i++].unicode()));
        int exponentDigits = 0;
        for (; i < trimmed.size() && isDigit(trimmed[i]); ++i, ++exponentDigits)
            ascii.append(char(trimmed[i].unicode()));
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != trimmed.size())
        return std::nullopt;

    // The separator is always ".", whatever LC_NUMERIC the desktop set.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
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
