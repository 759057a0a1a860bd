#pragma once
#include "RegionPlan.h"
#include "model/RegionRaster.h"

#include <QByteArray>

namespace tembrook::region {

// The municipality raster as ZelmoraNo.bmp holds it: 14-byte file header,
// 56-byte info header, then 1800 rows of 1800 pixels (bytes: municipality,
// blue, green, red), bottom row first.
QByteArray MakeRaster(const TPlan& plan);

} // namespace tembrook::region
