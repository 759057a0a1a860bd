#pragma once
#include "map/Boundaries.h"

#include <QByteArray>
#include <filesystem>
#include <memory>
#include <optional>

namespace tembrook {

// Traced borders are kept in the region's map cache folder beside the reach
// pictures (Maps/Borders.dat), so a process that exports a map does not trace
// them again. The file carries a digest of everything the tracing read (the
// raster's municipality numbers and each municipality's subprefecture) and a
// checksum of its own bytes: a cache that is damaged, cut short or made from
// another raster is not used, and the borders are traced again and stored.

std::filesystem::path BoundaryCacheFile(const TRegion& region);

// Digest of the tracing's inputs: a raster whose numbers or subprefectures
// changed has another one.
QByteArray BoundaryInputDigest(const TRegion& region);

// The cache file's bytes for these boundaries traced from inputs with that digest.
QByteArray BoundaryCacheBytes(const TRegionBoundaries& boundaries, const QByteArray& inputDigest);

// The boundaries the bytes hold when they are whole and were made from inputs
// with that digest; nullopt otherwise.
std::optional<TRegionBoundaries> BoundariesFromCache(const QByteArray& bytes, const QByteArray& inputDigest);

// Where the boundaries of a call to RegionBoundaries came from.
enum class TBoundarySource { Memory, CacheFile, Traced };

// RegionBoundaries, saying where the boundaries came from: the process's
// memory (same inputs as the last call), the cache file, or a new trace
// (then stored in the cache file; a failed store costs only the next process
// a trace and is not reported).
TResult<std::shared_ptr<const TRegionBoundaries>> RegionBoundaries(const TRegion& region, TBoundarySource* source);

// Forgets the boundaries kept in memory, so the next call reads the cache
// file or traces (tests; a region loaded again needs none of this).
void ForgetRegionBoundaries();

} // namespace tembrook
