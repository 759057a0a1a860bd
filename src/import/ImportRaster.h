#pragma once
#include "import/SourceRegion.h"

#include <QByteArray>
#include <QPointF>
#include <cstdint>
#include <vector>

namespace tembrook {

// Municipality number of every grid pixel, GDAL's row order (row 0 at the
// top): the municipality covering the pixel's centre, 0 for none.
std::vector<std::uint8_t> RasterizeMunicipalities(const TSourceRegion& region);

// Column and row (from the top) of a point of the grid's coordinate system.
QPointF GridPixel(const TSourceRegion& region, QPointF point);

// The raster file bytes (headers and pixels, bottom row first): land in the
// base map's land colour, coast, subprefecture borders, rivers and roads as
// the demo region draws them, every pixel keeping its municipality number.
QByteArray RegionRasterBytes(const TSourceRegion& region, const std::vector<std::uint8_t>& numbers,
                             const std::vector<std::vector<QPointF>>& roads, const std::vector<std::vector<QPointF>>& rivers);

} // namespace tembrook
