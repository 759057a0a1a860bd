#pragma once
#include "business/Kojo.h"
#include "canvas/DrawingExport.h"
#include "map/Boundaries.h"
#include "map/HarvestMap.h"
#include "model/Region.h"
#include "platform/Result.h"

#include <QDate>
#include <filesystem>
#include <optional>

namespace tembrook {

// What the exported or printed map shows: the selection and the map options
// of the main window, and the date in its title.
struct TMapExportOptions {
    int Shichoson = 0;  // 0: no selection (base map, every business of the checked kinds unlabelled)
    int Km = 100;       // reach circle radius
    bool Circle = true;
    TKindChecks Kinds{true, true, true, true, true};
    QDate Date;
    // The harvest map instead of the distance classes: what it counts.
    std::optional<THarvestMapOptions> Harvest;
};

// The page of the map: A4 landscape, the sheet's millimetres as world units.
TDrawingPage MapPage(const TRegion& region, const TMapExportOptions& options);

// The whole map page: title, distance classes and features (a picture),
// municipality and subprefecture boundaries, reach circle, the nearby
// businesses' markers and names, legend and scale bar. boundaries may be null.
void DrawMapPage(TDrawPass& pass, const TRegion& region, const TMapExportOptions& options,
                 const TRegionBoundaries* boundaries);

// DrawMapPage with the raster's boundaries (traced once per raster).
TResult<TDrawing> MapDrawing(const TRegion& region, const TMapExportOptions& options);

// The map page written as PDF, SVG, PNG, DXF or drawing file by the path's suffix.
TResult<> ExportMap(const std::filesystem::path& path, const TRegion& region, const TMapExportOptions& options);

} // namespace tembrook
