#pragma once
#include "import/RoadNetwork.h"
#include "import/SourceRegion.h"

#include <QPointF>
#include <cstdint>
#include <vector>

namespace tembrook {

// Where each municipality's road distances start, by municipality number - 1,
// in the grid's system: its town hall from townHalls (points carrying the
// code field; empty path: none) or else a point on its surface. Throws
// TImportError naming the file, or the municipality whose surface gives no point.
std::vector<QPointF> MunicipalityPoints(const TSourceRegion& region, const std::filesystem::path& townHalls, const QString& codeField);

// The road vertex nearest each point among the vertices inside its
// municipality (numbers: the grid's municipality numbers, GDAL's row order);
// -1 for a municipality with no road vertex of its own.
std::vector<int> SnapToRoads(const TSourceRegion& region, const TRoadNetwork& roads, const std::vector<QPointF>& points,
                             const std::vector<std::uint8_t>& numbers);

} // namespace tembrook
