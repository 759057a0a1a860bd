/*
 * Sums each municipality's predicted logs for the chosen species and diameter classes, splits the
 * positive sums into at most five quantile classes, and draws them on screen or as a page picture.
 * HarvestClasses has to run first: its result feeds the legend, the screen layer and the picture,
 * so they share bounds and colours. The outline in both renderings comes from ReachMembers, tested
 * against the municipality number that raster pixels carry in tbReserved. On screen three layers
 * are painted in order, classes, features, outline, while the picture has its outline written
 * straight into the pixels.
 */
#include "map/HarvestMap.h"

#include "map/BaseMap.h"
#include "map/MapRaster.h"
#include "map/MapSetup.h"

#include <algorithm>

namespace tembrook {

namespace {
constexpr int LayerColumns = ScanColumnLast - ScanColumnFirst + 1;
constexpr int LayerRows = ScanRowLast - ScanRowFirst + 1;
// Classes take palette indices 1 to 5, so these two must stay above HarvestClassCount: a sixth
// class would land on 6 and share the no-logs entry.
constexpr std::uint8_t NoLogsIndex = 6, OutlineIndex = 7;
// ColorBrewer's YlGn, five classes: light for little wood, dark for much.
constexpr std::array<QRgb, HarvestClassCount> ClassColours{0xFFFFFFCC, 0xFFC2E699, 0xFF78C679, 0xFF31A354, 0xFF006837};
constexpr QRgb NoLogsColour = 0xFFE4E4E4;
// HarvestOutlineColour has no alpha bits; the OR makes it opaque, 0xFFC51B7D.
constexpr QRgb OutlineColour = 0xFF000000u | HarvestOutlineColour;

// Whether m is within km of no (no itself included; no road never is).
std::array<bool, 256> ReachMembers(const TRegion& region, int no, int km)
{
    // Index 0 and numbers past MunicipalityCount stay false, so pixels carrying them count as
    // outside the reach. The distance test is strict: with km = 50 a municipality at exactly 50 is
    // left out.
    std::array<bool, 256> in{};
    if (!IsMunicipality(no)) return in;
    for (int m = 1; m <= MunicipalityCount; ++m) in[std::size_t(m)] = m == no || region.Kukankyori[no][m] < km;
    return in;
}

// Raster pixel (i, j) belongs to a member and touches a pixel that does not.
template <class TIn>
bool OnOutline(const TRegion& region, const TIn& in, int i, int j)
{
    if (!in[region.Pixel(i, j).tbReserved]) return false;
    // Only the four edge neighbours count. A side beyond the raster is skipped, so Pixel is not
    // asked for a position outside it.
    return (i > 0 && !in[region.Pixel(i - 1, j).tbReserved]) || (i + 1 < RasterSize && !in[region.Pixel(i + 1, j).tbReserved]) ||
           (j > 0 && !in[region.Pixel(i, j - 1).tbReserved]) || (j + 1 < RasterSize && !in[region.Pixel(i, j + 1).tbReserved]);
}

QString Grouped(std::int64_t n)
{
    QString digits = QString::number(n);
    // Works from the right so that earlier insertions do not shift later positions: 1234567 gets
    // commas at 4 and then 1, giving 1,234,567. A negative number stops one place sooner, so no
    // comma follows the minus sign.
    for (int at = digits.size() - 3; at > (n < 0 ? 1 : 0); at -= 3) digits.insert(at, u',');
    return digits;
}
} // namespace

THarvestClasses HarvestClasses(const TRegion& region, const THarvestMapOptions& options)
{
    THarvestClasses classes;
    classes.Options = options;
    std::vector<std::int64_t> positive;
    // Clamped to the classes that exist; a first class above the last leaves every sum at zero,
    // and so no classes at all.
    const int first = std::max(0, options.FirstClass), last = std::min(ClassCount - 1, options.LastClass);
    for (int m = 1; m <= MunicipalityCount; ++m) {
        const TKeibetsuNum& k = region.ShichosonData[std::size_t(m)].KeibetsuNum;
        std::int64_t sum = 0;
        for (int s = 0; s < SpeciesCount; ++s) {
            if (options.Species >= 0 && s != options.Species) continue;
            for (int d = first; d <= last; ++d) sum += k[std::size_t(s)][std::size_t(d)];
        }
        classes.Logs[std::size_t(m)] = sum;
        if (sum > 0) positive.push_back(sum);
    }
    std::sort(positive.begin(), positive.end());
    const std::size_t n = positive.size();
    std::vector<std::int64_t> uppers;
    // The position is (k + 1) * n / 5 rounded up, less one. With n = 7 the upper bounds sit at 1,
    // 2, 4, 5 and 6. The last is the maximum, so the lower_bound further down finds a class for
    // every positive sum.
    for (std::size_t k = 0; k < HarvestClassCount && n > 0; ++k) {
        // The value at the upper end of the (k+1)-th fifth; equal values never split between classes.
        const std::int64_t upper = positive[((k + 1) * n + HarvestClassCount - 1) / HarvestClassCount - 1];
        // Only a larger value opens a new class, which merges repeats: sums of 5, 5, 5, 9 give
        // just two classes, 5 to 5 and 9 to 9.
        if (uppers.empty() || upper > uppers.back()) uppers.push_back(upper);
    }
    classes.Count = static_cast<int>(uppers.size());
    for (int k = 0; k < classes.Count; ++k) {
        classes.Upper[std::size_t(k)] = uppers[std::size_t(k)];
        // The lower bound is the smallest observed value above the previous class's upper one. It
        // exists because the uppers strictly increase, and values between two classes belong to no
        // municipality.
        classes.Lower[std::size_t(k)] =
            k == 0 ? positive.front() : *std::upper_bound(positive.begin(), positive.end(), uppers[std::size_t(k - 1)]);
    }
    // The array starts as zeros, which would mean class 0, so "no logs" has to be set before the
    // classes are assigned.
    classes.ClassOf.fill(-1);
    for (int m = 1; m <= MunicipalityCount; ++m) {
        const std::int64_t logs = classes.Logs[std::size_t(m)];
        if (logs > 0)
            classes.ClassOf[std::size_t(m)] = int(std::lower_bound(uppers.begin(), uppers.end(), logs) - uppers.begin());
    }
    return classes;
}

QRgb HarvestClassColor(int k)
{
    return k >= 0 && k < HarvestClassCount ? ClassColours[std::size_t(k)] : NoLogsColour;
}

std::vector<TLegendEntry> HarvestLegendEntries(const THarvestClasses& classes)
{
    std::vector<TLegendEntry> entries;
    for (int k = 0; k < classes.Count; ++k)
        entries.push_back({QStringLiteral("%1 – %2 本").arg(Grouped(classes.Lower[std::size_t(k)]),
                                                             Grouped(classes.Upper[std::size_t(k)])),
                           HarvestClassColor(k)});
    entries.push_back({QStringLiteral("なし"), HarvestClassColor(-1)});
    return entries;
}

QString HarvestLegendTitle(const THarvestMapOptions& options)
{
    const QString species = options.Species >= 0 && options.Species < SpeciesCount ? SpeciesName(options.Species)
                                                                                    : QStringLiteral("全樹種");
    const bool all = options.FirstClass <= 0 && options.LastClass >= ClassCount - 1;
    // Class numbers become diameters in steps of 20 mm: classes 5 to 10 read 100–200mm.
    const QString classes = all ? QStringLiteral("全径級")
                                : QStringLiteral("%1–%2mm").arg(std::max(0, options.FirstClass) * 20).arg(
                                      std::min(ClassCount - 1, options.LastClass) * 20);
    return QStringLiteral("予測丸太本数（%1・%2、5分位）").arg(species, classes);
}

TRasterLayer HarvestClassLayer(const TRegion& region, const THarvestClasses& classes)
{
    std::array<std::uint8_t, 256> indexOf{};
    for (int m = 1; m <= MunicipalityCount; ++m) {
        const int k = classes.ClassOf[std::size_t(m)];
        // Shifted by one because entries of indexOf without a municipality keep 0, which must not
        // be taken for class 0.
        indexOf[std::size_t(m)] = k >= 0 ? std::uint8_t(k + 1) : NoLogsIndex;
    }
    TRasterLayer layer = MunicipalityLayer(region, indexOf);
    for (int k = 0; k < HarvestClassCount; ++k) layer.Palette[std::size_t(k + 1)] = HarvestClassColor(k);
    layer.Palette[NoLogsIndex] = NoLogsColour;
    layer.Palette[OutlineIndex] = OutlineColour;
    return layer;
}

TRasterLayer ReachOutlineLayer(const TRegion& region, int no, int km)
{
    TRasterLayer layer;
    layer.Columns = LayerColumns;
    layer.Rows = LayerRows;
    layer.Index.assign(std::size_t(LayerColumns) * LayerRows, 0);
    layer.Palette[OutlineIndex] = OutlineColour;
    if (!IsMunicipality(no)) return layer;
    const auto in = ReachMembers(region, no, km);
    // Membership of the scanned window and a one-pixel frame around it (the raster's
    // edge counts as outside), then a member pixel with a non-member neighbour.
    const int w = LayerColumns + 2, h = LayerRows + 2;
    // The frame lets the loop below read all four neighbours of a window pixel without bounds
    // checks; frame cells inside the raster hold real membership, so the window's edge alone draws
    // no outline.
    std::vector<std::uint8_t> mask(std::size_t(w) * h, 0);
    for (int r = 0; r < h; ++r) {
        const int j = ScanRowFirst - 1 + r;
        if (j < 0 || j >= RasterSize) continue;
        std::uint8_t* out = &mask[std::size_t(r) * w];
        for (int c = 0; c < w; ++c) {
            const int i = ScanColumnFirst - 1 + c;
            out[c] = i >= 0 && i < RasterSize && in[region.Pixel(i, j).tbReserved] ? 1 : 0;
        }
    }
    std::uint8_t* out = layer.Index.data();
    for (int r = 1; r <= LayerRows; ++r) {
        const std::uint8_t* above = &mask[std::size_t(r - 1) * w];
        const std::uint8_t* row = &mask[std::size_t(r) * w];
        const std::uint8_t* below = &mask[std::size_t(r + 1) * w];
        // Mask values are 0 or 1, so the expression is 1 only for a member with at least one
        // neighbour at 0. The out pointer runs on across rows, as Index is stored row after row
        // without gaps.
        for (int c = 1; c <= LayerColumns; ++c, ++out)
            if (row[c] & ~(row[c - 1] & row[c + 1] & above[c] & below[c])) *out = OutlineIndex;
    }
    return layer;
}

void PaintHarvestLayers(const TRasterLayer& classes, const TRasterLayer& features, const TRasterLayer& outline,
                        TXYImage& mapImg)
{
    {
        // The block ends this pass before PaintBaseMap runs. The image is cleared only here, since
        // clearing later would wipe the classes.
        TDrawPass pass(mapImg, A4_, MapWindow);
        mapImg.ClearGraph();
        DrawRasterLayer(mapImg, classes);
    }
    PaintBaseMap(features, mapImg, false);
    TDrawPass pass(mapImg, A4_, MapWindow);
    mapImg.SetLineWidth(1.0f); // wider than the features, so the outline reads over them at every zoom
    DrawRasterLayer(mapImg, outline);
}

void PaintHarvestMap(const TRegion& region, const THarvestClasses& classes, int no, int km, TXYImage& mapImg)
{
    PaintHarvestLayers(HarvestClassLayer(region, classes), FeatureLayer(region), ReachOutlineLayer(region, no, km), mapImg);
}

QImage HarvestLayerPicture(const TRegion& region, const THarvestClasses& classes, int no, int km,
                           const TFeatureWidths& widths, bool outline)
{
    std::array<QRgb, 256> colourOf{};
    // Values that are no municipality number stay white.
    colourOf.fill(0xFFFFFFFFu);
    for (int m = 1; m <= MunicipalityCount; ++m) colourOf[std::size_t(m)] = HarvestClassColor(classes.ClassOf[std::size_t(m)]);
    QImage picture = AreasWithFeaturesPicture(region, colourOf, widths);
    const int width = picture.width(), height = picture.height();
    // The reach's outline three pixels wide over everything.
    const auto put = [&picture, width, height](int x, int y, QRgb colour) {
        for (int v = std::max(0, y - 1); v <= std::min(height - 1, y + 1); ++v) {
            // Writes whole QRgb values, so the picture must have 32 bits per pixel.
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(v));
            for (int u = std::max(0, x - 1); u <= std::min(width - 1, x + 1); ++u) row[u] = colour;
        }
    };
    if (outline && IsMunicipality(no)) {
        const auto in = ReachMembers(region, no, km);
        // Picture rows run downward and stored rows upward, hence ScanRowLast - y. OnOutline reads
        // the region and not the picture, so pixels already coloured do not affect later tests.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (OnOutline(region, in, ScanColumnFirst + x, ScanRowLast - y)) put(x, y, OutlineColour);
    }
    return picture;
}

} // namespace tembrook
