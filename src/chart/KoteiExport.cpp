#include "chart/KoteiExport.h"

namespace tembrook {

TDrawingPage KoteiPage(const QString& title)
{
    TDrawingPage page;
    constexpr double width = 297;
    page.PageMm = QSizeF(width, width * ChartHeightPx / ChartWidthPx);
    page.Paper = A4_;
    page.Window = ChartWindow;
    page.Title = title;
    return page;
}

TDrawing KoteiDrawing(TKoteiChart& chart, const QDate& start, const TKoteiChecks& checks)
{
    return [&chart, start, checks](TDrawPass& pass) { chart.KoteiDraw(pass, start, checks); };
}

TResult<> ExportKotei(const std::filesystem::path& path, TKoteiChart& chart, const QDate& start,
                      const TKoteiChecks& checks, const QString& title)
{
    return ExportDrawing(path, KoteiPage(title), KoteiDrawing(chart, start, checks));
}

} // namespace tembrook
