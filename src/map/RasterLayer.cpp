#include "map/RasterLayer.h"

#include "canvas/StrokeBatch.h"
#include "map/BaseMap.h"
#include "map/MapRaster.h"
#include "map/ReachMap.h"

#include <algorithm>
#include <cstring>

namespace tembrook {

namespace {

constexpr int LayerColumns = ScanColumnLast - ScanColumnFirst + 1;
constexpr int LayerRows = ScanRowLast - ScanRowFirst + 1;

// The layer from a rule giving each raster pixel its index.
template <class TIndexOf>
TRasterLayer MakeLayer(const TRegion& region, TIndexOf indexOf)
{
    TRasterLayer layer;
    layer.Columns = LayerColumns;
    layer.Rows = LayerRows;
    layer.Index.resize(std::size_t(LayerColumns) * LayerRows);
    std::uint8_t* out = layer.Index.data();
    for (int j = ScanRowFirst; j <= ScanRowLast; ++j) {
        const TTrueColorBitmap* row = &region.Pixel(ScanColumnFirst, j);
        for (int i = 0; i < LayerColumns; ++i) *out++ = indexOf(row[i]);
    }
    return layer;
}

float StrokeStartX(int column) { return static_cast<float>(column) - 0.05f; }
float StrokeEndX(int column) { return static_cast<float>(column) + 0.05f; }

// Picture rows [Top, Bottom] and columns [Left, Right] each raster row and
// column of the layer covers with its strokes.
struct TStrokeSpans {
    std::vector<int> Left, Right; // per layer column
    std::vector<int> Top, Bottom; // per layer row
};

// nullopt when a stroke's pixels are not one rectangle, the rectangles' rows
// differ between columns, or (in the plain view) a stroke starts near an edge.
// A zoomed view spreads the raster pixels wider than the pens: there each
// pixel also covers its whole cell, and the spans are clipped at the edges.
std::optional<TStrokeSpans> SpansOf(const TGraphState& s, const QPen& pen, const TRasterLayer& layer, int width,
                                    int height)
{
    const bool zoomed = s.PixelScale != 1;
    const int margin = StrokeEdgeMargin(pen);
    // Strokes on tiny pictures are drawn by the canvas itself.
    if (!zoomed && (width <= 4 * margin || height <= 4 * margin)) return std::nullopt;
    const auto inside = [margin, zoomed](int p, int size) { return zoomed || (p >= margin && p < size - margin); };
    TStrokeSpans spans;
    spans.Left.resize(std::size_t(layer.Columns));
    spans.Right.resize(std::size_t(layer.Columns));
    std::optional<QRect> footprints[5];
    std::optional<std::pair<int, int>> rows; // the footprints' rows, the same for every column
    for (int c = 0; c < layer.Columns; ++c) {
        const int px = s.PixelX(StrokeStartX(ScanColumnFirst + c));
        const int dx = s.PixelX(StrokeEndX(ScanColumnFirst + c)) - px;
        if (dx < -2 || dx > 2 || !inside(px, width)) return std::nullopt;
        auto& footprint = footprints[dx + 2];
        if (!footprint) footprint = StrokeFootprint(pen, dx, 0);
        if (!footprint) return std::nullopt;
        const std::pair<int, int> r{footprint->top(), footprint->bottom()};
        if (rows && *rows != r) return std::nullopt;
        rows = r;
        spans.Left[std::size_t(c)] = px + footprint->left();
        spans.Right[std::size_t(c)] = px + footprint->right();
        if (zoomed) {
            const float i = static_cast<float>(ScanColumnFirst + c);
            spans.Left[std::size_t(c)] = std::min(spans.Left[std::size_t(c)], s.PixelX(i - 0.5f));
            spans.Right[std::size_t(c)] = std::max(spans.Right[std::size_t(c)], s.PixelX(i + 0.5f) - 1);
        }
    }
    if (!rows) return std::nullopt;
    spans.Top.resize(std::size_t(layer.Rows));
    spans.Bottom.resize(std::size_t(layer.Rows));
    for (int r = 0; r < layer.Rows; ++r) {
        const int py = s.PixelY(static_cast<float>(ScanRowFirst + r));
        if (!inside(py, height)) return std::nullopt;
        spans.Top[std::size_t(r)] = py + rows->first;
        spans.Bottom[std::size_t(r)] = py + rows->second;
        if (zoomed) {
            const float j = static_cast<float>(ScanRowFirst + r);
            spans.Top[std::size_t(r)] = std::min(spans.Top[std::size_t(r)], s.PixelY(j + 0.5f));
            spans.Bottom[std::size_t(r)] = std::max(spans.Bottom[std::size_t(r)], s.PixelY(j - 0.5f) - 1);
        }
    }
    return spans;
}

// last[c] = row[c] where last[c] is 0, eight bytes at a time.
void FillUnpainted(std::uint8_t* last, const std::uint8_t* row, int count)
{
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL, high = 0x8080808080808080ULL;
    int c = 0;
    for (; c + 8 <= count; c += 8) {
        std::uint64_t l, r;
        std::memcpy(&l, last + c, 8);
        std::memcpy(&r, row + c, 8);
        const std::uint64_t zero = ~(((l & low7) + low7) | l) & high; // 0x80 in each zero byte of l
        l |= r & ((zero >> 7) * 0xFF);
        std::memcpy(last + c, &l, 8);
    }
    for (; c < count; ++c)
        if (last[c] == 0) last[c] = row[c];
}

} // namespace

TRasterLayer FeatureLayer(const TRegion& region)
{
    TRasterLayer layer = MakeLayer(region, [](const TTrueColorBitmap& p) { return std::uint8_t(TabulatedFeatureColor(p)); });
    for (int c = AQUA_; c <= BLUE_; ++c)
        layer.Palette[std::size_t(c)] = 0xFF000000u | JwColorRgb(static_cast<TJwColor>(c));
    return layer;
}

TRasterLayer MunicipalityLayer(const TRegion& region, const std::array<std::uint8_t, 256>& indexOf)
{
    return MakeLayer(region, [&indexOf](const TTrueColorBitmap& p) { return indexOf[p.tbReserved]; });
}

TRasterLayer ReachClassLayer(const TRegion& region, int a)
{
    // Index = class + 1; the class beyond the last radius and pixels of no municipality stay unpainted.
    const int beyond = region.Radii.Beyond();
    std::array<std::uint8_t, 256> indexOf{};
    for (int m = 1; m <= region.Municipalities; ++m) {
        const int c = ReachClass(region, a, m);
        indexOf[std::size_t(m)] = c < beyond ? std::uint8_t(c + 1) : 0;
    }
    TRasterLayer layer = MunicipalityLayer(region, indexOf);
    for (int c = 0; c < beyond; ++c) layer.Palette[std::size_t(c + 1)] = 0xFF000000u | ReachClassColor(c);
    return layer;
}

void StrokeRasterLayer(TXYImage& image, const TRasterLayer& layer)
{
    TStrokeBatch strokes(image);
    int current = -1;
    for (int c = 0; c < layer.Columns; ++c) {
        const float x0 = StrokeStartX(ScanColumnFirst + c), x1 = StrokeEndX(ScanColumnFirst + c);
        for (int r = 0; r < layer.Rows; ++r) {
            const int index = layer.Index[std::size_t(r) * layer.Columns + c];
            if (index == 0) continue;
            if (index != current) {
                strokes.SetPenColor(layer.Palette[std::size_t(index)]);
                current = index;
            }
            const float y = static_cast<float>(ScanRowFirst + r);
            strokes.Line(x0, y, x1, y);
        }
    }
}

bool PaintRasterLayer(TXYImage& image, const TRasterLayer& layer)
{
    const TGraphState& s = image.State();
    if (s.Records() || layer.Columns == 0 || layer.Rows == 0) return false;
    QImage& picture = image.Picture();
    if (picture.format() != QImage::Format_RGB32) picture.convertTo(QImage::Format_RGB32);
    const int width = picture.width(), height = picture.height();
    const auto found = SpansOf(s, image.Pen(), layer, width, height);
    if (!found) return false;
    const TStrokeSpans& spans = *found;

    // A picture pixel shows its last stroke: the highest column covering it
    // that has a painted pixel in a row covering it, and of that column the
    // highest such row. Per picture row, first the highest painted covering
    // row of each column, then the columns' spans in order, later over
    // earlier. Rows are stored upward, so picture rows go with falling layer rows.
    const int columns = layer.Columns;
    // Only the columns inside the picture (a zoomed view shows a part).
    int firstColumn = 0, lastColumn = columns - 1;
    while (firstColumn < columns && spans.Right[std::size_t(firstColumn)] < 0) ++firstColumn;
    while (lastColumn >= firstColumn && spans.Left[std::size_t(lastColumn)] >= width) --lastColumn;
    const int shown = lastColumn - firstColumn + 1;
    if (shown <= 0) return true;
    std::vector<std::uint8_t> last(std::size_t(shown), 0);
    int rowLo = layer.Rows; // layer rows covering picture row y: [rowLo, rowHi] (falling as y grows)
    int rowHi = layer.Rows - 1;
    const uchar* bits = layer.Index.data();
    for (int y = std::max(0, spans.Top.back()); y < height; ++y) {
        while (rowLo > 0 && spans.Top[std::size_t(rowLo - 1)] <= y) --rowLo;
        while (rowHi >= 0 && spans.Bottom[std::size_t(rowHi)] < y) --rowHi;
        if (rowHi < 0) break;
        if (rowLo > rowHi) continue;
        const std::uint8_t* top = bits + std::size_t(rowHi) * columns + firstColumn;
        std::copy(top, top + shown, last.begin());
        for (int r = rowHi - 1; r >= rowLo; --r)
            FillUnpainted(last.data(), bits + std::size_t(r) * columns + firstColumn, shown);
        // Columns in order, each over the ones before it.
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const int* left = spans.Left.data() + firstColumn;
        const int* right = spans.Right.data() + firstColumn;
        for (int c = 0; c < shown;) {
            std::uint64_t eight = 0;
            if (c + 8 <= shown) std::memcpy(&eight, last.data() + c, 8);
            if (c + 8 <= shown && eight == 0) {
                c += 8;
                continue;
            }
            if (const std::uint8_t index = last[std::size_t(c)]) {
                const QRgb colour = layer.Palette[index];
                const int end = std::min(width - 1, right[c]);
                for (int x = std::max(0, left[c]); x <= end; ++x) out[x] = colour;
            }
            ++c;
        }
    }
    return true;
}

void DrawRasterLayer(TXYImage& image, const TRasterLayer& layer)
{
    if (!PaintRasterLayer(image, layer)) StrokeRasterLayer(image, layer);
}

} // namespace tembrook
