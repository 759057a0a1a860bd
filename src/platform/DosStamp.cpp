/*
 * Turns file modification times into packed DOS stamps and judges from them whether a cache is
 * newer than its source. The path overload stamps both files and hands the pair to the comparison,
 * which touches no disk. A file that cannot be stamped yields a state to compare, not an
 * exception.
 */
#include "DosStamp.h"

#include <chrono>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace tembrook {

std::optional<std::uint32_t> PackDosStamp(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 1980) return 0; // before the DOS epoch: the smallest stamp
    if (year > 2107) return std::nullopt;
    // Year, month and day take 7, 4 and 5 bits: 2024-03-05 gives (44 << 9) | (3 << 5) | 5 = 22629.
    const auto date = static_cast<std::uint32_t>(((year - 1980) << 9) | (month << 5) | day);
    const auto time = static_cast<std::uint32_t>((hour << 11) | (minute << 5) | (second / 2));
    return (date << 16) | time;
}

TFileStamp ReadFileStamp(const std::filesystem::path& path)
{
    using TState = TFileStamp::TState;
    // Opening a named pipe to probe it would wait for a writer: look, do not open.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(path.c_str(), R_OK) != 0) return {};
    const std::time_t t = st.st_mtim.tv_sec;
    const std::int64_t nanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    std::tm local{};
    if (!localtime_r(&t, &local)) return {TState::BeyondCalendar, 0};
    const auto packed = PackDosStamp(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                     local.tm_min, local.tm_sec);
    if (!packed) return {TState::BeyondCalendar, 0};
    return {TState::Stamped, *packed, nanoseconds};
}

bool CacheIsFresh(const TFileStamp& cache, const TFileStamp& source)
{
    using TState = TFileStamp::TState;
    // Tested first, so a missing cache is stale even when its source is missing too.
    if (cache.State != TState::Stamped) return false;
    switch (source.State) {
    case TState::Unreadable: return true;
    case TState::BeyondCalendar: return false;
    case TState::Stamped:
        // Two files with identical times down to the nanosecond leave the cache stale.
        return cache.Value > source.Value || (cache.Value == source.Value && cache.Nanoseconds > source.Nanoseconds);
    }
    return false;
}

bool CacheIsFresh(const std::filesystem::path& cache, const std::filesystem::path& source)
{
    return CacheIsFresh(ReadFileStamp(cache), ReadFileStamp(source));
}

} // namespace tembrook
