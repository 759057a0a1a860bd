#pragma once
#include "RegionPlan.h"

#include <QByteArray>

namespace tembrook::region {

// Feature colours (red, green, blue); the base map colours a feature by the
// first non-zero of red, green, blue.
struct TRgb { std::uint8_t Red, Green, Blue; };
constexpr TRgb CoastColour{0, 0, 200};
constexpr TRgb RiverColour{0, 0, 255};
constexpr TRgb BorderColour{0, 150, 0};
constexpr TRgb RoadColour{210, 0, 0};

// The municipality raster as ZelmoraNo.bmp holds it: 14-byte file header,
// 56-byte info header, then 1800 rows of 1800 pixels (bytes: municipality,
// blue, green, red), bottom row first.
QByteArray MakeRaster(const TPlan& plan);

constexpr int RasterHeaderBytes = 70;

} // namespace tembrook::region
