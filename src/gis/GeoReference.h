#pragma once
#include "gis/GisLayers.h"
#include "model/Region.h"
#include "platform/Result.h"

#include <QString>
#include <array>
#include <optional>
#include <filesystem>

namespace tembrook {

// Where the raster lies on the earth: the six numbers of a world file for the
// region's raster (pixel sizes, rotations, the centre of the top-left pixel,
// rows counted downward as the picture shows them) and the EPSG code of its
// coordinates.
struct TGeoReference {
    // A, D, B, E, C, F in the world file's order: X = A*col + B*row + C, Y = D*col + E*row + F.
    std::array<double, 6> WorldFile{};
    int Epsg = 0;
    bool Geographic = false;   // the system counts degrees of longitude and latitude
    double MetresPerUnit = 1;  // of a projected system's coordinates
};

// The georeference a declared region carries: its geotransform as a world file
// (pixel centres) in its own coordinate system (Wkt), nothing for other regions.
struct TDeclaredReference {
    TGeoReference Reference;
    QString Wkt;
};
std::optional<TDeclaredReference> DeclaredGeoReference(const TRegion& region);

// Checks a declared region's coordinate system as a world file's code is
// checked: GDAL reads it, it is a map projection in metres (the map counts
// kilometres from the pixel size), and the raster's centre lies where the system
// is valid. The failure says what is wrong (the caller names Region.json).
TResult<> CheckDeclaredReference(const TDeclaredReference& declared);

// Reads the world file (six numbers, one per line; blank lines after them are
// allowed) and checks that GDAL knows the EPSG code as a system of longitude
// and latitude or of a map projection, and that the world file counts in its
// units: a raster on the globe for degrees, pixels of a centimetre or more for
// metres. The failure names the file and what is wrong with it, or the code.
TResult<TGeoReference> LoadGeoReference(const std::filesystem::path& worldFile, int epsg);

// A world (raster) position, y upward as the stored rows, in the referenced coordinates.
QPointF Georeferenced(const TGeoReference& reference, QPointF world);

// Every coordinate of the layers moved by Georeferenced; a circle (a feature
// with a RadiusKm) is drawn again around its moved centre with its radius in
// the system's units, on the globe for degrees.
void Georeference(std::vector<TGisLayer>& layers, const TGeoReference& reference);

} // namespace tembrook
