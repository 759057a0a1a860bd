#pragma once
#include "platform/Result.h"

#include <QByteArray>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tembrook {

// What a cache was computed from: a source file's name (without its folder, so a
// region keeps its caches when moved), size in bytes and SHA-256 checksum.
// A file's time alone cannot tell whether a cache still belongs to it: a file put
// back with its old time (mv, cp -p, rsync) would leave a cache computed from
// another file looking fresh.
struct TSourceStamp {
    std::string Name;
    std::uintmax_t Size = 0;
    QByteArray Checksum; // hex SHA-256 of the file's bytes
    friend bool operator==(const TSourceStamp&, const TSourceStamp&) = default;
};

using TCacheSources = std::vector<TSourceStamp>;

// The stamp of a regular file, or nullopt when it cannot be read. The checksum of
// an unchanged file (same inode, size, modification and change time) is computed
// once per process. Safe from several threads.
std::optional<TSourceStamp> StampSource(const std::filesystem::path& source);

// The stamps of all sources, or nullopt when any cannot be read.
std::optional<TCacheSources> StampSources(const std::vector<std::filesystem::path>& sources);

// The record of a cache's sources, kept beside it: "<cache file name>.source".
std::filesystem::path SourceRecordFile(const std::filesystem::path& cache);

// The record's text: a first line "tembrook cache sources 1", then one line per
// source "<size> <checksum> <name>" (LF line ends).
QByteArray FormatSourceRecord(const TCacheSources& sources);
std::optional<TCacheSources> ParseSourceRecord(const QByteArray& bytes);

enum class TCacheRecord {
    Matches,   // the record lists exactly these sources as they are now
    Differs,   // a record exists (readable or not) and names other sources or other contents
    Unrecorded // no record: a cache from before records were kept, or from another program
};

// How the cache's record compares with the sources' current stamps.
TCacheRecord CompareCacheRecord(const std::filesystem::path& cache, const TCacheSources& current);

// Writes a cache file and then its record through the checked write path. The old
// record is removed first, so that a cache file cut off by a crash between the two
// writes is never paired with a record of other sources. Without sources (one
// could not be read) no record is written. A failure names the file and the reason.
TResult<> WriteCacheFile(const std::filesystem::path& cache, const QByteArray& bytes,
                         const std::optional<TCacheSources>& sources);

} // namespace tembrook
