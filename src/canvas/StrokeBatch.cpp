#include "canvas/StrokeBatch.h"
#include "platform/Round.h"
#include <QPainter>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tembrook {

namespace {

// Strokes whose ends lie at most this many pixels apart on each axis are
// stamped; the maps' strokes span 0 or 1 pixel.
constexpr int MaxExtent = 2;
// Wider pens go through the canvas.
constexpr int MaxStampPenWidth = 32;

// One horizontal run of a mask, relative to the stroke's first pixel.
struct TRun {
    int Dy = 0, Dx = 0, Len = 0;
};

// The pixels QPainter sets for one stroke with the batch's pen.
struct TMask {
    bool Ready = false;
    std::vector<TRun> Runs;
    int MinDx = 0, MaxDx = 0, MinDy = 0, MaxDy = 0;
    bool IsRect = false;  // the runs fill their bounding box (every solid straight stroke)
};

// Where a stroke starts along one axis, as far as its pixels depend on it.
// Away from the picture's edges a stroke's pixels move with it. Near an edge
// QPainter rounds some wide odd-width strokes differently (an extra column or
// row), so there the pixels depend on the distance to that edge: the class is
// that distance (from the near edge, or from the far one as a negative value).
struct TAxisClass {
    enum TKind : int { Interior, NearStart, NearEnd } Kind = Interior;
    int Offset = 0;  // start position (NearStart) or position minus picture size (NearEnd)
};

// Draws a stroke of extent (dx, dy) with the pen onto a blank scratch picture
// whose edges lie where the classes say, exactly as TXYImage::Line draws, and
// reads back which pixels were set (those that fall off the scratch picture
// fall off the real one as well).
TMask RenderMask(const QPen& pen, int dx, int dy, TAxisClass cx, TAxisClass cy, int margin)
{
    const int side = 4 * margin + 2 * MaxExtent + 1;
    const auto position = [&](TAxisClass c) {
        switch (c.Kind) {
        case TAxisClass::NearStart: return c.Offset;
        case TAxisClass::NearEnd: return side + c.Offset;
        case TAxisClass::Interior: break;
        }
        return side / 2;
    };
    const int ox = position(cx), oy = position(cy);
    QImage scratch(side, side, QImage::Format_RGB32);
    scratch.fill(Qt::white);
    {
        QPainter p(&scratch);
        p.setRenderHint(QPainter::Antialiasing, false);
        QPen black(pen);
        black.setColor(Qt::black);
        p.setPen(black);
        p.drawLine(QPoint(ox, oy), QPoint(ox + dx, oy + dy));
    }
    TMask mask;
    mask.Ready = true;
    bool any = false;
    for (int y = 0; y < side; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < side;) {
            if (row[x] == 0xFFFFFFFFu) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < side && row[x] != 0xFFFFFFFFu) ++x;
            const TRun run{y - oy, start - ox, x - start};
            mask.Runs.push_back(run);
            if (!any) {
                mask.MinDx = run.Dx;
                mask.MaxDx = run.Dx + run.Len - 1;
                mask.MinDy = mask.MaxDy = run.Dy;
                any = true;
            } else {
                mask.MinDx = std::min(mask.MinDx, run.Dx);
                mask.MaxDx = std::max(mask.MaxDx, run.Dx + run.Len - 1);
                mask.MinDy = std::min(mask.MinDy, run.Dy);
                mask.MaxDy = std::max(mask.MaxDy, run.Dy);
            }
        }
    }
    std::size_t filled = 0;
    for (const TRun& r : mask.Runs) filled += r.Len;
    mask.IsRect = any && filled == std::size_t(mask.MaxDx - mask.MinDx + 1) * (mask.MaxDy - mask.MinDy + 1);
    return mask;
}

// RoundHalfEven for the pixel mapping without a library call: adding and
// subtracting 1.5 * 2^52 rounds to the nearest integer, ties to even, in the
// default rounding mode; values beyond the pictures' reach take the general
// routine.
inline int FastRound(double v)
{
    constexpr double magic = 6755399441055744.0;
    if (v > -1.0e9 && v < 1.0e9) {
        return static_cast<int>((v + magic) - magic);  // not folded without -ffast-math
    }
    return RoundHalfEven(v);
}

