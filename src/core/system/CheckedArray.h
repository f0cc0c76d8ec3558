#pragma once

#include "core/system/AppError.h"

#include <array>
#include <vector>

// A fixed array indexed from Low to High, like the tables of the workbook (values 1 to 5,
// rows 0 to 49). Every index is checked: one outside the bounds throws the range check error
// and never touches memory outside the array.
template <typename T, int Low, int High> class CheckedArray
{
    static_assert(Low <= High);

public:
    static constexpr int low = Low;
    static constexpr int high = High;
    static constexpr int count = High - Low + 1;

    T& operator[](int index) { return items[offset(index)]; }
    const T& operator[](int index) const { return items[offset(index)]; }

    void fill(const T& value) { items.fill(value); }
    auto begin() { return items.begin(); }
    auto end() { return items.end(); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

    friend bool operator==(const CheckedArray&, const CheckedArray&) = default;

private:
    static std::size_t offset(int index)
    {
        if (index < Low || index > High)
            throw AppError::rangeCheck();
        return static_cast<std::size_t>(index - Low);
    }

    std::array<T, count> items{};
};

// A growable list indexed from 0 with the same checking.
template <typename T> class CheckedList
{
public:
    T& operator[](qsizetype index) { return items[offset(index)]; }
    const T& operator[](qsizetype index) const { return items[offset(index)]; }

    qsizetype size() const { return static_cast<qsizetype>(items.size()); }
    void assign(qsizetype count, const T& value)
    {
        items.assign(static_cast<std::size_t>(count), value);
    }
    void append(const T& value) { items.push_back(value); }
    void clear() { items.clear(); }
    auto begin() { return items.begin(); }
    auto end() { return items.end(); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

    friend bool operator==(const CheckedList&, const CheckedList&) = default;

private:
    std::size_t offset(qsizetype index) const
    {
        if (index < 0 || index >= size())
            throw AppError::rangeCheck();
        return static_cast<std::size_t>(index);
    }

    std::vector<T> items;
};
