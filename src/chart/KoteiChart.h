#pragma once
#include "canvas/DrawPass.h"
#include "canvas/XYImage.h"
#include "chart/KoteiSchedule.h"

#include <QPointF>
#include <filesystem>
#include <vector>

namespace tembrook {

// The window of every chart drawing: the 210 x 80 chart on an A4 sheet,
// stretched over 580 x 200 mm (wider than the sheet, as the window shows it).
constexpr TPassWindow ChartWindow{ChartWorldX0, ChartWorldY0, ChartWorldX1, ChartWorldY1,
                                  ChartViewX0,  ChartViewY0,  ChartViewX1,  ChartViewY1};

// Draws the process chart on a TXYImage (the window's KoteiImg, or a bare
// image in the batch command and tests), or into any open chart pass (a
// document, a printer, a recording for the drawing file and DXF).
class TKoteiChart {
public:
    TKoteiChart(TXYImage& image, const TZendoNoki& noki, const TGenbokuNoki& genbokuNoki);

    // The whole chart for construction start `start` on the image; returns the bars drawn.
    std::vector<TKoteiBarSpec> KoteiDraw(const QDate& start, const TKoteiChecks& checks);
    // The same, also recorded into the drawing file jwcPath (written atomically).
    // Throws TJwcWriteError when the file cannot be written.
    std::vector<TKoteiBarSpec> KoteiDrawRecorded(const QDate& start, const TKoteiChecks& checks,
                                                 const std::filesystem::path& jwcPath);
    // The whole chart into a pass opened with ChartWindow (or ChartPageWindow) on any image.
    std::vector<TKoteiBarSpec> KoteiDraw(TDrawPass& pass, const QDate& start, const TKoteiChecks& checks);

    // World coordinates of a pixel of the image, through a chart pass.
    QPointF WorldPoint(int x, int y);
    // Pixel row of world y, through a chart pass.
    int PixelRow(float y);

private:
    TXYImage& img;
    const TZendoNoki& noki;
    const TGenbokuNoki& genbokuNoki;
};

} // namespace tembrook
