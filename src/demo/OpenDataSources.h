#pragma once
#include "RegionGenerator.h"

#include <filesystem>

namespace tembrook::region {

// Coordinate system of the sources: JGD2011 / Japan Plane Rectangular CS XII,
// metres. Pixel (column c, stored row r) has its centre at
// ((c - 900) * metres per pixel + SourceEastingOffset, (r - 900) * ... + SourceNorthingOffset).
constexpr int SourceEpsg = 6680;
constexpr double SourceMetresPerPixel = KmPerPixel * 1000.0;
constexpr double SourceEastingOffset = 20000.0, SourceNorthingOffset = -40000.0;

// The region as open GIS data would give it, into dir:
//   municipalities.gpkg  polygons traced from the raster: N03_004 name, N03_007 code, subprefecture
//   roads.gpkg           every road link as a line through its pixel centres, highway = "primary"
//   town_halls.gpkg      each municipality's road hub, N03_007
//   forests.csv          code,area_ha,species_code,age (UTF-8)
//   businesses.csv       kind,name,address,telephone,products,lon,lat,catalogue (UTF-8, WGS 84)
//   Noki.txt, catalogs/  the lead times and the catalogues as the region has them
// Needs a QGuiApplication (catalogue pictures). Throws std::runtime_error on failure.
void WriteOpenDataSources(const std::filesystem::path& dir, const TGeneratedRegion& region);

// The code a municipality gets in the sources ("01" and its number in three digits).
QString SourceCode(int number);

} // namespace tembrook::region