// Masks of one pen, kept for the life of the program: the maps paint with
// the same few pens again and again.
struct TMaskCache {
    std::array<std::array<TMask, 2 * MaxExtent + 1>, 2 * MaxExtent + 1> interior;
    // Near the edges: one slot per extent and pair of axis classes, pointing
    // into the masks drawn so far (-1 until needed).
    std::vector<int> edgeSlots;
    std::vector<TMask> edgeMasks;
};

TMaskCache& CacheFor(const QPen& pen)
{
    // One per thread: pictures may be painted on workers.
    thread_local std::unordered_map<std::uint64_t, TMaskCache> caches;
    return caches[std::uint64_t(pen.width()) << 8 | std::uint64_t(pen.style())];
}

} // namespace

int StrokeEdgeMargin(const QPen& pen)
{
    return pen.width() + MaxExtent + 8;
}

std::optional<QRect> StrokeFootprint(const QPen& pen, int dx, int dy)
{
    if (dx < -MaxExtent || dx > MaxExtent || dy < -MaxExtent || dy > MaxExtent) return std::nullopt;
    if (pen.width() > MaxStampPenWidth || pen.style() == Qt::NoPen) return std::nullopt;
    TMask& m = CacheFor(pen).interior[dy + MaxExtent][dx + MaxExtent];
    if (!m.Ready) m = RenderMask(pen, dx, dy, {}, {}, StrokeEdgeMargin(pen));
    if (!m.IsRect) return std::nullopt;
    return QRect(QPoint(m.MinDx, m.MinDy), QPoint(m.MaxDx, m.MaxDy));
}

struct TStrokeBatch::TImpl {
    TXYImage& image;
    TGraphState& state = image.State();
    QPen pen;                 // the image's pen when the batch began
    bool stampable = false;   // pen narrow enough to stamp
    int margin = 0;           // how near an edge a stroke's pixels depend on the edge
    uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    int width = 0, height = 0;
    unsigned interiorW = 0, interiorH = 0;  // strokes starting in [margin, size - margin) need no edge care
    TMaskCache* masks = nullptr;
    const TMask* lastMask = nullptr;  // the last stamp, while nothing else drew since
    int lastPx = 0, lastStampPy = 0;
    QRgb lastColour = 0;
    float lastY = 0;  // the mapping stays fixed while the batch lives
    int lastPy = 0;
    bool lastYUnset = true;

    explicit TImpl(TXYImage& img) : image(img) {}

    void Attach()
    {
        QImage& picture = image.Picture();  // ends any canvas painting
        if (picture.format() != QImage::Format_RGB32) picture.convertTo(QImage::Format_RGB32);
        bits = picture.bits();
        bytesPerLine = picture.bytesPerLine();
        width = picture.width();
        height = picture.height();
        interiorW = width > 2 * margin ? unsigned(width - 2 * margin) : 0;
        interiorH = height > 2 * margin ? unsigned(height - 2 * margin) : 0;
    }

    // nullopt: too far outside the picture to be worth a mask.
    std::optional<TAxisClass> Classify(int p, int size) const
    {
        if (p < -margin || p >= size + margin) return std::nullopt;
        if (p < margin) return TAxisClass{TAxisClass::NearStart, p};
        if (p >= size - margin) return TAxisClass{TAxisClass::NearEnd, p - size};
        return TAxisClass{};
    }

    int AxisClasses() const { return 1 + 4 * margin; }
    int AxisIndex(TAxisClass c) const
    {
        switch (c.Kind) {
        case TAxisClass::NearStart: return 1 + c.Offset + margin;
        case TAxisClass::NearEnd: return 1 + 2 * margin + c.Offset + margin;
        case TAxisClass::Interior: break;
        }
        return 0;
    }

    const TMask& Mask(int dx, int dy, TAxisClass cx, TAxisClass cy)
    {
        const int classes = AxisClasses();
        if (masks->edgeSlots.empty()) masks->edgeSlots.assign(std::size_t(25) * classes * classes, -1);
        const std::size_t slot =
            ((std::size_t(dy + MaxExtent) * 5 + (dx + MaxExtent)) * classes + AxisIndex(cy)) * classes + AxisIndex(cx);
        int& index = masks->edgeSlots[slot];
        if (index < 0) {
            index = static_cast<int>(masks->edgeMasks.size());
            masks->edgeMasks.push_back(RenderMask(pen, dx, dy, cx, cy, margin));
        }
        return masks->edgeMasks[std::size_t(index)];
    }

