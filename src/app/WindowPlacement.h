#pragma once
#include "app/Settings.h"

#include <QList>
#include <QMargins>
#include <QRect>
#include <memory>
#include <optional>

class QSettings;

namespace tembrook {

// Frame of the designed main window around its client area (16 x 39 pixels in
// all), assumed until the window manager reports the real one.
inline constexpr QMargins DesignedFrame{8, 31, 8, 8};

// The outer rectangle of bounds read from the settings file, or nullopt when
// they cannot describe a window on these screens (available areas): a side
// below one pixel, larger than all the screens together, or no overlap with
// any of them. Works in 64-bit so that any integers are safe.
std::optional<QRect> UsableOuterRect(const TWindowBounds& bounds, const QList<QRect>& screens);

// `outer` kept where it lies wholly inside `available`, moved in where it does
// not, and shrunk only along a side longer than the area's.
QRect PlaceInside(const QRect& outer, const QRect& available);

// The available area that holds most of `outer` (the first when it touches none).
QRect ScreenFor(const QRect& outer, const QList<QRect>& screens);

// Client rectangle of a window with outer rectangle `outer` and frame `frame`, and back.
QRect ClientRect(const QRect& outer, const QMargins& frame);
QRect OuterRect(const QRect& client, const QMargins& frame);

// The outer rectangle of TWindowBounds and back.
QRect ToRect(const TWindowBounds& bounds);
TWindowBounds ToBounds(const QRect& outer);

// The user's settings in the standard location (not Tembrook.ini, which holds
// only the main window's four numbers beside the region).
std::unique_ptr<QSettings> UserSettings();

// What the program remembers of its windows in the user's settings: the outer
// rectangle of each window by name, and the last frame the window manager drew.
std::optional<QRect> RememberedRect(QSettings& settings, const QString& window);
void RememberRect(QSettings& settings, const QString& window, const QRect& outer);
std::optional<QMargins> RememberedFrame(QSettings& settings);
void RememberFrame(QSettings& settings, const QMargins& frame);

} // namespace tembrook
