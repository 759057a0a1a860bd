#include "canvas/XYImage.h"
#include "platform/Round.h"
#include <QPainter>
#include <array>
#include <cstdint>
#include <cstdlib>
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
};

// Where a stroke starts along one axis, as far as its pixels depend on it.
// Away from the picture's edges a stroke's pixels move with it. Near an edge
// QPainter rounds some wide odd-width strokes differently (an extra column or
// row), so there the pixels depend on the distance to that edge: the class is
// that distance (from the near edge, or from the far one as a negative value).
struct TAxisClass {
    enum TKind : int { Interior, NearStart, NearEnd } Kind = Interior;
    int Offset = 0;  // start position (NearStart) or position minus picture size (NearEnd)
    friend bool operator==(const TAxisClass&, const TAxisClass&) = default;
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
    return mask;
}

// RoundHalfEven for the pixel mapping without a library call: adding and
// subtracting 1.5 * 2^52 rounds to the nearest integer, ties to even, in the
// default rounding mode, for every |v| below 2^51; other values take the
// general routine.
inline int FastRound(double v)
{
    constexpr double magic = 6755399441055744.0;
    if (v > -1.0e9 && v < 1.0e9) {
        return static_cast<int>((v + magic) - magic);  // not folded without -ffast-math
    }
    return RoundHalfEven(v);
}

std::uint64_t EdgeKey(int dx, int dy, TAxisClass cx, TAxisClass cy)
{
    const auto part = [](TAxisClass c) { return std::uint64_t(c.Kind) << 12 | std::uint64_t(c.Offset + 2048) & 0xFFF; };
    return std::uint64_t(dx + MaxExtent) << 40 | std::uint64_t(dy + MaxExtent) << 32 | part(cx) << 16 | part(cy);
}

// Masks of one pen, kept for the life of the program: the maps paint with
// the same few pens again and again.
struct TMaskCache {
    std::array<std::array<TMask, 2 * MaxExtent + 1>, 2 * MaxExtent + 1> interior;
    std::unordered_map<std::uint64_t, TMask> nearEdges;
};

TMaskCache& CacheFor(const QPen& pen)
{
    static std::unordered_map<std::uint64_t, TMaskCache> caches;
    return caches[std::uint64_t(pen.width()) << 8 | std::uint64_t(pen.style())];
}

} // namespace

struct TStrokeBatch::TImpl {
    TXYImage& image;
    TGraphState& state = SharedGraphState();
    QPen pen;                 // the image's pen when the batch began
    QRgb colour = 0;          // current stroke colour, 0xFFRRGGBB
    bool stampable = false;   // pen narrow enough to stamp
    int margin = 0;           // how near an edge a stroke's pixels depend on the edge
    uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    int width = 0, height = 0;
    TMaskCache* masks = nullptr;
    const TMask* lastMask = nullptr;  // the last stamp, while nothing else drew since
    int lastPx = 0, lastStampPy = 0;
    QRgb lastColour = 0;
    float lastY = 0;  // the mapping stays fixed while the batch lives
    int lastPy = 0;
    bool lastYUnset = true;
    std::array<QRgb, BLUE_ + 1> palette{};  // screen colours of TJwColor, looked up per stroke

    explicit TImpl(TXYImage& img) : image(img) {}

    void Attach()
    {
        QImage& picture = image.Picture();  // ends any canvas painting
        if (picture.format() != QImage::Format_RGB32) picture.convertTo(QImage::Format_RGB32);
        bits = picture.bits();
        bytesPerLine = picture.bytesPerLine();
        width = picture.width();
        height = picture.height();
    }

    // nullopt: too far outside the picture to be worth a mask.
    std::optional<TAxisClass> Classify(int p, int size) const
    {
        if (p < -margin || p >= size + margin) return std::nullopt;
        if (p < margin) return TAxisClass{TAxisClass::NearStart, p};
        if (p >= size - margin) return TAxisClass{TAxisClass::NearEnd, p - size};
        return TAxisClass{};
    }

    const TMask& Mask(int dx, int dy, TAxisClass cx, TAxisClass cy)
    {
        if (cx.Kind == TAxisClass::Interior && cy.Kind == TAxisClass::Interior) {
            TMask& m = masks->interior[dy + MaxExtent][dx + MaxExtent];
            if (!m.Ready) m = RenderMask(pen, dx, dy, cx, cy, margin);
            return m;
        }
        TMask& m = masks->nearEdges[EdgeKey(dx, dy, cx, cy)];
        if (!m.Ready) m = RenderMask(pen, dx, dy, cx, cy, margin);
        return m;
    }