    void ThroughCanvas(QRgb colour, float x0, float y0, float x1, float y1)
    {
        lastMask = nullptr;
        image.pen.setColor(QColor::fromRgb(colour));
        image.Line(x0, y0, x1, y1);
        Attach();
    }

    int ComputePixelX(float x) const
    {
        const TGraphState& s = state;
        return FastRound(((double(x) - s.MinX) * s.Xfactor + s.ViewX0 + s.MarginX - s.PaperX0) * s.DotsPerMm *
                             s.PixelScale +
                         s.PixelOffsetX);
    }

    // The maps give the same few thousand stroke ends row after row: remember
    // the first column and the column extent of each pair of x values in a
    // direct-mapped table keyed by the floats' bits and indexed by the whole
    // part of x0, so that a row's strokes walk the table in order.
    struct TColumnMemo {
        std::uint64_t Key = 0;
        int Column = 0;
        int Extent = 0;
    };
    static constexpr int MemoBits = 12;
    std::vector<TColumnMemo> columnMemo;

    void ResetColumnMemo()
    {
        const int c = ComputePixelX(0.0f);
        columnMemo.assign(std::size_t(1) << MemoBits, TColumnMemo{0, c, 0});
    }

    // First column and extent of a stroke; the extent saturates beyond any mask.
    const TColumnMemo& Columns(float x0, float x1)
    {
        const std::uint64_t key = std::uint64_t(std::bit_cast<std::uint32_t>(x0)) << 32 | std::bit_cast<std::uint32_t>(x1);
        const unsigned slot = (x0 > -1.0e9f && x0 < 1.0e9f) ? unsigned(static_cast<int>(x0)) & ((1u << MemoBits) - 1) : 0;
        TColumnMemo& m = columnMemo[slot];
        if (m.Key != key) {
            const int c0 = ComputePixelX(x0);
            const long long extent = static_cast<long long>(ComputePixelX(x1)) - c0;
            m = {key, c0, static_cast<int>(std::clamp<long long>(extent, -MaxExtent - 1, MaxExtent + 1))};
        }
        return m;
    }

    int PixelY(float y) const
    {
        const TGraphState& s = state;
        return FastRound(((double(s.MinY) - y) * s.Yfactor - s.ViewY0 + s.MarginY - s.PaperY0) * s.DotsPerMm *
                             s.PixelScale +
                         s.PixelOffsetY);
    }

    void StampInside(const TMask& m, int px, int py, QRgb colour)
    {
        uchar* origin = bits + py * bytesPerLine;
        for (const TRun& r : m.Runs) {
            auto* row = reinterpret_cast<QRgb*>(origin + r.Dy * bytesPerLine) + px + r.Dx;
            for (int i = 0; i < r.Len; ++i) row[i] = colour;
        }
    }

    void Stamp(const TMask& m, int px, int py, QRgb colour)
    {
        for (const TRun& r : m.Runs) {
            const int y = py + r.Dy;
            if (y < 0 || y >= height) continue;
            int x0 = px + r.Dx;
            int x1 = x0 + r.Len;
            if (x0 < 0) x0 = 0;
            if (x1 > width) x1 = width;
            auto* row = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
            for (int x = x0; x < x1; ++x) row[x] = colour;
        }
    }
};

TStrokeBatch::TStrokeBatch(TXYImage& image) : impl(std::make_unique<TImpl>(image))
{
    impl->pen = image.pen;
    colour = image.pen.color().rgb();
    lineColor = impl->state.LineColor;
    for (int c = WHITE_; c <= BLUE_; ++c) palette[c] = 0xFF000000u | JwColorRgb(static_cast<TJwColor>(c));
    impl->margin = StrokeEdgeMargin(image.pen);
    impl->masks = &CacheFor(image.pen);
    impl->Attach();
    impl->ResetColumnMemo();
    // Tiny pictures would put a stroke near both edges at once.
    impl->stampable = image.pen.width() <= MaxStampPenWidth && image.pen.style() != Qt::NoPen &&
                      impl->width > 4 * impl->margin && impl->height > 4 * impl->margin;
}

