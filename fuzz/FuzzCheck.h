#pragma once

#include <QByteArray>
#include <QDebug>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// A property that every input must keep. A broken one aborts, which libFuzzer reports as a crash
// and saves the input for; the message says which property broke, for the report.
#define FUZZ_CHECK(condition, ...)                                                                 \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "\nbroken property: %s (%s:%d)\n", #condition, __FILE__,          \
                         __LINE__);                                                                \
            fuzzDetail(__VA_ARGS__);                                                               \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

inline void fuzzDetail() {}

// Long texts are cut for the report: the input file holds them whole.
template <typename Value> auto fuzzShown(const Value& value)
{
    return value;
}
inline QString fuzzShown(const QString& text)
{
    constexpr qsizetype shownLength = 300;
    if (text.size() <= shownLength)
        return text;
    return text.left(shownLength) + QStringLiteral("... (%1 characters)").arg(text.size());
}

// Extra values shown with a broken property, quoted so that invisible characters show.
template <typename... Values> void fuzzDetail(const Values&... values)
{
    auto debug = qDebug().nospace();
    ((debug << fuzzShown(values) << " "), ...);
}

// Inputs are bytes; after a first byte 0xFF they are raw UTF-16 in the machine's byte order
// instead, so that every code unit, lone surrogates too, reaches the code under test.
inline bool isUtf16Input(const std::uint8_t* data, std::size_t size)
{
    return size > 0 && data[0] == 0xFF;
}

inline QString utf16Input(const std::uint8_t* data, std::size_t size)
{
    std::vector<char16_t> units((size - 1) / 2);
    if (!units.empty())
        std::memcpy(units.data(), data + 1, units.size() * sizeof(char16_t));
    return QString::fromUtf16(units.data(), qsizetype(units.size()));
}

// The input as a text: raw UTF-16 after a first byte 0xFF, else UTF-8.
inline QString textInput(const std::uint8_t* data, std::size_t size)
{
    if (isUtf16Input(data, size))
        return utf16Input(data, size);
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}
