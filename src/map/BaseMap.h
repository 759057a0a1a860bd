#pragma once
#include "canvas/XYImage.h"
#include "model/Region.h"

namespace tembrook {

constexpr const char* BlankMapFile = "BlankMap.bmp";

// Canvas colour of a map feature: the first non-zero of red, green, blue.
// WHITE_ stands for "not painted".
TJwColor FeatureColor(const TTrueColorBitmap& p);

// Paints the map features (pixels outside every municipality with a colour)
// of the scanned window onto mapImg, after clearing it when clear is true.
// Saves the picture as BlankMap.bmp when that file does not exist yet; a
// failed save is reported and painting goes on.
void DrawBaseMap(const TRegion& region, TXYImage& mapImg, bool clear);

// The stored blank map copied onto mapImg at its current size (through
// tempImg); repaints the base map instead when BlankMap.bmp cannot be read.
void RestoreBlankMap(const TRegion& region, TXYImage& mapImg, TXYImage& tempImg);

} // namespace tembrook
