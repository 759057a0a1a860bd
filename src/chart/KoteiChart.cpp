#include "chart/KoteiChart.h"

#include "chart/KoteiLayout.h"
#include "platform/FileWrite.h"

#include <algorithm>
#include <array>
#include <optional>

namespace tembrook {

namespace {

struct TChartLabel {
    const char* Text; // UTF-8
    float X, Y;       // world
    TSymPosition Anchor;
    float Nx;         // shift along the text line, character pitches
    float Size = 1;   // of the label symbol
};

// Row labels and the corner label, in drawing order. The label column ends at
// x = 30; the two long labels are set smaller and further left so that they
// end inside it in the program's font.
const std::array<TChartLabel, 10> ChartLabels{{
    {"部材  ＼  月", 15, 75, MIDDLE_, -2.5f},
    {"原　　木", 7, 65, FIRST_, 0},
    {"製", 3, 50, MIDDLE_, 0},
    {"材", 3, 40, MIDDLE_, 0},
    {"構 造 材", 10, 55, FIRST_, 0},
    {"コアドライ材", 9, 45, FIRST_, 0, 0.8f},
    {"ラ ミ ナ 材", 10, 35, FIRST_, 0},
    {"集 成 材", 7, 25, FIRST_, 0},
    {"プレカット加工", 5, 15, FIRST_, 0, 0.8f},
    {"建築工事", 7, 5, FIRST_, 0},
}};

float F(double v) { return static_cast<float>(v); }

void DrawFrame(TDrawPass& pass, const QDate& start)
{
    TXYImage& img = pass.Image();
    pass.SetLayer(QStringLiteral("chart_grid"));
    img.ClearGraph();
    img.SetLineWidth(1.4f);
    img.SetLineColor(BLACK_);

    img.Line(0, 0, 210, 0);
    img.Draw(210, 80);
    img.Draw(0, 80);
    img.Draw(0, 0);

    // Rows 4 and 5 leave the group label column x 0..8 free.
    for (int i = 1; i <= 7; ++i) {
        const float y = F(10.0 * i);
        img.Line(i == 4 || i == 5 ? 8 : 0, y, 210, y);
    }

    // Month columns, each split into thirds by thin lines that stop below the month names.
    for (int i = 1; i <= 7; ++i) {
        img.SetLineWidth(1.4f);
        img.Line(F(30.0 * i), 0, F(30.0 * i), 80);
        for (int j = 1; j <= 2; ++j) {
            img.SetLineWidth(0.7f);
            img.Line(F(30.0 * i + 10.0 * j), 0, F(30.0 * i + 10.0 * j), 73);
        }
    }

    pass.SetLayer(QStringLiteral("texts"));
    for (const TChartLabel& label : ChartLabels) {
        img.SetSymbol(8.4f * label.Size, 4.2f * label.Size, 4.2f * label.Size, 0);
        img.Move(label.X, label.Y);
        img.SymbolXY(QString::fromUtf8(label.Text), label.Anchor, label.Nx, -0.5f);
    }
    img.SetSymbol(8.4f, 4.2f, 4.2f, 0);

    for (int n = -4; n <= 1; ++n) {
        img.Move(F(165.0 + 30.0 * n), 75);
        const QString heading = MonthHeading(start, n);
        // Centred by the pitch of its characters: the year's digits are narrower.
        img.SymbolXY(heading, MIDDLE_, heading.size() > 3 ? -1.9f : -0.7f, -0.5f);
    }
}

void ChakkoLine(TDrawPass& pass, const QDate& start)
{
    TXYImage& img = pass.Image();
    pass.SetLayer(QStringLiteral("bars"));
    const float v = F(ChakkoLineX(start));
    img.SetLineColor(RED_);
    img.SetLineWidth(1.4f);
    img.Line(v, 0, v, 70);
}

void KoteiArrow(TXYImage& img, double t, double y0)
{
    const double u = t - 0.5;
    img.SetLineColor(BLACK_);
    img.SetLineWidth(0.8f);
    img.Line(F(u), F(y0), F(u), F(y0 - 6));
    img.Draw(F(u + 1), F(y0 - 2.5));
    img.Draw(F(u - 1), F(y0 - 2.5));
    img.Draw(F(u), F(y0 - 6));
}

// World box of the arrow below a bar's end.
QRectF ArrowBox(double t, double y0) { return QRectF(QPointF(t - 1.5, y0 - 6), QPointF(t + 0.5, y0)); }

// Text sizes on the chart, mm: the count beside or inside a bar, the
// continuation mark after a construction-length bar.
constexpr double CountHeight = 7;
constexpr float MarkHeight = 10;
// The glyph box of a symbol of height h mm is about 1.2 h high; ideographs are
// that wide, digits and Latin letters half.
constexpr double EmPerHeight = 1.2;
// ny that centres a symbol's glyph box on the current point.
constexpr float CentredNy = -0.65f;

QSizeF TextSize(const TGraphState& s, const QString& text, double height)
{
    const double em = height * EmPerHeight;
    return {SymbolEms(text) * em / s.Xfactor, em / s.Yfactor};
}

// What a bar writes: its day count, for the core-dried bars after which of them it is.
QString CountText(const TKoteiBarSpec& bar)
{
    const QString days = QString::number(bar.Days);
    if (bar.Row == TKoteiRow::CoreS) return QStringLiteral("正角 ") + days;
    if (bar.Row == TKoteiRow::CoreH) return QStringLiteral("平角 ") + days;
    return days;
}

// Two white chevrons at the left end of a bar cut at the label column: it began earlier.
void ContinuationMark(TXYImage& img, const QRectF& box)
{
    const double y0 = box.top(), y1 = box.bottom(), mid = box.center().y(), inset = (y1 - y0) * 0.15;
    img.SetLineColor(WHITE_);
    img.SetLineWidth(0.5f);
    for (int k = 0; k < 2; ++k) {
        const double x = box.left() + 0.5 + 1.1 * k;
        img.Line(F(x + 0.9), F(y1 - inset), F(x), F(mid));
        img.Draw(F(x + 0.9), F(y0 + inset));
    }
}

// The bars' boxes, arrows and marks, and where each count goes; nothing drawn.
struct TBarLayout {
    TKoteiBarSpec Spec;
    TBarSpan Span;
    TBarBox Box;
    bool Arrow = false;
    bool Mark = false;  // the construction bar's continuation text after its end
    QRectF MarkBox;
    QString Count;
    double CountHeightMm = CountHeight;
    std::optional<TCountSpot> CountSpot;
};

std::vector<TBarLayout> LayOutBars(const TGraphState& s, const std::vector<TKoteiBarSpec>& bars, const QDate& start)
{
    std::vector<TBarLayout> out;
    TCountObstacles obstacles;
    obstacles.Area = QRectF(QPointF(ChartLabelColumnEnd, 0), QPointF(210, 70));
    for (int i = 1; i <= 7; ++i)
        for (int j = 0; j <= 2; ++j) obstacles.LinesX.push_back(30.0 * i + 10.0 * j);
    obstacles.LinesX.push_back(ChakkoLineX(start));
    for (const TKoteiBarSpec& spec : bars) {
        TBarLayout bar;
        bar.Spec = spec;
        bar.Span = BarSpan(start, spec.From, spec.Days);
        bar.Box = ClipBar(bar.Span.R - 0.5, bar.Span.T - 0.5, spec.Y0, spec.Y1);
        bar.Mark = spec.Days == KenchikuNissu;
        bar.Arrow = !bar.Mark && spec.Arrow && bar.Span.T - 0.5 > ChartLabelColumnEnd;
        if (bar.Mark)
            bar.MarkBox = QRectF(QPointF(bar.Span.T, spec.Y0),
                                 QSizeF(3 * MarkHeight / 2 / s.Xfactor, 1.25 * MarkHeight / s.Yfactor));
        else
            bar.Count = CountText(spec);
        bar.CountHeightMm = std::min(CountHeight, (spec.Y1 - spec.Y0) * s.Yfactor / EmPerHeight);
        if (!bar.Box.Box.isEmpty()) obstacles.Taken.push_back(bar.Box.Box);
        if (bar.Arrow) obstacles.Taken.push_back(ArrowBox(bar.Span.T, spec.Y0));
        if (bar.Mark) obstacles.Taken.push_back(bar.MarkBox);
        out.push_back(bar);
    }
    const double margin = 0.6;
    for (std::size_t i = 0; i < out.size(); ++i) {
        TBarLayout& bar = out[i];
        if (bar.Count.isEmpty() || bar.Box.Box.isEmpty()) continue;
        TCountObstacles mine = obstacles;
        // The bar itself may hold its count, except over its continuation chevrons.
        std::erase(mine.Taken, bar.Box.Box);
        if (bar.Box.Clipped) mine.Taken.push_back(QRectF(bar.Box.Box.topLeft(), QSizeF(3, bar.Box.Box.height())));
        bar.CountSpot = PlaceCount(bar.Box.Box, TextSize(s, bar.Count, bar.CountHeightMm), mine, margin);
        if (bar.CountSpot) obstacles.Taken.push_back(bar.CountSpot->Box);
    }
    return out;
}

void KoteiBar(TDrawPass& pass, const TBarLayout& bar)
{
    TXYImage& img = pass.Image();
    pass.SetLayer(QStringLiteral("bars"));
    const QRectF& box = bar.Box.Box;
    if (!box.isEmpty()) {
        img.SetLineColor(bar.Spec.Colour);
        img.SetLineWidth(1.4f);
        img.SetBrushColor(bar.Spec.Colour);
        img.SetBrushStyle(BSOLID_);
        img.Rectangle(F(box.left()), F(box.top()), F(box.right()), F(box.bottom()));
        img.SetBrushStyle(CLEAR_);
        if (bar.Box.Clipped) ContinuationMark(img, box);
    }
    pass.SetLayer(QStringLiteral("texts"));
    if (bar.Mark) {
        // A continuation mark after the end instead of a day count and arrow.
        img.SetSymbol(MarkHeight, MarkHeight / 2, MarkHeight / 2, 0);
        img.Move(F(bar.Span.T), F(bar.Spec.Y0));
        img.Symbol(QStringLiteral(" ‥‥"));
        return;
    }
    if (bar.CountSpot) {
        const float h = F(bar.CountHeightMm);
        img.SetSymbol(h, h / 2, h / 2, 0);
        img.SetSymbolColor(bar.CountSpot->Place == TCountPlace::Inside ? WHITE_ : BLACK_);
        img.Move(F(bar.CountSpot->Box.left()), F(bar.CountSpot->Box.center().y()));
        img.SymbolXY(bar.Count, FIRST_, 0, CentredNy);
        img.SetSymbolColor(BLACK_);
    }
    if (bar.Arrow) {
        pass.SetLayer(QStringLiteral("bars"));
        KoteiArrow(img, bar.Span.T, bar.Spec.Y0);
    }
}

} // namespace

TKoteiChart::TKoteiChart(TXYImage& image, const TZendoNoki& noki, const TGenbokuNoki& genbokuNoki)
    : img(image), noki(noki), genbokuNoki(genbokuNoki)
{
}

std::vector<TKoteiBarSpec> TKoteiChart::KoteiDraw(TDrawPass& pass, const QDate& start, const TKoteiChecks& checks)
{
    DrawFrame(pass, start);
    ChakkoLine(pass, start);
    auto bars = KoteiSchedule(start, checks, noki, genbokuNoki);
    for (const TBarLayout& bar : LayOutBars(pass.State(), bars, start)) KoteiBar(pass, bar);
    return bars;
}

std::vector<TKoteiBarSpec> TKoteiChart::KoteiDraw(const QDate& start, const TKoteiChecks& checks)
{
    TDrawPass pass(img, A4_, ChartWindow);
    return KoteiDraw(pass, start, checks);
}

std::vector<TKoteiBarSpec> TKoteiChart::KoteiDrawRecorded(const QDate& start, const TKoteiChecks& checks,
                                                          const std::filesystem::path& jwcPath)
{
    TDrawPass pass(img, A4_, ChartWindow, nullptr);
    auto bars = KoteiDraw(pass, start, checks);
    const auto written = WriteFileAtomically(jwcPath, pass.DrawingFileBytes());
    if (!written) throw TJwcWriteError(written.Error().toStdString());
    return bars;
}

QPointF TKoteiChart::WorldPoint(int x, int y)
{
    TDrawPass pass(img, A4_, ChartWindow);
    return QPointF(img.WorldX(x), img.WorldY(y));
}

int TKoteiChart::PixelRow(float y)
{
    TDrawPass pass(img, A4_, ChartWindow);
    return img.PixelY(y);
}

} // namespace tembrook
