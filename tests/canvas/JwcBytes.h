/*
 * Builds wider values from single bytes; U8At reads through at(), so a file that is too short
 * throws std::out_of_range instead of yielding garbage.
 */
#pragma once
// Reading little-endian fields back out of a drawing file in tests.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tembrook::test {

inline std::uint8_t U8At(const std::string& b, std::size_t at) { return static_cast<std::uint8_t>(b.at(at)); }
inline std::uint16_t U16At(const std::string& b, std::size_t at) { return U8At(b, at) | (U8At(b, at + 1) << 8); }
inline std::uint32_t U32At(const std::string& b, std::size_t at) { return U16At(b, at) | (std::uint32_t(U16At(b, at + 2)) << 16); }
inline float F32At(const std::string& b, std::size_t at) { return std::bit_cast<float>(U32At(b, at)); }
inline std::string Hex(std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Where char is signed, 0x96 would shift to -7 and index before digits.
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

} // namespace tembrook::test
