#pragma once
#include "model/Region.h"
#include "map/CoverageTrace.h"
#include "platform/Result.h"

#include <QPointF>
#include <memory>
#include <vector>

namespace tembrook {

// One municipality (Number 1..179) or one subprefecture (Number 1..14) as
// traced from the raster: every piece of land it holds.
struct TAreaShape {
    int Number = 0;
    int Subprefecture = 0;  // of the municipality; the subprefecture itself for a subprefecture
    std::vector<TPolygon> Polygons;
};

struct TRegionBoundaries {
    std::vector<TAreaShape> Municipalities;   // by number, only those found on the raster
    std::vector<TAreaShape> Subprefectures;   // by number
    // Every border of the municipality coverage (labels are municipality
    // numbers, 0 outside), for dissolving municipalities into other groups.
    std::vector<TBorderChain> Borders;
};

// Traces the outlines of the municipalities and of the subprefectures from the
// raster's municipality numbers (numbers outside 1..179 are outside every
// municipality; map features drawn across land count to the land beside them;
// stray parts of a few pixels join their neighbour) as one coverage: each
// border is simplified once, to within tolerance world units, and neighbours
// share its vertices exactly. Outer rings run counter-clockwise, holes clockwise.
TResult<TRegionBoundaries> TraceBoundaries(const TRegion& region, double tolerance = 1.0);

// TraceBoundaries for the raster as it is now, traced once per raster content
// and shared afterwards; a failed trace is reported again on the next call.
TResult<std::shared_ptr<const TRegionBoundaries>> RegionBoundaries(const TRegion& region);

} // namespace tembrook
