#pragma once
#include "model/Region.h"

#include <QString>
#include <QStringList>

namespace tembrook {

// The part of the raster that is painted and counted for centres
// (the hit test reads the whole raster).
constexpr int ScanColumnFirst = 40;
constexpr int ScanColumnLast = 1760;
constexpr int ScanRowFirst = 160;
constexpr int ScanRowLast = 1640;

// Pixels of a municipality with tbRed at or above this belong to the first class.
constexpr int FirstClassRed = 192;

// Reads the raster file (region.Dir / fileName) as raw bytes: 14 header bytes,
// 56 info-header bytes, then 1800 x 1800 pixels of 4 bytes. A missing file
// adds a warning to region.LoadWarnings and leaves the raster as it was; a
// short file fills what it holds.
void LoadMapBitmap(TRegion& region, const QString& fileName);

// Total, Total2 and the two centres of municipalities 1..179 from the scanned
// window, in raster pixels (they do not depend on the map's size: run once per
// raster load). A municipality without first-class pixels gets the centre
// (0, 0) and one warning in the returned list, for the caller to show.
// Pixels numbered above 179 belong to no municipality and are skipped.
[[nodiscard]] QStringList CountCenters(TRegion& region);

} // namespace tembrook
