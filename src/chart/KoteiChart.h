#pragma once
#include "canvas/XYImage.h"
#include "chart/KoteiSchedule.h"

#include <QPointF>
#include <filesystem>
#include <vector>

namespace tembrook {

// Draws the process chart on a TXYImage (the window's KoteiImg, or a bare
// image in the batch command and tests). Each routine opens its own chart
// pass: InitGraph(A4_), OpenGraph, World(0, 0, 210, 80),
// Viewport(-290, -100, 290, 100).
//
// Recording a drawing file: InitGraph discards element lists that were never
// written, and CloseGraph writes them, so the chart's passes cannot simply run
// on JWC_. While recording, only the first pass initialises the canvas, every
// pass opens on JWC_ (which keeps the lists), the intermediate CloseGraph is
// skipped, and one CloseGraph at the end writes everything into one file.
// The screen picture is the same as without recording.
class TKoteiChart {
public:
    TKoteiChart(TXYImage& image, const TZendoNoki& noki, const TGenbokuNoki& genbokuNoki);

    // The whole chart for construction start `start`; returns the bars drawn.
    std::vector<TKoteiBarSpec> KoteiDraw(const QDate& start, const TKoteiChecks& checks);
    // The same, also recorded into the drawing file jwcPath (written atomically).
    // Throws TJwcWriteError when the file cannot be written.
    std::vector<TKoteiBarSpec> KoteiDrawRecorded(const QDate& start, const TKoteiChecks& checks,
                                                 const std::filesystem::path& jwcPath);

    // The start line and the scheduled bars; returns the bars drawn.
    std::vector<TKoteiBarSpec> KoteiBars(const QDate& start, const TKoteiChecks& checks);
    void KoteiBar(TJwColor colour, int days, bool arrow, double y0, double y1, const QDate& start, const QDate& from);
    void KoteiArrow(double t, double y0);
    void ChakkoLine(const QDate& start);

    // World coordinates of a pixel of the image, through a chart pass.
    QPointF WorldPoint(int x, int y);
    // Pixel row of world y, through a chart pass.
    int PixelRow(float y);

private:
    void OpenChartPass();
    void CloseChartPass();

    TXYImage& img;
    const TZendoNoki& noki;
    const TGenbokuNoki& genbokuNoki;
    bool recording = false;
    bool recordingStarted = false;
    std::filesystem::path recordPath;
};

} // namespace tembrook
