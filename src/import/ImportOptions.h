#pragma once
#include <QString>
#include <filesystem>
#include <functional>

namespace tembrook {

// What a region is made from (the command's and the dialog's choices).
struct TImportOptions {
    std::filesystem::path Out;            // the new region folder; must not exist yet
    std::filesystem::path Municipalities; // polygons, any layer GDAL reads
    std::filesystem::path Roads;          // lines, any layer GDAL reads (.osm/.pbf: the "lines" layer)
    std::filesystem::path Forests;        // CSV code,area_ha,species_code,age (UTF-8 or Shift-JIS)
    std::filesystem::path Businesses;     // CSV kind,name,address,telephone,products,lon,lat[,catalogue]
    QString NameField;                    // empty: N03_004, else name
    QString CodeField;                    // empty: N03_007, else code
    QString GroupField;                   // empty: subprefecture, else N03_002 (absent or empty: groups formed by the import)
    QString Where;                        // optional OGR attribute filter on the municipality layer
    bool KeepWards = false;               // a designated city's wards stay municipalities (named city + ward)
    bool LeaveOutEmpty = false;           // a municipality without geometry is left out (reported) instead of refused
    std::filesystem::path TownHalls;      // optional points carrying the code field
    QString RoadFilter;                   // optional OGR attribute filter for the roads
    std::filesystem::path Rivers;         // optional lines burnt into the map in blue
    std::filesystem::path LeadTimes;      // optional Noki.txt to copy
    std::filesystem::path Catalogs;       // optional folder with Catalog.csv and the catalogue pictures
};

// Progress of a running import: a share 0..1 and what is being done.
using TImportProgress = std::function<void(double share, const QString& step)>;

} // namespace tembrook
