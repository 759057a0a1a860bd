/*
 * Does the rectangle arithmetic for placing windows on screens and keeps its results in the user's
 * settings. Bounds given as plain integers are screened before they become a rectangle; outer
 * rectangles are matched to a screen, fitted inside an area, or converted to client rectangles by
 * way of the frame margins. The geometry functions hold no state and can be called in any order.
 * The remembering functions share one settings group, and what they read back is checked before it
 * is returned.
 */
#include "app/WindowPlacement.h"

#include "app/CheckedSettings.h"

#include <QSettings>
#include <algorithm>
#include <cstdint>

namespace tembrook {

namespace {
const QString WindowsGroup = QStringLiteral("Windows/");
// Lies in the same group as the window names, so no window may be remembered under this name.
const QString FrameKey = QStringLiteral("Frame");

std::int64_t Overlap(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1)
{
    return std::max<std::int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

std::int64_t OverlapArea(const QRect& a, const QRect& b)
{
    // The far edge is left + width because QRect::right() is one pixel less; widening before the
    // addition keeps it from overflowing int.
    return Overlap(a.left(), std::int64_t{a.left()} + a.width(), b.left(), std::int64_t{b.left()} + b.width()) *
           Overlap(a.top(), std::int64_t{a.top()} + a.height(), b.top(), std::int64_t{b.top()} + b.height());
}

// Places a span of `length` starting at `start` inside [lo, lo + room).
std::pair<int, int> PlaceSpan(int start, int length, int lo, int room)
{
    // Shortening comes first: std::clamp needs its upper bound no lower than lo. With lo 0 and
    // room 1920, a start of 1800 and length 400 becomes 1520; a length of 2500 becomes 1920 at 0.
    length = std::min(length, room);
    start = std::clamp(start, lo, lo + room - length);
    return {start, length};
}
} // namespace

std::optional<QRect> UsableOuterRect(const TWindowBounds& bounds, const QList<QRect>& screens)
{
    if (screens.isEmpty() || bounds.Width < 1 || bounds.Height < 1) return std::nullopt;
    QRect all;
    for (const QRect& s : screens) all |= s;
    // The limit is the box around all screens: two of 1920 x 1080 side by side allow a width of
    // 3840.
    if (bounds.Width > all.width() || bounds.Height > all.height()) return std::nullopt;
    const std::int64_t left = bounds.Left, top = bounds.Top;
    for (const QRect& s : screens) {
        const bool across = Overlap(left, left + bounds.Width, s.left(), std::int64_t{s.left()} + s.width()) > 0;
        // Both axes must overlap the same screen; one alone also holds for a window lying entirely
        // beside it.
        const bool down = Overlap(top, top + bounds.Height, s.top(), std::int64_t{s.top()} + s.height()) > 0;
        // Both sides fit in the screens, and the corner overlaps one, so the ints below cannot overflow.
        if (across && down) return ToRect(bounds);
    }
    return std::nullopt;
}

QRect PlaceInside(const QRect& outer, const QRect& available)
{
    // ScreenFor returns an empty area when there are no screens; the rectangle then stays as it
    // is.
    if (available.isEmpty()) return outer;
    const auto [left, width] = PlaceSpan(outer.left(), outer.width(), available.left(), available.width());
    const auto [top, height] = PlaceSpan(outer.top(), outer.height(), available.top(), available.height());
    return QRect(left, top, width, height);
}

QRect ScreenFor(const QRect& outer, const QList<QRect>& screens)
{
    if (screens.isEmpty()) return QRect();
    QRect best = screens.front();
    // Starting from zero with a strict comparison keeps the first screen when none overlaps, and
    // the earlier one on a tie.
    std::int64_t bestArea = 0;
    for (const QRect& s : screens) {
        const std::int64_t area = OverlapArea(outer, s);
        if (area > bestArea) {
            best = s;
            bestArea = area;
        }
    }
    return best;
}

QRect ClientRect(const QRect& outer, const QMargins& frame)
{
    return outer.marginsRemoved(frame);
}

QRect OuterRect(const QRect& client, const QMargins& frame)
{
    return client.marginsAdded(frame);
}

QRect ToRect(const TWindowBounds& bounds)
{
    return QRect(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

TWindowBounds ToBounds(const QRect& outer)
{
    // Top comes before left here, unlike in QRect's constructor.
    return TWindowBounds{outer.top(), outer.left(), outer.width(), outer.height()};
}

std::unique_ptr<QSettings> UserSettings()
{
    // The file QSettings keeps for the user, saved only through the checked write path.
    const QString file = QSettings(QSettings::UserScope, QStringLiteral("Tembrook"), QStringLiteral("tembrook")).fileName();
    return std::make_unique<TCheckedSettings>(file.toStdString());
}

std::optional<QRect> RememberedRect(QSettings& settings, const QString& window)
{
    const QVariant value = settings.value(WindowsGroup + window);
    if (!value.canConvert<QRect>()) return std::nullopt;
    const QRect r = value.toRect();
    if (r.width() < 1 || r.height() < 1) return std::nullopt;
    return r;
}

void RememberRect(QSettings& settings, const QString& window, const QRect& outer)
{
    settings.setValue(WindowsGroup + window, outer);
}

std::optional<QMargins> RememberedFrame(QSettings& settings)
{
    const QList<int> m = [&] {
        QList<int> out;
        for (const QVariant& v : settings.value(WindowsGroup + FrameKey).toList()) out.append(v.toInt());
        return out;
    }();
    // A frame thicker than any real decoration is a damaged setting.
    if (m.size() != 4 || std::any_of(m.begin(), m.end(), [](int v) { return v < 0 || v > 200; })) return std::nullopt;
    // Same order as RememberFrame writes: left, top, right, bottom.
    return QMargins(m[0], m[1], m[2], m[3]);
}

void RememberFrame(QSettings& settings, const QMargins& frame)
{
    settings.setValue(WindowsGroup + FrameKey, QVariantList{frame.left(), frame.top(), frame.right(), frame.bottom()});
}

} // namespace tembrook
