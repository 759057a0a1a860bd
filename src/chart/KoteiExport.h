#pragma once
#include "canvas/DrawingExport.h"
#include "chart/KoteiChart.h"
#include "platform/Result.h"

#include <QDate>
#include <filesystem>

namespace tembrook {

// The page of the process chart: the window's chart area (675 x 240) scaled
// to 297 mm wide, the chart's sheet and window.
TDrawingPage KoteiPage(const QString& title);

// The chart as the window shows it, for any page or file.
TDrawing KoteiDrawing(TKoteiChart& chart, const QDate& start, const TKoteiChecks& checks);

// The chart written as PDF, SVG, PNG, DXF or drawing file by the path's suffix.
TResult<> ExportKotei(const std::filesystem::path& path, TKoteiChart& chart, const QDate& start,
                      const TKoteiChecks& checks, const QString& title);

} // namespace tembrook
