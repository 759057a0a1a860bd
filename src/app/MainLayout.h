#pragma once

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
// Info2Pnl keeps this distance from the window's right edge.
constexpr int Info2PnlRightOffset = 286;

struct TMainLayout {
    double Scale = 1;     // of the designed map
    int MapSize = DesignMapSize; // MapImg width and height, pixels
    int Info2PnlLeft = DesignWidth - Info2PnlRightOffset;
};

// The layout for a window of outer size width x height: the map scales with
// the tighter of the two sides (in the designed proportions) and stays square.
TMainLayout MainLayout(int width, int height);

} // namespace tembrook
