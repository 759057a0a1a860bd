#include "chart/KoteiExport.h"

namespace tembrook {

TDrawingPage KoteiPage(const QString& title, TPaperSize paper)
{
    TDrawingPage page;
    // Landscape: the long side across; ISO sheets keep 1 : sqrt 2, A4 rounded to 297 x 210 mm.
    page.PageMm = paper == A3_ ? QSizeF(420, 297) : QSizeF(297, 210);
    const double width = page.PageMm.width() - 2 * KoteiPageMargin;
    const double height = width * ChartHeightPx / ChartWidthPx;
    page.ContentMm = QRectF(KoteiPageMargin, (page.PageMm.height() - height) / 2, width, height);
    page.Paper = A4_;  // the chart's own sheet, which the window shows
    page.Window = ChartPageWindow;
    page.Title = title;
    return page;
}

QString KoteiPageHeading(const QString& title, const QDate& start)
{
    return title + QStringLiteral("　着工年月日 ") + DateText(start);
}

TDrawing KoteiDrawing(TKoteiChart& chart, const QDate& start, const TKoteiChecks& checks, const QString& title)
{
    return [&chart, start, checks, title](TDrawPass& pass) {
        chart.KoteiDraw(pass, start, checks);
        // In the band above the frame (world y 80 is 78 mm above the sheet's centre, the sheet ends at 105).
        TXYImage& img = pass.Image();
        pass.SetLayer(QStringLiteral("texts"));
        img.SetSymbolColor(BLACK_);
        img.SetSymbol(9, 4.5f, 4.5f, 0);
        img.Move(0, 88.5f);
        img.SymbolXY(KoteiPageHeading(title, start), FIRST_, 0, -0.65f);
    };
}

TResult<> ExportKotei(const std::filesystem::path& path, TKoteiChart& chart, const QDate& start,
                      const TKoteiChecks& checks, const QString& title, const TDrawingFormat* format,
                      TPaperSize paper)
{
    return ExportDrawing(path, KoteiPage(title, paper), KoteiDrawing(chart, start, checks, title), format);
}

} // namespace tembrook
