#pragma once
#include "import/ImportOptions.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

#include <gdal_priv.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>

namespace tembrook {

// One municipality of the sources: every feature with its code, in the grid's
// coordinate system.
struct TSourceMunicipality {
    QString Code;
    QString Name;
    QString Group;         // the group field's value; empty: grouped by the import
    QString District;      // N03_003 (district or designated city); seeds the import's groups
    int Number = 0;        // 1..N in code order
    int Subprefecture = 0; // 1..S in order of each group's first code (AssignGroups)
    int NumberInSub = 0;   // 1..30 in code order within the group (AssignGroups)
    std::unique_ptr<OGRMultiPolygon> Shape;
    OGREnvelope Envelope;
};

// The municipalities and the grid that holds them.
struct TSourceRegion {
    std::vector<TSourceMunicipality> Municipalities; // element Number - 1
    QStringList SubprefectureNames;                  // element Subprefecture - 1
    std::unique_ptr<OGRSpatialReference> Crs;        // projected, metres
    std::array<double, 6> GeoTransform{};            // of the 1800 x 1800 grid, rows downward
    QStringList LeftOut;                             // codes left out (no geometry, with LeaveOutEmpty)
    QStringList Notes;                               // what reading left out or decided, for the report

    const TSourceMunicipality* ByCode(const QString& code) const;
    double PixelMetres() const { return GeoTransform[1]; }
};

// Reads and numbers the municipality polygons (groups are numbered later, by
// AssignGroups); throws TImportError naming the file (and the feature) on a
// missing field, a missing or unusable coordinate system, a municipality
// without geometry, or a count beyond the model's limits. Features without a
// code are skipped and counted in Notes; a designated city's wards become the
// city unless options.KeepWards.
TSourceRegion ReadSourceRegion(const TImportOptions& options);

// Code order: numbers by value when both codes are numbers, else as text.
bool CodeLess(const QString& a, const QString& b);

// A transformation from src into the grid's system (GIS axis order), or a TImportError for file.
std::unique_ptr<OGRCoordinateTransformation> TransformTo(const OGRSpatialReference& from, const OGRSpatialReference& to,
                                                         const QString& file);

// The file name as messages show it.
QString SourceName(const std::filesystem::path& path);

// A vector source (a file, or a folder such as a shapefile's) opened by GDAL, or
// a TImportError naming it. A named pipe, device or socket is refused before
// GDAL opens it: opening a pipe would wait for a writer for ever.
std::unique_ptr<GDALDataset> OpenVectorSource(const std::filesystem::path& path);

} // namespace tembrook
