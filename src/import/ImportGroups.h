#pragma once
#include "import/SourceRegion.h"

#include <cstdint>
#include <vector>

namespace tembrook {

// Numbers the groups (subprefectures) of the region and each municipality
// within its group. Municipalities with a group value keep it; those without
// one (no group field, or its cell empty) are put into groups by the import:
// contiguous municipalities (neighbours on the grid; an island joins the
// nearest across the sea), seeded by their district (N03_003), merged smallest
// first up to 30 a group until there are about 15 a group and at most 14
// groups, each named after its largest municipality; Notes says so.
// numbers is the grid of municipality numbers (GDAL row order). Throws
// TImportError naming file when the groups do not fit the model (14 groups,
// 30 municipalities in a group).
void AssignGroups(TSourceRegion& region, const std::vector<std::uint8_t>& numbers, const QString& file);

// Pairs of municipality numbers whose pixels meet (4-neighbours), with the
// length of their shared border in pixel edges; [a][b] for a, b in 1..N.
std::vector<std::vector<int>> GridNeighbours(const std::vector<std::uint8_t>& numbers, int municipalities);

} // namespace tembrook
