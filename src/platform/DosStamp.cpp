#include "DosStamp.h"

#include <chrono>
#include <ctime>
#include <fstream>

namespace tembrook {

std::int32_t FileDosStamp(const std::filesystem::path& path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return -1;
    {
        std::ifstream probe(path, std::ios::binary);
        if (!probe) return -1;
    }
    const auto fileTime = std::filesystem::last_write_time(path, ec);
    if (ec) return -1;
    const auto systemTime = std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(fileTime));
    const std::time_t t = std::chrono::system_clock::to_time_t(systemTime);
    std::tm local{};
    if (!localtime_r(&t, &local)) return -1;
    const int year = local.tm_year + 1900;
    if (year < 1980) return 0; // before the DOS epoch: the smallest stamp
    if (year > 2107) return -1; // beyond the DOS calendar: treat as unreadable
    const std::uint32_t date = static_cast<std::uint32_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    const std::uint32_t time = static_cast<std::uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    return static_cast<std::int32_t>((date << 16) | time);
}

} // namespace tembrook
