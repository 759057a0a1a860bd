#pragma once
#include <array>
#include <cassert>
#include <cstddef>

namespace tembrook {

// A fixed-capacity table indexed Lo..Hi inclusive, so that the data model's
// 1-based tables read as they are numbered: ShichosonData[1] is municipality 1.
// Storage is std::array, or TZeroFilledArray for a large table of plain
// values that is mostly left unused.
template <typename T, int Lo, int Hi, template <typename, std::size_t> class Storage = std::array>
class TFixedArray {
public:
    static_assert(Hi >= Lo);
    static constexpr int Low = Lo;
    static constexpr int High = Hi;
    static constexpr std::size_t Size = static_cast<std::size_t>(Hi - Lo + 1);

    static constexpr bool InRange(int i) { return i >= Lo && i <= Hi; }

    T& operator[](int i) { assert(InRange(i)); return items[static_cast<std::size_t>(i - Lo)]; }
    const T& operator[](int i) const { assert(InRange(i)); return items[static_cast<std::size_t>(i - Lo)]; }

    auto begin() { return items.begin(); }
    auto end() { return items.end(); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }
    void Fill(const T& v) { items.fill(v); }

private:
    Storage<T, Size> items{};
};

} // namespace tembrook
