#include "chart/KoteiChart.h"

#include <array>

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

// Right edge of the label column, world x.
constexpr float LabelColumnEnd = 30;
// Paper millimetres per world unit along x.
constexpr double MmPerWorldX = (ChartViewX1 - ChartViewX0) / double(ChartWorldX1 - ChartWorldX0);

// Clears the recording mode however the recorded drawing ends.
struct TRecordingScope {
    bool& Recording;
    bool& Started;
    ~TRecordingScope() { Recording = Started = false; }
};

float F(double v) { return static_cast<float>(v); }

} // namespace

TKoteiChart::TKoteiChart(TXYImage& image, const TZendoNoki& noki, const TGenbokuNoki& genbokuNoki)
    : img(image), noki(noki), genbokuNoki(genbokuNoki)
{
}

void TKoteiChart::OpenChartPass()
{
    if (!recording || !recordingStarted) img.InitGraph(A4_);
    if (recording && !recordingStarted) {
        img.SetJwc(QString::fromStdString(recordPath.string()), QString());
        recordingStarted = true;
    }
    img.OpenGraph(recording ? JWC_ : CRT_);
    img.World(ChartWorldX0, ChartWorldY0, ChartWorldX1, ChartWorldY1);
    img.Viewport(ChartViewX0, ChartViewY0, ChartViewX1, ChartViewY1);
}

void TKoteiChart::CloseChartPass()
{
    if (!recording) img.CloseGraph();
}

std::vector<TKoteiBarSpec> TKoteiChart::KoteiDraw(const QDate& start, const TKoteiChecks& checks)
{
    OpenChartPass();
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

    for (const TChartLabel& label : ChartLabels) {
        img.SetSymbol(8.4f * label.Size, 4.2f * label.Size, 4.2f * label.Size, 0);
        img.Move(label.X, label.Y);
        img.SymbolXY(QString::fromUtf8(label.Text), label.Anchor, label.Nx, -0.5f);
    }
    img.SetSymbol(8.4f, 4.2f, 4.2f, 0);

    for (int n = -4; n <= 1; ++n) {
        img.Move(F(165.0 + 30.0 * n), 75);
        img.SymbolXY(MonthLabel(start, n), MIDDLE_, -0.7f, -0.5f);
    }

    CloseChartPass();
    return KoteiBars(start, checks);
}

std::vector<TKoteiBarSpec> TKoteiChart::KoteiDrawRecorded(const QDate& start, const TKoteiChecks& checks,
                                                          const std::filesystem::path& jwcPath)
{
    recording = true;
    recordingStarted = false;
    recordPath = jwcPath;
    TRecordingScope scope{recording, recordingStarted};
    auto bars = KoteiDraw(start, checks);
    img.CloseGraph(); // writes the file with every pass's elements
    return bars;
}

std::vector<TKoteiBarSpec> TKoteiChart::KoteiBars(const QDate& start, const TKoteiChecks& checks)
{
    ChakkoLine(start);
    auto bars = KoteiSchedule(start, checks, noki, genbokuNoki);
    for (const TKoteiBarSpec& bar : bars) KoteiBar(bar.Colour, bar.Days, bar.Arrow, bar.Y0, bar.Y1, start, bar.From);
    return bars;
}

void TKoteiChart::KoteiBar(TJwColor colour, int days, bool arrow, double y0, double y1, const QDate& start,
                           const QDate& from)
{
    const TBarSpan span = BarSpan(start, from, days);
    OpenChartPass();
    img.SetLineColor(colour);
    img.SetLineWidth(1.4f);
    img.SetBrushColor(colour);
    img.SetBrushStyle(BSOLID_);
    img.Rectangle(F(span.T - 0.5), F(y0), F(span.R - 0.5), F(y1));
    img.SetBrushStyle(CLEAR_);
    img.SetSymbol(10, 5, 5, 0);
    if (days == KenchikuNissu) {
        // A continuation mark after the end instead of a day count and arrow.
        img.Move(F(span.T), F(y0));
        img.Symbol(QStringLiteral(" ‥‥"));
        return;
    }
    // The day count ends 1.5 pitches before the bar; where that would reach
    // into the label column it starts just right of the column instead.
    const QString count = QString::number(days);
    const double pitch = 5 / MmPerWorldX;
    if (span.R - (1.5 + count.size() + 0.5) * pitch < LabelColumnEnd) {
        img.Move(LabelColumnEnd + F(pitch / 2), F((y0 + y1) / 2));
        img.SymbolXY(count, FIRST_, 0, -0.5f);
    } else {
        img.Move(F(span.R), F((y0 + y1) / 2));
        img.SymbolXY(count, LAST_, -1.5f, -0.5f);
    }
    if (arrow) KoteiArrow(span.T, y0);
}

void TKoteiChart::KoteiArrow(double t, double y0)
{
    const double u = t - 0.5;
    OpenChartPass();
    img.SetLineColor(BLACK_);
    img.SetLineWidth(0.8f);
    img.Line(F(u), F(y0), F(u), F(y0 - 6));
    img.Draw(F(u + 1), F(y0 - 2.5));
    img.Draw(F(u - 1), F(y0 - 2.5));
    img.Draw(F(u), F(y0 - 6));
}

void TKoteiChart::ChakkoLine(const QDate& start)
{
    const float v = F(ChakkoLineX(start));
    OpenChartPass();
    img.SetLineColor(RED_);
    img.SetLineWidth(1.4f);
    img.Line(v, 0, v, 70);
}

QPointF TKoteiChart::WorldPoint(int x, int y)
{
    OpenChartPass();
    const QPointF world(img.WorldX(x), img.WorldY(y));
    CloseChartPass();
    return world;
}

int TKoteiChart::PixelRow(float y)
{
    OpenChartPass();
    const int row = img.PixelY(y);
    CloseChartPass();
    return row;
}

} // namespace tembrook
