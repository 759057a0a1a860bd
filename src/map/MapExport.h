#pragma once
#include "canvas/DrawingFormats.h"
#include "map/Boundaries.h"
#include "map/MapScene.h"
#include "platform/Result.h"

#include <QDate>
#include <filesystem>

namespace tembrook {

// The page of the map: A4 landscape, the sheet's millimetres as world units,
// titled with what the scene shows.
TDrawingPage MapPage(const TMapScene& scene);

// The scene's map page (TMapScene::PaintPage) dated date; boundaries may be null.
void DrawMapPage(TDrawPass& pass, const TMapScene& scene, const QDate& date, const TRegionBoundaries* boundaries);

// The map page with the raster's boundaries (traced once per raster). The
// scene's lists must outlive the drawing.
TResult<TDrawing> MapDrawing(const TMapScene& scene, const QDate& date);

// The map page written in one of DrawingFormats: format, or by the path's suffix.
TResult<> ExportMap(const std::filesystem::path& path, const TMapScene& scene, const QDate& date,
                    const TDrawingFormat* format = nullptr);

} // namespace tembrook