    void ThroughCanvas(float x0, float y0, float x1, float y1)
    {
        lastMask = nullptr;
        image.pen.setColor(QColor::fromRgb(colour));
        image.Line(x0, y0, x1, y1);
        Attach();
    }

    int PixelX(float x) const
    {
        const TGraphState& s = state;
        return FastRound(((double(x) - s.MinX) * s.Xfactor + s.ViewX0 + s.MarginX - s.PaperX0) * s.DotsPerMm);
    }
    int PixelY(float y) const
    {
        const TGraphState& s = state;
        return FastRound(((double(s.MinY) - y) * s.Yfactor - s.ViewY0 + s.MarginY - s.PaperY0) * s.DotsPerMm);
    }

    void StampInside(const TMask& m, int px, int py)
    {
        uchar* origin = bits + py * bytesPerLine;
        for (const TRun& r : m.Runs) {
            auto* row = reinterpret_cast<QRgb*>(origin + r.Dy * bytesPerLine) + px + r.Dx;
            for (int i = 0; i < r.Len; ++i) row[i] = colour;
        }
    }

    void Stamp(const TMask& m, int px, int py)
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
    impl->colour = image.pen.color().rgb();
    impl->margin = image.pen.width() + MaxExtent + 8;
    impl->masks = &CacheFor(image.pen);
    for (int c = WHITE_; c <= BLUE_; ++c) impl->palette[c] = 0xFF000000u | JwColorRgb(static_cast<TJwColor>(c));
    impl->Attach();
    // Tiny pictures would put a stroke near both edges at once.
    impl->stampable = image.pen.width() <= MaxStampPenWidth && image.pen.style() != Qt::NoPen &&
                      impl->width > 4 * impl->margin && impl->height > 4 * impl->margin;
}

TStrokeBatch::~TStrokeBatch() { impl->image.pen.setColor(QColor::fromRgb(impl->colour)); }

void TStrokeBatch::SetLineColor(TJwColor col)
{
    impl->state.LineColor = col;
    impl->colour = col < impl->palette.size() ? impl->palette[col] : 0xFF000000u;
}

void TStrokeBatch::SetPenColor(QRgb rgb) { impl->colour = 0xFF000000u | rgb; }

void TStrokeBatch::Line(float x0, float y0, float x1, float y1)
{
    TImpl& b = *impl;
    TGraphState& s = b.state;
    if (s.Records() || !b.stampable) {
        b.ThroughCanvas(x0, y0, x1, y1);
        return;
    }
    // Strokes come row by row: the row of the last stroke is usually this one's.
    if (y0 != b.lastY || b.lastYUnset) {
        b.lastY = y0;
        b.lastPy = b.PixelY(y0);
        b.lastYUnset = false;
    }
    const int px = b.PixelX(x0), py = b.lastPy;
    const long long ldx = static_cast<long long>(b.PixelX(x1)) - px;
    const long long ldy = y1 == y0 ? 0 : static_cast<long long>(b.PixelY(y1)) - py;
    if (ldx < -MaxExtent || ldx > MaxExtent || ldy < -MaxExtent || ldy > MaxExtent) {
        b.ThroughCanvas(x0, y0, x1, y1);
        return;
    }
    const int dx = static_cast<int>(ldx), dy = static_cast<int>(ldy);
    if (px >= b.margin && px < b.width - b.margin && py >= b.margin && py < b.height - b.margin) {
        // The common case: far from every edge, so no clipping either.
        TMask& m = b.masks->interior[dy + MaxExtent][dx + MaxExtent];
        if (!m.Ready) m = RenderMask(b.pen, dx, dy, {}, {}, b.margin);
        // Several raster columns fall on one picture column: a stroke that
        // repeats the previous one exactly changes no pixel.
        if (&m != b.lastMask || px != b.lastPx || py != b.lastStampPy || b.colour != b.lastColour) {
            b.StampInside(m, px, py);
            b.lastMask = &m;
            b.lastPx = px;
            b.lastStampPy = py;
            b.lastColour = b.colour;
        }
    } else {
        const auto cx = b.Classify(px, b.width), cy = b.Classify(py, b.height);
        if (!cx || !cy) {
            b.ThroughCanvas(x0, y0, x1, y1);
            return;
        }
        b.Stamp(b.Mask(dx, dy, *cx, *cy), px, py);
        b.lastMask = nullptr;
    }
    s.CurX = x1;
    s.CurY = y1;
}

} // namespace tembrook
