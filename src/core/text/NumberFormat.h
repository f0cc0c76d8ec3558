#pragma once

#include <QString>

// The general number format: the value rounded to `precision` significant digits (halves away
// from zero), trailing zeros and a trailing separator dropped, fixed notation while the rounded
// magnitude is at least 0.0001 and below 10^precision, otherwise scientific notation such as
// 1E3, 1.23E3, 1.2E-5, 1.5E20. Zero is "0"; the separator is always ".".
namespace NumberFormat {

QString general(long double value, int precision);

// The same text as ASCII into `out`, which holds at least generalBufferSize bytes; returns the
// length. For writers that build bytes directly.
inline constexpr int generalBufferSize = 32;
int generalAscii(char* out, long double value, int precision);

// The same digits by the exact routine alone, without the shortcuts generalAscii takes for
// integers and short fractions: the reference the tests hold those shortcuts to.
int generalAsciiExact(char* out, long double value, int precision);

// The data file's form of a single, as file() gives it, read from the single's own bits: the
// widening to extended precision and back costs more than the rest.
int fileAscii(char* out, float value);

// The two precisions the program uses: 3 digits in the grid, 15 in the data file (where a
// single is widened exactly before formatting).
inline QString grid(long double value)
{
    return general(value, 3);
}
inline QString file(float value)
{
    return general(static_cast<long double>(value), 15);
}

} // namespace NumberFormat
