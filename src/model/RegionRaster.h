#pragma once
// The municipality raster as a region folder holds it (ZelmoraNo.bmp): what a
// writer of region folders needs to make one the readers accept.
#include <QByteArray>

#include <cstdint>

namespace tembrook {

// Bytes before the pixels: the 14-byte file header and the 56-byte info header.
constexpr int RasterHeaderBytes = 70;

// The 70 header bytes of a 1800 x 1800 raster of 32-bit pixels (bytes:
// municipality, blue, green, red), bottom row first.
QByteArray RasterFileHeaders();

// Feature colours (red, green, blue); the base map colours a feature by the
// first non-zero of red, green, blue.
struct TRgb { std::uint8_t Red, Green, Blue; };
constexpr TRgb CoastColour{0, 0, 200};
constexpr TRgb RiverColour{0, 0, 255};
constexpr TRgb BorderColour{0, 150, 0};
constexpr TRgb RoadColour{210, 0, 0};

} // namespace tembrook
