#include "Raster.h"

#include "Noise.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tembrook::region {

namespace {

struct TCanvas {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(static_cast<std::size_t>(PixelCount) * 4, 0);
    void Set(int p, std::uint8_t town, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        std::uint8_t* px = &bytes[static_cast<std::size_t>(p) * 4];
        px[0] = town; px[1] = b; px[2] = g; px[3] = r;
    }
    // A feature keeps the number already under it: a road or river drawn on
    // land still belongs to its municipality (a click on it selects it), and
    // only the sea and the space outside every municipality carry 0.
    void Feature(int p, TRgb c) { Set(p, bytes[static_cast<std::size_t>(p) * 4], c.Red, c.Green, c.Blue); }
};

} // namespace

QByteArray MakeRaster(const TPlan& plan)
{
    const TTerrain& t = plan.Terrain;
    const TNoise tint(plan.Seed ^ 0x7147ull);
    TCanvas canvas;

    // Municipality pixels: land in pale map colours (red 200 or more), lakes
    // in blue (red below 192, the second pixel class).
    for (int p = 0; p < PixelCount; ++p) {
        const int m = t.Town[p];
        if (m == 0) continue;
        if (t.Lake[p]) { canvas.Set(p, static_cast<std::uint8_t>(m), 120, 170, 225); continue; }
        const double n = tint.Fbm(ColumnOf(p), RowOf(p), 200, 2);
        const auto g = static_cast<std::uint8_t>(std::clamp(226 + 18 * n, 200.0, 250.0));
        canvas.Set(p, static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(std::clamp(240 + 10 * n, 200.0, 255.0)), g, 190);
    }

    auto neighbours = [](int p, auto&& visit) {
        const int x = ColumnOf(p), y = RowOf(p);
        if (x > 0) visit(p - 1);
        if (x < Size - 1) visit(p + 1);
        if (y > 0) visit(p - Size);
        if (y < Size - 1) visit(p + Size);
    };
    // Coastline: the sea pixels next to land.
    for (int p = 0; p < PixelCount; ++p) {
        if (t.Land[p]) continue;
        bool coast = false;
        neighbours(p, [&](int q) { coast = coast || t.Land[q]; });
        if (coast) canvas.Feature(p, CoastColour);
    }
    // Lake shores and subprefecture borders, one pixel wide.
    auto sub = [&](int p) { return plan.TownNo(t.Town[p]).Subprefecture; };
    for (int p = 0; p < PixelCount; ++p) {
        if (!t.Town[p]) continue;
        bool shore = false;
        if (t.Lake[p]) neighbours(p, [&](int q) { shore = shore || (t.Town[q] && !t.Lake[q]); });
        if (shore) { canvas.Feature(p, CoastColour); continue; }
        const int x = ColumnOf(p), y = RowOf(p);
        const bool border = (x < Size - 1 && t.Town[p + 1] && sub(p + 1) != sub(p)) || (y < Size - 1 && t.Town[p + Size] && sub(p + Size) != sub(p));
        if (border) canvas.Feature(p, BorderColour);
    }
    for (const auto& river : plan.Rivers)
        for (int p : river)
            if (!t.Lake[p]) canvas.Feature(p, RiverColour);
    for (const TRoad& road : plan.Roads)
        if (road.Drawn)
            for (int p : road.Path) canvas.Feature(p, RoadColour);

    QByteArray out = RasterFileHeaders();
    out.append(reinterpret_cast<const char*>(canvas.bytes.data()), static_cast<qsizetype>(canvas.bytes.size()));
    return out;
}

} // namespace tembrook::region
