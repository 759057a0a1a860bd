#pragma once
#include "model/Region.h"
#include "model/RegionRaster.h"
#include "platform/Result.h"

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

// Why the raster file's bytes cannot be the region's raster, or empty when they
// can: "BM", a 56-byte info header, 1800 x 1800 pixels (bottom row first) of 32
// bits, plain or with channel masks, from byte 70, the file long enough for all
// of them, and no municipality number above the region's count (municipalities).
QString CheckRasterBytes(const QByteArray& bytes, int municipalities = MunicipalityCount);
// The two halves of CheckRasterBytes: the headers (the file's first bytes) against
// the file's length, and the pixels' municipality numbers.
QString CheckRasterHeader(const QByteArray& header, std::uintmax_t fileBytes);
QString CheckRasterNumbers(const TTrueColorBitmap* pixels, int municipalities);
// The same check over count pixels in rows of RasterSize (a part of a raster, as a fuzzer feeds it).
QString CheckRasterNumbers(const TTrueColorBitmap* pixels, std::size_t count, int municipalities);

// "地図のビットマップファイル "<fileName>" が存在しません."
QString RasterMissingMessage(const QString& fileName);

// Reads the raster file (region.Dir / fileName): 14 header bytes, 56 info-header
// bytes, then 1800 x 1800 pixels of 4 bytes. A file that is missing, is no regular
// file or fails CheckRasterBytes (against region.Municipalities) adds a warning to
// region.LoadWarnings (the missing-file message, then the reason) and leaves the
// raster as it was; the failure carries the same text.
TResult<> LoadMapBitmap(TRegion& region, const QString& fileName);

// Total, Total2 and the two centres of municipalities 1..179 from the scanned
// window, in raster pixels (they do not depend on the map's size: run once per
// raster load). A municipality without first-class pixels gets the centre
// (0, 0) and one warning in the returned list, for the caller to show.
// Pixels numbered above 179 belong to no municipality and are skipped.
[[nodiscard]] QStringList CountCenters(TRegion& region);

} // namespace tembrook
