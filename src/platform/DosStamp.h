#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>

namespace tembrook {

// A file's last-write time in local time, packed as an MS-DOS date-time: date in
// the high 16 bits (years since 1980 in the top seven), time in the low 16 at
// 2-second resolution. Dates before 1980 pack as 0.
struct TFileStamp {
    enum class TState { Stamped, Unreadable, BeyondCalendar };
    TState State = TState::Unreadable;
    std::uint32_t Value = 0; // meaningful when Stamped
    // The modification time in nanoseconds since 1970, to order two files of one
    // 2-second tick (a cache written right after its source).
    std::int64_t Nanoseconds = 0;
};

TFileStamp ReadFileStamp(const std::filesystem::path& path);

// The stamp of a local time (years 1980..2107 pack; earlier gives 0); nullopt beyond 2107.
std::optional<std::uint32_t> PackDosStamp(int year, int month, int day, int hour, int minute, int second);

// Whether a cache file may stand in for what it was computed from: the cache's
// stamp is later than the source's. A source that cannot be read (the region may
// ship without it) lets a readable cache stand. A time the stamp cannot hold, on
// either file, makes the cache stale: it is computed again, never trusted.
// Stamps compare as unsigned numbers, so dates from 2044 on order correctly; two
// files of the same stamp compare by their full modification times. Only regular
// files are stamped (a named pipe or device is unreadable).
bool CacheIsFresh(const std::filesystem::path& cache, const std::filesystem::path& source);

bool CacheIsFresh(const TFileStamp& cache, const TFileStamp& source);

} // namespace tembrook
