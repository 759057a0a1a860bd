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

// Gives a municipality that covers no pixel centre (a small one, or one far
// from the rest on a coarse grid) the pixel of a point on its surface. Throws
// TImportError naming file, the municipality and its size when two such
// municipalities would need the same pixel.
void GiveEveryMunicipalityAPixel(const TSourceRegion& region, std::vector<std::uint8_t>& numbers, const QString& file);

// Pixels of each municipality, by number - 1.
std::vector<int> PixelCounts(const TSourceRegion& region, const std::vector<std::uint8_t>& numbers);

// Column and row (from the top) of a point of the grid's coordinate system.
QPointF GridPixel(const TSourceRegion& region, QPointF point);

// The raster file bytes (headers and pixels, bottom row first): land in the
// base map's land colour, coast, subprefecture borders, rivers and roads as
// the demo region draws them, every pixel keeping its municipality number. The
// coast is drawn on the outermost land pixels, so the sea stays unnumbered and
// uncoloured and a traced outline ends where the land does; every municipality
// keeps at least one pixel in the land colour (the first pixel class).
QByteArray RegionRasterBytes(const TSourceRegion& region, const std::vector<std::uint8_t>& numbers,
                             const std::vector<std::vector<QPointF>>& roads, const std::vector<std::vector<QPointF>>& rivers);

} // namespace tembrook
