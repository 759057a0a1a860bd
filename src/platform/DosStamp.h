#pragma once
#include <cstdint>
#include <filesystem>

namespace tembrook {

// The file's last-write time in local time, packed as an MS-DOS date-time
// (date in the high 16 bits, time in the low 16, 2-second resolution) and read
// as a signed 32-bit value; -1 when the file cannot be opened for reading.
// Cache files are trusted only when their stamp is greater than their source's.
std::int32_t FileDosStamp(const std::filesystem::path& path);

} // namespace tembrook
