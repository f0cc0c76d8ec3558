#pragma once

#include <QString>

#include <optional>

// The text-to-number conversions the grids and files rely on. They accept exactly:
//  - integers: leading blanks, an optional sign, then decimal digits, or hexadecimal digits
//    after "$" or "0x"; nothing after them; the result must fit 32 bits;
//  - decimals: blanks around, an optional sign, digits with at most one "." and an optional
//    exponent (E or e, optional sign, digits).
// "inf", "nan", hexadecimal floats, trailing text and an empty text are not numbers.
namespace Conversions {

std::optional<qint32> tryStrToInt(QStringView text);
std::optional<long double> tryStrToFloat(QStringView text);

// The decimal conversion rounded to single precision; a value beyond the single range is not
// a number there.
std::optional<float> tryStrToSingle(QStringView text);

// The same by the full rule alone, without the shortcuts the two above take for plain
// integers and short decimals: the reference the tests hold those shortcuts to.
std::optional<qint32> tryStrToIntExact(QStringView text);
std::optional<float> tryStrToSingleExact(QStringView text);

// The throwing forms, with the platform's conversion messages naming the text.
qint32 strToInt(const QString& text);
long double strToFloat(const QString& text);
float strToSingle(const QString& text);

} // namespace Conversions
