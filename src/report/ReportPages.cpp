/*
 * Paints the municipality report on a QPainter, in millimetres from the sheet's top left, and
 * turns it into PDF bytes or a PDF file. A page is a stack of blocks: a block draws from the y it
 * is given and returns the y where the next one starts, so their order in PaintReportPage is the
 * order on paper. The figures come from a finished TReport that is not changed here, and tables
 * that must be cut or sorted are copied first. Writing a file runs through the in-memory PDF, then
 * the paged device, then the single pages.
 */
#include "report/ReportPages.h"
#include "harvest/PredictHarvest.h"

#include "canvas/DrawingExport.h"
#include "canvas/GraphTypes.h"
#include "canvas/PenStyle.h"
#include "chart/Kotei.h"
#include "chart/KoteiExport.h"
#include "export/RegionTables.h"
#include "map/MapExport.h"
#include "map/MapLegend.h"
#include "map/MapRaster.h"
#include "platform/FileWrite.h"
#include "report/ReportCanvas.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <filesystem>
#include <system_error>
#include <algorithm>
#include <cmath>

namespace tembrook {

namespace {

// Page frame, mm from the sheet's top left.
constexpr double Left = 14, Right = ReportPageWidthMm - 14, Top = 12;
// Both side margins are 14 mm, so this is the page width less 28 mm. The blocks derive their
// column and table widths from it.
constexpr double Width = Right - Left;
// Type sizes are in points, while positions and line heights are in millimetres. A larger size
// here does not move the lines apart by itself.
constexpr double BodyPoints = 8, SmallPoints = 6.5, HeadingPoints = 10.5;
constexpr int DocumentDpi = 600;

const QColor RuleColour(0x40, 0x60, 0x80);
// Indexed by species from 0, and used for both the chart's bars and its key. The three entries are
// written out, so a larger SpeciesCount would leave the added ones as invalid default colours.
const std::array<QColor, SpeciesCount> SpeciesColours{QColor::fromRgb(SpeciesBarRgb[0]), QColor::fromRgb(SpeciesBarRgb[1]),
                                                      QColor::fromRgb(SpeciesBarRgb[2])};

// A section heading with a rule under it; returns the y below.
double Heading(TReportCanvas& c, double y, const QString& text)
{
    c.Text(Left, y, HeadingPoints, text, true, RuleColour);
    c.Line(Left, y + 5.2, Right, y + 5.2, 0.3, RuleColour);
    // The rule lies 5.2 mm under the heading's top, which leaves 2.3 mm between it and the block's
    // content.
    return y + 7.5;
}

// A value outside the listed rows gives an empty label, and its dates are still printed beside it.
QString RowName(TKoteiRow row)
{
    switch (row) {
    case TKoteiRow::Construction: return QStringLiteral("建築工事");
    case TKoteiRow::Precut: return QStringLiteral("プレカット加工");
    case TKoteiRow::GLam: return QStringLiteral("集成材");
    case TKoteiRow::CoreH: return QStringLiteral("コアドライ材（平角）");
    case TKoteiRow::CoreS: return QStringLiteral("コアドライ材（正角）");
    case TKoteiRow::Lamina: return QStringLiteral("ラミナ材");
    case TKoteiRow::Kozo: return QStringLiteral("構造材");
    case TKoteiRow::Logs: return QStringLiteral("原木");
    }
    return {};
}

int SubCompartments(const TReport& r) { return r.Shichoson().HanNum; }

// The group's name as the region names it, with its number; the number alone when it has none.
QString SubprefectureText(const TRegion& region, int s)
{
    // The names are indexed from 1, as the numbers are. A number out of range is caught before the
    // lookup and gives an empty name, so the number is printed alone.
    const QString name = s >= 1 && s <= SubprefectureCount ? region.SubprefectureNames[s] : QString();
    return name.isEmpty() ? QString::number(s) : QStringLiteral("%1 (%2)").arg(name).arg(s);
}


// ---- Page 1 ----

double TitleBlock(TReportCanvas& c, const TReport& r)
{
    const TShichoson& s = r.Shichoson();
    c.Text(Left, Top, 17, ReportTitle(r), true);
    double y = Top + 9.5;
    c.Text(Left, y, BodyPoints + 1,
           QStringLiteral("振興局 %1　　市町村番号 %2　　作成日 %3")
               .arg(SubprefectureText(*r.Region, s.ShinkokyokuNo))
               .arg(r.No)
               .arg(r.Options.Date.toString(QStringLiteral("yyyy/MM/dd"))));
    y += 5;
    // The whole path: "." or a relative name says nothing once the page is printed.
    std::error_code ec;
    // With the error code this overload reports a failure instead of throwing; the folder is then
    // printed as the region holds it.
    const std::filesystem::path absolute = std::filesystem::absolute(r.Region->Dir, ec).lexically_normal();
    QString folder = QString::fromStdString((ec ? r.Region->Dir : absolute).string());
    // Normalising a path that ends in "." leaves a trailing slash: "/data/." becomes "/data/" and
    // is printed as "/data". The size test keeps the root "/" from becoming empty.
    if (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
    const QString label = QStringLiteral("データフォルダ ");
    // Text returns the width it drew, so the path starts right after the label and is shortened to
    // what is left of the line.
    const double labelWidth = c.Text(Left, y, BodyPoints, label);
    c.Text(Left + labelWidth, y, BodyPoints, c.Elided(BodyPoints, folder, Width - labelWidth));
    return y + 7;
}

// The report's map: the map's layers (classes, borders, circle, markers)
// without the map page's title, labels and legend; the report names the
// businesses once, in its list below. Markers are sized in sheet mm, drawn
// here at 0.85 of the sheet.
constexpr double MapScale = 0.85;
constexpr double MapHeightMm = 126, MapLegendGap = 3;
// Widened by half a cell on each side, so that the first and last scanned columns and rows are
// shown whole; the same goes for the bottom and top.
constexpr float RasterLeft = ScanColumnFirst - 0.5f, RasterRight = ScanColumnLast + 0.5f;
constexpr float RasterBottom = ScanRowFirst - 0.5f, RasterTop = ScanRowLast + 0.5f;
// Keeps the raster's proportions at the fixed height: a window of 100 by 120 cells would be 126 *
// 100 / 120 = 105 mm wide.
constexpr double MapWidthMm = MapHeightMm * (RasterRight - RasterLeft) / (RasterTop - RasterBottom);

// A business kind's marker as the maps draw it: its shape filled in its colour under a black outline.
void KindGlyph(TReportCanvas& c, double x, double y, double points, int kind)
{
    const TKindMarker marker = KindMarker(kind);
    // Both glyphs share one origin and size. The outline comes second, or the fill would cover its
    // inner edge.
    c.Text(x, y, points, marker.Fill, false, QColor::fromRgb(marker.Colour));
    c.Text(x, y, points, marker.Outline);
}

// The legend of what the map draws, beside it: swatches, lines and markers in the scene's colours.
void MapLegend(TReportCanvas& c, const TMapScene& scene, bool outlines, bool clusters, double x, double y, double width)
{
    // The legend's height is not returned, as the next block starts under the map. At 3.6 mm a
    // line, 35 lines fill the map's 126 mm.
    constexpr double line = 3.6, textLeft = 5.5;
    for (const TLegendEntry& entry : scene.PageLegendEntries(outlines)) {
        const QColor colour = QColor::fromRgb(entry.Colour);
        switch (entry.Shape) {
        case TLegendShape::Area: c.Box(QRectF(x, y + 0.5, 4, 2.4), colour, Qt::black, 0.1); break;
        // A dash without a matching pen style is drawn solid.
        case TLegendShape::Line:
            // At the map's scale, as it draws the line.
            c.Line(x, y + 1.7, x + 4, y + 1.7, entry.WidthMm * MapScale, colour, PenStyleOf(entry.Dash).value_or(Qt::SolidLine));
            break;
        case TLegendShape::Symbol: KindGlyph(c, x + 0.6, y - 0.2, SmallPoints, entry.Kind); break;
        }
        // A caption too long for the column goes on two lines, broken before its note in brackets.
        QString first = entry.Label, second;
        const qsizetype note = first.indexOf(u'（');
        // The bracket must not be the first character, or the first line would be empty. A long
        // caption without a bracket stays on one line and is elided; either half of a broken one
        // is elided too if it is still too wide.
        if (c.TextWidth(SmallPoints, first) > width - textLeft && note > 0) {
            second = first.mid(note);
            first.truncate(note);
        }
        c.Text(x + textLeft, y, SmallPoints, c.Elided(SmallPoints, first, width - textLeft));
        y += line;
        if (!second.isEmpty()) {
            c.Text(x + textLeft, y, SmallPoints, c.Elided(SmallPoints, second, width - textLeft));
            y += line;
        }
    }
    if (clusters) {
        // After the kinds' markers, as the map page lists it.
        c.Text(x + 0.3, y - 0.2, SmallPoints, QStringLiteral("②"));
        c.Text(x + textLeft, y, SmallPoints, c.Elided(SmallPoints, ClusterLegendText, width - textLeft));
    }
}

// The map is drawn as a part of a landscape sheet scaled down, so the scene's painting steps work
// in the sheet's own measures.
double MapBlock(TReportCanvas& c, const TReport& r, double y)
{
    y = Heading(c, y, QStringLiteral("到達圏の地図（道路距離 %1km 圏）").arg(r.Options.Km));
    TMapState state;
    state.Shichoson = r.No;
    state.Kinds = r.Options.Kinds;
    state.ReachKm = r.Options.Km;
    state.Layers = r.Options.Layers;
    const TMapScene scene(*r.Region, state);
    // The raster's scanned window in the sheet's top left corner, MapWidthMm x MapHeightMm once the
    // sheet is drawn at MapScale.
    TDrawingPage page;
    page.PageMm = QSizeF(297, 210);
    page.Paper = A4_;
    const float sheetTop = 105.005356f;
    // The first four values are the raster window, the last four its place on the sheet in mm,
    // with x counted from the middle (-148.5 is half of 297). The height there is 126 / 0.85,
    // about 148.2 mm, which comes back to 126 mm on the report.
    page.Window = {RasterLeft, RasterBottom, RasterRight, RasterTop,
                   -148.5f, float(sheetTop - MapHeightMm / MapScale), float(-148.5 + MapWidthMm / MapScale), sheetTop};
    // May be null: the outlines are then left out, and the legend is told so through the same
    // test.
    const auto boundaries = r.Boundaries;
    // Set by the marker painting inside the callback and read by the legend, so the legend must be
    // drawn after the map. The callback refers to this local and to the scene, and has to run
    // before DrawingPart returns.
    bool clusters = false;
    // The whole sheet at this scale is 252.45 x 178.5 mm; the rectangle shows its top left part.
    c.DrawingPart(QRectF(Left, y, MapWidthMm, MapHeightMm), page.PageMm * MapScale, QPointF(0, 0), page,
                  [&scene, boundaries, &clusters](TDrawPass& pass) {
                      scene.PaintClassesPicture(pass, boundaries != nullptr);
                      if (boundaries) scene.PaintOutlines(pass, *boundaries, PageMapStyle);
                      scene.PaintOwnLayers(pass); // as the map page draws them: over the outlines, under the circle
                      scene.PaintCircle(pass, PageMapStyle);
                      clusters = scene.PaintMarkers(pass, PageMapStyle);
                  });
    // Drawn after the map so that the frame lies over the picture's edges.
    c.Box(QRectF(Left, y, MapWidthMm, MapHeightMm), Qt::transparent, Qt::black, 0.2); // the map's frame
    MapLegend(c, scene, boundaries != nullptr, clusters, Left + MapWidthMm + MapLegendGap, y, Width - MapWidthMm - MapLegendGap);
    return y + MapHeightMm + 3;
}

double NearbyBlock(TReportCanvas& c, const TReport& r, double y)
{
    y = Heading(c, y, QStringLiteral("近隣の事業体（道路距離の近い順、各種別 %1 件まで）").arg(ReportNearbyCount));
    constexpr double line = 4.2, columnWidth = Width / 2;
    // Each column keeps its own y, because the lists differ in length. Kinds 0 to 2 go left and
    // the others right; the block ends below the longer column.
    double columnY[2] = {y, y};
    for (int kind = 0; kind < KindCount; ++kind) {
        // A kind left out takes no room, so the ones after it in the column move up.
        if (!r.Options.Kinds[static_cast<std::size_t>(kind)]) continue; // the plan does not list this kind
        const int column = kind < 3 ? 0 : 1;
        const double x = Left + column * columnWidth;
        double& at = columnY[column];
        KindGlyph(c, x, at, BodyPoints, kind);
        c.Text(x + 4, at, BodyPoints + 0.5, KindName(kind), true);
        at += line;
        const std::vector<TBusinessRow> rows = r.Businesses.Nearest(kind, ReportNearbyCount);
        // A listed kind without businesses keeps its heading and says so, which tells it apart
        // from a kind that was not asked for.
        if (rows.empty()) {
            c.Text(x + 4, at, BodyPoints, QStringLiteral("（該当なし）"), false, Qt::darkGray);
            at += line;
        }
        for (const TBusinessRow& row : rows) {
            // The text starts 4 mm into the column, so a width 6 mm less than the column's leaves
            // 2 mm free before the next one.
            c.Text(x + 4, at, BodyPoints, c.Elided(BodyPoints, RowEntryText(*r.Region, row).trimmed(), columnWidth - 6));
            at += line;
        }
        at += 1.5;
    }
    return std::max(columnY[0], columnY[1]) + 1;
}

double ForestBlock(TReportCanvas& c, const TReport& r, double y)
{
    y = Heading(c, y, QStringLiteral("森林資源"));
    c.Text(Left, y, BodyPoints + 0.5, QStringLiteral("小班数 %1　　%2").arg(SubCompartments(r)).arg(StandValuesText(r.Shichoson())));
    y += 5;
    QString totals = QStringLiteral("予測丸太本数の合計　");
    for (int s = 0; s < SpeciesCount; ++s)
        totals += QStringLiteral("%1 %2 本　").arg(SpeciesName(s), GroupedNumber(double(r.TotalLogs[static_cast<std::size_t>(s)])));
    // Each species adds a wide space after its count; trimmed() removes the last one, as Qt counts
    // it as white space.
    c.Text(Left, y, BodyPoints + 0.5, totals.trimmed());
    return y + 5;
}

double SupplyBlock(TReportCanvas& c, const TReport& r, double y)
{
    y = Heading(c, y, QStringLiteral("圏域の供給（道路距離 %1km 未満の %2 市町村の予測丸太本数）")
                          .arg(r.Options.Km)
                          .arg(r.ReachMunicipalities));
    constexpr double rowMm = 3.4, gap = 6;
    // Two equal halves with a 6 mm gap. Both tables start at the same y, and the lower end of the
    // two decides where the block ends.
    const double half = (Width - gap) / 2;
    c.Text(Left, y, SmallPoints + 0.5, QStringLiteral("樹種別（自市町村と圏域）"), true);
    // The number in this caption is the count of rows present, so it stays right when there are
    // few contributors.
    c.Text(Left + half + gap, y, SmallPoints + 0.5,
           QStringLiteral("供給の多い市町村（上位 %1）").arg(r.Contributors.Rows.size()), true);
    y += 4;
    const double below = c.Table(r.Supply, Left, y, half, rowMm, SmallPoints, {1, 1.2, 1.2, 0.7});
    return std::max(below, c.Table(r.Contributors, Left + half + gap, y, half, rowMm, SmallPoints, {1.4, 0.8, 1.2, 0.7})) + 2;
}

// ---- Page 2 ----

// A round step for about `steps` grid lines up to max (1, 2 or 5 times a power of ten).
double NiceStep(double max, int steps)
{
    // At least 1, which keeps the logarithm from zero and avoids fractional steps for counts of
    // logs. For max 1234 and 5 steps, raw is 246.8 and power 100; 200 is too small, so the step is
    // 500.
    const double raw = std::max(1.0, max / steps);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * power) return m * power;
    // Only reached if rounding in the logarithm or the power leaves raw just above ten times
    // power.
    return 10 * power;
}

// Grouped bars of the harvest table: one group per diameter class, a bar per species.
void HarvestChart(TReportCanvas& c, const TTable& harvest, const QRectF& box)
{
    // The margins hold what is drawn outside the plot: the scale's numbers on the left, the unit
    // and key above, the class labels and axis caption below.
    const QRectF plot = box.adjusted(12, 9, -2, -10);
    double max = 0;
    // Column 0 is the diameter class and the species follow from column 1. A cell without a number
    // counts as 0.
    for (const TTableRow& row : harvest.Rows)
        for (int s = 1; s <= SpeciesCount; ++s) max = std::max(max, row[static_cast<std::size_t>(s)].Number.value_or(0));
    const double step = NiceStep(max, 5);
    // The top is a whole number of steps: 1234 with step 500 gives 1500. With no logs at all it is
    // one step, so yOf does not divide by zero.
    const double top = std::max(step, std::ceil(max / step) * step);
    const auto yOf = [&](double v) { return plot.bottom() - v / top * plot.height(); };

    // Half a step of tolerance, so that rounding in the repeated addition cannot lose the top
    // line.
    for (double v = 0; v <= top + step / 2; v += step) {
        c.Line(plot.left(), yOf(v), plot.right(), yOf(v), 0.08, QColor(0xC8, 0xC8, 0xC8));
        c.TextIn(QRectF(box.left(), yOf(v) - 2, 11, 4), SmallPoints - 0.5, GroupedNumber(v), Qt::AlignRight);
    }
    // The lower limit of 1 avoids a division by zero for a table without rows.
    const double group = plot.width() / std::max<std::size_t>(1, harvest.Rows.size());
    // The bars fill 80 % of a group; x0 below starts 10 % in, which leaves the same space on both
    // sides.
    const double bar = group * 0.8 / SpeciesCount;
    for (std::size_t i = 0; i < harvest.Rows.size(); ++i) {
        const TTableRow& row = harvest.Rows[i];
        const double x0 = plot.left() + i * group + group * 0.1;
        for (int s = 0; s < SpeciesCount; ++s) {
            const double v = row[static_cast<std::size_t>(s + 1)].Number.value_or(0);
            if (v > 0)
                c.Box(QRectF(x0 + s * bar, yOf(v), bar, plot.bottom() - yOf(v)),
                      SpeciesColours[static_cast<std::size_t>(s)]);
        }
        // Every second class is labelled, in a 10 mm box centred on its group, to leave room
        // between the labels.
        if (i % 2 == 0)
            c.TextIn(QRectF(plot.left() + i * group + group / 2 - 5, plot.bottom() + 0.5, 10, 3.5), SmallPoints - 1,
                     CellText(harvest.Columns[0], row[0]), Qt::AlignHCenter);
    }
    // The axes come after the bars, so the bars' lower edges do not cover the base line.
    c.Line(plot.left(), plot.bottom(), plot.right(), plot.bottom(), 0.2);
    c.Line(plot.left(), plot.top(), plot.left(), plot.bottom(), 0.2);
    c.TextIn(QRectF(plot.left(), plot.bottom() + 4.5, plot.width(), 4), SmallPoints, QStringLiteral("末口径級 (mm)"),
             Qt::AlignHCenter);
    c.Text(box.left(), box.top(), SmallPoints, QStringLiteral("本数 (本)"));
    double x = plot.right();
    // Laid out from the right edge leftwards, last species first, so that it reads in species
    // order from the left. Of the 6 mm added to a name, 4 hold the swatch and its gap and 2 part
    // it from the next entry.
    for (int s = SpeciesCount - 1; s >= 0; --s) {
        const QString name = SpeciesName(s);
        x -= c.TextWidth(SmallPoints + 0.5, name) + 6;
        c.Box(QRectF(x, box.top() + 0.7, 3, 2.6), SpeciesColours[static_cast<std::size_t>(s)]);
        c.Text(x + 4, box.top(), SmallPoints + 0.5, name);
    }
}

double HarvestBlock(TReportCanvas& c, const TReport& r, double y)
{
    y = Heading(c, y, QStringLiteral("収穫予測（末口径級別の丸太本数、樹種 %1・%2・%3）")
                          .arg(SpeciesName(0), SpeciesName(1), SpeciesName(2)));
    constexpr double tableWidth = 58, rowMm = 2.85;
    // One row more for the table's header. The chart takes the same height: 20 classes give 21 *
    // 2.85 = 59.85 mm for both.
    const double height = rowMm * (r.Harvest.Rows.size() + 1);
    HarvestChart(c, r.Harvest, QRectF(Left, y, Width - tableWidth - 5, height));
    c.Table(r.Harvest, Right - tableWidth, y, tableWidth, rowMm, SmallPoints - 0.5, {0.8, 1, 1, 1});
    return y + height + 4;
}

double MembersBlock(TReportCanvas& c, const TReport& r, double y)
{
    y = Heading(c, y, QStringLiteral("必要部材と資源の状況（資源: %1、使用割合 100 % 超と NG は不足）")
                          .arg(SpeciesName(r.Options.Species)));
    constexpr double rowMm = 3.2, gap = 5, resourceWidth = 64;
    const double membersWidth = Width - resourceWidth - gap;
    c.Text(Left, y, SmallPoints + 0.5, QStringLiteral("必要部材（必要量が最大量を超える部材は強調）"), true);
    c.Text(Right - resourceWidth, y, SmallPoints + 0.5, QStringLiteral("資源の状況 %1").arg(SpeciesName(r.Options.Species)),
           true);
    y += 4;
    // The resource table sets the block's height; requirements beyond it are counted, not listed.
    const std::size_t room = r.Resource.Rows.size();
    // A copy, because rows may be cut off and the report itself must stay whole.
    TTable members = r.Members;
    // One row is given up for the line that tells the count. With room for 10 and 12 requirements,
    // 9 are listed and 3 are counted as hidden; with exactly 10, all are listed.
    const std::size_t hidden = members.Rows.size() > room ? members.Rows.size() - (room - 1) : 0;
    if (hidden > 0) members.Rows.resize(room - 1);
    double below = c.Table(members, Left, y, membersWidth, rowMm, SmallPoints, {0.9, 1.3, 0.8, 0.8, 1, 1});
    if (members.Rows.empty())
        c.Text(Left + 1, below + 0.5, SmallPoints, QStringLiteral("必要部材は設定されていません"), false, Qt::darkGray);
    if (hidden > 0) c.Text(Left + 1, below + 0.5, SmallPoints, QStringLiteral("ほか %1 件").arg(hidden), false, Qt::darkGray);
    // The notes above are not counted in the height: they stand where the missing rows would be,
    // beside the resource table.
    below = std::max(below, c.Table(r.Resource, Right - resourceWidth, y, resourceWidth, rowMm, SmallPoints, {1, 1, 1, 1.1}));
    return below + 4;
}

double ProcessBlock(TReportCanvas& c, const TReport& r, double y)
{
    y = Heading(c, y, QStringLiteral("工程表（着工 %1）").arg(DateText(r.Options.Start)));
    const TDrawingPage page = ContentPage(KoteiPage(KoteiCaption(r.Shichoson().Name)));
    const double width = Width * 0.86;
    // The height follows from the chart page's proportions, so the chart is not distorted at 86 %
    // of the width.
    const QSizeF box(width, width * page.PageMm.height() / page.PageMm.width());
    // Declared before the chart that is built on it, so it is also destroyed after it.
    TXYImage scratch;
    TKoteiChart chart(scratch, r.Region->ZendoNoki, r.Shichoson().GenbokuNoki);
    c.Drawing(QRectF(QPointF(Left + (Width - width) / 2, y), box), page,
              KoteiDrawing(chart, r.Options.Start, TKoteiChecks{}, KoteiCaption(r.Shichoson().Name)));
    y += box.height() + 2;

    // The bars' dates in two columns, in the chart's rows from the top (the bars are drawn from the bottom).
    std::vector<TKoteiBarSpec> bars = r.Bars;
    // A larger Y1 is higher in the chart and comes first. The stable sort keeps bars with equal Y1
    // in the report's order.
    std::stable_sort(bars.begin(), bars.end(), [](const TKoteiBarSpec& a, const TKoteiBarSpec& b) { return a.Y1 > b.Y1; });
    constexpr double rowMm = 3.3;
    const double half = Width / 2;
    // Rounded up, so an odd bar goes to the left column: 7 bars give 4 and 3. The remainder of i
    // by this count starts the right column at the top again.
    const std::size_t perColumn = (bars.size() + 1) / 2;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const TKoteiBarSpec& bar = bars[i];
        const double x = Left + (i < perColumn ? 0 : half + 3);
        const double at = y + double(i % std::max<std::size_t>(1, perColumn)) * rowMm;
        c.Text(x, at, SmallPoints + 0.5, RowName(bar.Row));
        c.Text(x + 30, at, SmallPoints + 0.5,
               QStringLiteral("%1 ～ %2（%3 日）").arg(DateText(bar.From), DateText(bar.To())).arg(bar.Days));
    }
    return y + perColumn * rowMm;
}

void Footer(TReportCanvas& c, const TReport& r, int page)
{
    // Placed from the sheet's bottom, however far the blocks reach, so their content has to end
    // above it.
    const double y = ReportPageHeightMm - 9;
    c.Line(Left, y - 1, Right, y - 1, 0.1, Qt::gray);
    c.Text(Left, y, SmallPoints, ReportTitle(r), false, Qt::darkGray);
    c.TextIn(QRectF(Right - 30, y, 30, 3), SmallPoints, QStringLiteral("%1 / %2").arg(page + 1).arg(ReportPageCount),
             Qt::AlignRight, Qt::darkGray);
}

} // namespace

