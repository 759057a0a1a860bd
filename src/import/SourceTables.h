#pragma once
#include "import/SourceRegion.h"

#include <QString>
#include <QPointF>
#include <QStringList>

namespace tembrook {

// A CSV source decoded (a UTF-8 file, with or without a byte-order mark, else
// Shift-JIS) and split into lines; throws TImportError when unreadable.
QStringList ReadSourceLines(const std::filesystem::path& path);

// The region's forest tables from the forests CSV (code,area_ha,species_code,age
// and optionally site_index,trees_per_ha; columns found by the header).
struct TForestTables {
    QString Data;   // ShichosonData.csv
    QString Stands; // Stands.csv (each stand's site index and planting density), empty without those columns
};

// Every line is checked with its file and line: a value no forest register
// holds (an area of 0 or above 10,000 ha, an age beyond 0..300, a species code
// beyond 0..999, a site index beyond 1..50 m, a planting density beyond
// 100..20,000 per ha), forests larger than their municipality, or more
// sub-compartments than the model holds stops the import. Lines of a
// municipality left out are skipped and counted in warnings.
TForestTables ForestTables(const TSourceRegion& region, const std::filesystem::path& forests, QStringList& warnings);

// Kojo.csv text from the businesses CSV (kind,name,address,telephone,products,
// lon,lat[,catalogue]: lon/lat in WGS 84, catalogue the product kinds separated
// by ';'). The municipality is the polygon holding the point; a point outside
// every municipality is left out and reported in warnings with its line.
QString BusinessTableText(const TSourceRegion& region, const std::filesystem::path& businesses, QStringList& warnings);

} // namespace tembrook
