/*
 * Turns a map scene into a page description and a drawing callback, and hands both to
 * ExportDrawing. Failing to get the boundaries stops the export before ExportDrawing is called.
 */
#include "map/MapExport.h"

#include <memory>

namespace tembrook {

TDrawingPage MapPage(const TMapScene& scene)
{
    TDrawingPage page;
    page.PageMm = QSizeF(297, 210);
    page.Paper = A4_;
    page.Window = MapSheetWindow;
    page.Title = scene.Title();
    return page;
}

void DrawMapPage(TDrawPass& pass, const TMapScene& scene, const QDate& date, const TRegionBoundaries* boundaries)
{
    scene.PaintPage(pass, date, boundaries);
}

TResult<TDrawing> MapDrawing(const TMapScene& scene, const QDate& date)
{
    auto boundaries = RegionBoundaries(scene.Region());
    if (!boundaries) return Failure(boundaries.Error());
    std::shared_ptr<const TRegionBoundaries> shapes = boundaries.Value();
    // The callback owns copies of the scene and date and a share of the boundaries, so it can run
    // after this function has returned.
    return TDrawing([scene, date, shapes](TDrawPass& pass) { scene.PaintPage(pass, date, shapes.get()); });
}

TResult<> ExportMap(const std::filesystem::path& path, const TMapScene& scene, const QDate& date,
                    const TDrawingFormat* format)
{
    auto drawing = MapDrawing(scene, date);
    if (!drawing) return Failure(drawing.Error());
    return ExportDrawing(path, MapPage(scene), drawing.Value(), format);
}

} // namespace tembrook
