#pragma once
#include <QRect>
#include <QSize>

namespace tembrook {

// Designed outer size of the main window in pixels.
constexpr int DesignWidth = 1032;
constexpr int DesignHeight = 817;
constexpr int DesignMapSize = 768;
// Designed client area inside the window frame, pixels.
constexpr int DesignClientWidth = 1016;
constexpr int DesignClientHeight = 778;
// The menu bar above the designed controls, pixels. The window's first size
// adds it to the designed height, so the designed layout stays as it was.
constexpr int MenuBarHeight = 22;

// Where the square map goes in the area the docks leave it (area pixels):
// as large as the tighter side allows, centred; never smaller than a pixel.
QRect MapPlace(QSize area);

} // namespace tembrook
