#pragma once
#include "model/Region.h"
#include "platform/StatusPanels.h"

namespace tembrook {

// The side table of the sub-compartments' site index and planting density.
inline constexpr char StandsFile[] = "Stands.csv";
// What a stand's values may be: a site index in metres at age 40, trees per hectare.
inline constexpr double MinSiteIndex = 1, MaxSiteIndex = 50;
inline constexpr double MinTreesPerHa = 100, MaxTreesPerHa = 20000;

// Loaders of the region files, run once at start-up in this order. Each reads
// its file from region.Dir. A broken file throws FileError naming it; the
// non-fatal notices ("AreaNo Over ", the name-file format warning, a table that
// stops early) go to region.LoadWarnings. Loaders that report a count write it to status panel 2.
void LoadShichosonName(TRegion& region);
void LoadShichosonCode(TRegion& region);
void LoadNoki(TRegion& region);
// Also reads Stands.csv when it is there: line for line beside ShichosonData.csv
// (the same first four columns), each stand's site index and planting density
// (an empty cell keeps the default).
void LoadShichosonData(TRegion& region, TStatusPanels& status);
void LoadKukanKyori(TRegion& region);
void LoadCatalog(TRegion& region, TStatusPanels& status);
void LoadKojo(TRegion& region);

// All of the above in the start-up order (the raster is loaded by the map).
void LoadRegionFiles(TRegion& region, TStatusPanels& status);

// Name look-up: the first municipality 1..region.Municipalities whose Name equals name exactly; 0 when none does.
int FindMunicipality(const TRegion& region, const QString& name);

} // namespace tembrook
