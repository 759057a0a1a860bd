#pragma once
#include "canvas/DrawingFormats.h"
#include "chart/KoteiChart.h"
#include "platform/Result.h"

#include <QDate>
#include <filesystem>

namespace tembrook {

// The chart's window on a page: the chart a little lower than on the screen,
// leaving a band above it for the page's heading.
constexpr TPassWindow ChartPageWindow{ChartWorldX0, ChartWorldY0, ChartWorldX1, ChartWorldY1,
                                      ChartViewX0,  ChartViewY0,  ChartViewX1,  78};

// The page of the process chart: an ISO sheet in landscape (A4, or A3 when
// asked), the window's chart area (675 x 240) scaled to the sheet's width less
// a margin a printer keeps, centred on it; the chart's sheet and ChartPageWindow.
TDrawingPage KoteiPage(const QString& title, TPaperSize paper = A4_);
// Margin of the chart page, mm.
constexpr double KoteiPageMargin = 10;

// The heading of a chart page: title (the window's caption, naming the
// municipality) and the construction start.
QString KoteiPageHeading(const QString& title, const QDate& start);

// The chart as the window shows it under its page heading, for any page or file.
TDrawing KoteiDrawing(TKoteiChart& chart, const QDate& start, const TKoteiChecks& checks, const QString& title);

// The chart written in one of DrawingFormats: format, or by the path's suffix.
TResult<> ExportKotei(const std::filesystem::path& path, TKoteiChart& chart, const QDate& start,
                      const TKoteiChecks& checks, const QString& title, const TDrawingFormat* format = nullptr,
                      TPaperSize paper = A4_);

} // namespace tembrook