TStrokeBatch::~TStrokeBatch()
{
    impl->state.LineColor = lineColor;
    impl->image.pen.setColor(QColor::fromRgb(colour));
}

// Strokes the masks do not cover, and every stroke while a drawing file is
// recorded, are drawn by Line itself.
void TStrokeBatch::LineThroughCanvas(float x0, float y0, float x1, float y1)
{
    impl->state.LineColor = lineColor;
    impl->ThroughCanvas(colour, x0, y0, x1, y1);
}

// A stroke starting within the margin of an edge: its mask depends on the
// distance to that edge. False when it starts too far outside for a mask.
bool TStrokeBatch::LineNearEdge(int px, int py, int dx, int dy)
{
    TImpl& b = *impl;
    const auto cx = b.Classify(px, b.width), cy = b.Classify(py, b.height);
    if (!cx || !cy) return false;
    b.Stamp(b.Mask(dx, dy, *cx, *cy), px, py, colour);
    b.lastMask = nullptr;
    return true;
}

void TStrokeBatch::Line(float x0, float y0, float x1, float y1)
{
    TImpl& b = *impl;
    TGraphState& s = b.state;
    if (s.Records() || !b.stampable) [[unlikely]] {
        LineThroughCanvas(x0, y0, x1, y1);
        return;
    }
    // Strokes come row by row: the row of the last stroke is usually this one's.
    if (y0 != b.lastY || b.lastYUnset) {
        b.lastY = y0;
        b.lastPy = b.PixelY(y0);
        b.lastYUnset = false;
    }
    const int py = b.lastPy;
    int dy = 0;
    if (y1 != y0) {
        const long long ldy = static_cast<long long>(b.PixelY(y1)) - py;
        if (ldy < -MaxExtent || ldy > MaxExtent) [[unlikely]] {
            LineThroughCanvas(x0, y0, x1, y1);
            return;
        }
        dy = static_cast<int>(ldy);
    }
    const TImpl::TColumnMemo& columns = b.Columns(x0, x1);
    const int px = columns.Column, dx = columns.Extent;
    if (dx < -MaxExtent || dx > MaxExtent) [[unlikely]] {
        LineThroughCanvas(x0, y0, x1, y1);
        return;
    }

    const unsigned margin = unsigned(b.margin);
    if (unsigned(px) - margin < b.interiorW && unsigned(py) - margin < b.interiorH) [[likely]] {
        // The common case: far from every edge, so no clipping either.
        TMask& m = b.masks->interior[dy + MaxExtent][dx + MaxExtent];
        if (!m.Ready) [[unlikely]]
            m = RenderMask(b.pen, dx, dy, {}, {}, b.margin);
        s.CurX = x1;
        s.CurY = y1;
        const QRgb c = colour;
        // Several raster columns fall on one picture column: a stroke that
        // repeats the previous one exactly changes no pixel.
        if (&m == b.lastMask && px == b.lastPx && py == b.lastStampPy && c == b.lastColour) return;
        b.lastMask = &m;
        b.lastPx = px;
        b.lastStampPy = py;
        b.lastColour = c;
        const qsizetype bytesPerLine = b.bytesPerLine;
        if (m.IsRect) [[likely]] {
            uchar* line = b.bits + (py + m.MinDy) * bytesPerLine;
            const int left = px + m.MinDx, right = px + m.MaxDx;
            const int n = right - left + 1;
            for (int y = m.MinDy; y <= m.MaxDy; ++y, line += bytesPerLine) {
                QRgb* p = reinterpret_cast<QRgb*>(line) + left;
                // Runs of a few pixels: plain stores beat a vectorised loop's set-up.
                switch (n) {
                case 4: p[3] = c; [[fallthrough]];
                case 3: p[2] = c; [[fallthrough]];
                case 2: p[1] = c; [[fallthrough]];
                case 1: p[0] = c; break;
                default: std::fill_n(p, n, c);
                }
            }
        } else {
            b.StampInside(m, px, py, c);
        }
        return;
    }
    if (!LineNearEdge(px, py, dx, dy)) {
        LineThroughCanvas(x0, y0, x1, y1);
        return;
    }
    s.CurX = x1;
    s.CurY = y1;
}

} // namespace tembrook