QString ReportTitle(const TReport& report) { return QStringLiteral("市町村報告書 ") + report.Shichoson().Name; }

// The painter must already be active on its device. Page 0 is the first page, and any other number
// draws the second.
void PaintReportPage(QPainter& painter, const TReport& report, int page)
{
    // Paired with the restore at the end, so that the render hint and other painter state set here
    // do not reach the next page or the caller.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    TReportCanvas c(painter, ReportPageWidthMm, ReportPageHeightMm);
    if (page == 0) {
        double y = TitleBlock(c, report);
        y = MapBlock(c, report, y);
        y = NearbyBlock(c, report, y);
        y = ForestBlock(c, report, y);
        SupplyBlock(c, report, y);
    } else {
        double y = Top;
        y = HarvestBlock(c, report, y);
        y = MembersBlock(c, report, y);
        ProcessBlock(c, report, y);
    }
    Footer(c, report, page);
    painter.restore();
}

// Returns false when the painter cannot start on the device or cannot finish; the caller must then
// not use the output.
bool PaintReport(QPagedPaintDevice& device, const TReport& report)
{
    // Set before the painter begins, so that it already holds for the first page. The device gets
    // no margins because the blocks keep their own.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&device)) return false;
    for (int page = 0; page < ReportPageCount; ++page) {
        // The painter's begin opens the first page, so a break is needed only before the later
        // ones.
        if (page > 0) device.newPage();
        PaintReportPage(painter, report, page);
    }
    return painter.end();
}

// An empty array means failure; a partly written document is dropped, not returned.
QByteArray ReportPdfBytes(const TReport& report)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the writer before the bytes are returned, while the buffer it
        // writes to still exists.
        QPdfWriter pdf(&buffer);
        pdf.setResolution(DocumentDpi);
        pdf.setTitle(ReportTitle(report));
        pdf.setCreator(QStringLiteral("Tembrook"));
        if (!PaintReport(pdf, report)) return {};
    }
    return bytes;
}

TResult<> WriteReportPdf(const std::filesystem::path& path, const TReport& report)
{
    // The whole PDF is made in memory first, so a drawing that fails leaves the file at path
    // untouched. A failed write is passed on as the result.
    const QByteArray bytes = ReportPdfBytes(report);
    if (bytes.isEmpty())
        return Failure(QStringLiteral("%1: the report could not be drawn").arg(QString::fromStdString(path.string())));
    return WriteFileAtomically(path, bytes);
}

} // namespace tembrook
