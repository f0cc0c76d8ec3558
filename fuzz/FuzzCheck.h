#pragma once

#include <QDebug>
#include <QString>

#include <cstdio>
#include <cstdlib>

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
