#pragma once
#include "import/SourceRegion.h"

#include <QString>
#include <QPointF>
#include <QStringList>

namespace tembrook {

// A CSV source decoded (a UTF-8 file, with or without a byte-order mark, else
// Shift-JIS) and split into lines; throws TImportError when unreadable.
QStringList ReadSourceLines(const std::filesystem::path& path);

// ShichosonData.csv text from the forests CSV (code,area_ha,species_code,age,
// columns found by the header). Every line is checked; a municipality with
// more sub-compartments than the model holds stops the import.
QString ForestTableText(const TSourceRegion& region, const std::filesystem::path& forests);

// Kojo.csv text from the businesses CSV (kind,name,address,telephone,products,
// lon,lat[,catalogue]: lon/lat in WGS 84, catalogue the product kinds separated
// by ';'). The municipality is the polygon holding the point; a point outside
// every municipality is left out and reported in warnings with its line.
QString BusinessTableText(const TSourceRegion& region, const std::filesystem::path& businesses, QStringList& warnings);

} // namespace tembrook
