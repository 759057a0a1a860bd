#include "DosStamp.h"

#include <chrono>
#include <ctime>
#include <fstream>

namespace tembrook {

std::optional<std::uint32_t> PackDosStamp(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 1980) return 0; // before the DOS epoch: the smallest stamp
    if (year > 2107) return std::nullopt;
    const auto date = static_cast<std::uint32_t>(((year - 1980) << 9) | (month << 5) | day);
    const auto time = static_cast<std::uint32_t>((hour << 11) | (minute << 5) | (second / 2));
    return (date << 16) | time;
}

TFileStamp ReadFileStamp(const std::filesystem::path& path)
{
    using TState = TFileStamp::TState;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return {};
    {
        std::ifstream probe(path, std::ios::binary);
        if (!probe) return {};
    }
    const auto fileTime = std::filesystem::last_write_time(path, ec);
    if (ec) return {};
    const auto systemTime =
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(fileTime));
    const std::time_t t = std::chrono::system_clock::to_time_t(systemTime);
    std::tm local{};
    if (!localtime_r(&t, &local)) return {TState::BeyondCalendar, 0};
    const auto packed = PackDosStamp(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                     local.tm_min, local.tm_sec);
    if (!packed) return {TState::BeyondCalendar, 0};
    return {TState::Stamped, *packed};
}

bool CacheIsFresh(const TFileStamp& cache, const TFileStamp& source)
{
    using TState = TFileStamp::TState;
    if (cache.State != TState::Stamped) return false;
    switch (source.State) {
    case TState::Unreadable: return true;
    case TState::BeyondCalendar: return false;
    case TState::Stamped: return cache.Value > source.Value;
    }
    return false;
}

bool CacheIsFresh(const std::filesystem::path& cache, const std::filesystem::path& source)
{
    return CacheIsFresh(ReadFileStamp(cache), ReadFileStamp(source));
}

} // namespace tembrook
