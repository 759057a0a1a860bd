#pragma once
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace tembrook {

// Zero-filled memory from the system: fresh pages mapped only when first
// touched (huge pages for large blocks, where the machine offers them), so a
// table's untouched capacity costs neither time nor memory. Freed with
// ReleaseZeroFilled. Throws std::bad_alloc when there is no memory.
void* AllocateZeroFilled(std::size_t bytes);
void ReleaseZeroFilled(void* block, std::size_t bytes) noexcept;

// Asks for huge pages under the whole 2 MiB pages of a fresh, not yet written
// heap block (a large decoded text, a file's bytes): one fault instead of 512
// when it is filled. Only a hint; a block holding no whole huge page is left.
void AdviseHugePages(void* block, std::size_t bytes) noexcept;

// A fixed-capacity array of N elements whose storage comes zero-filled from
// the system instead of being constructed (and so written) element by element.
// For element types whose default value is all zero bytes and that need no
// constructor or destructor to live in memory (plain numbers and structs of
// them), so zero-filled memory already holds N default elements.
template <typename T, std::size_t N>
class TZeroFilledArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "zero-filled storage holds plain values only");

public:
    static constexpr std::size_t Bytes = N * sizeof(T);

    TZeroFilledArray() : items(static_cast<T*>(AllocateZeroFilled(Bytes))) {}
    TZeroFilledArray(const TZeroFilledArray& other) : TZeroFilledArray() { *this = other; }
    TZeroFilledArray& operator=(const TZeroFilledArray& other)
    {
        if (this != &other) std::memcpy(static_cast<void*>(items), other.items, Bytes);
        return *this;
    }
    ~TZeroFilledArray() { ReleaseZeroFilled(items, Bytes); }

    T& operator[](std::size_t i) { return items[i]; }
    const T& operator[](std::size_t i) const { return items[i]; }
    T* data() { return items; }
    const T* data() const { return items; }
    static constexpr std::size_t size() { return N; }
    T* begin() { return items; }
    T* end() { return items + N; }
    const T* begin() const { return items; }
    const T* end() const { return items + N; }
    void swap(TZeroFilledArray& other) noexcept { std::swap(items, other.items); }
    void fill(const T& value)
    {
        for (T& item : *this) item = value;
    }

private:
    T* items;
};

} // namespace tembrook
