#pragma once
// GDAL links about a hundred shared libraries; mapping and relocating them at
// every start cost more than the rest of a start together. So all use of GDAL
// lives in one module library (libtembrook_gdal.so) that is loaded the first
// time a caller needs it, behind this narrow interface. Nothing here includes
// a GDAL header: the programs and their libraries build and run without them.
//
// A new use of GDAL (a reader, a transformation) is one more function here,
// implemented in the module, and GdalModuleInterface goes up by one.
#include "gis/GisLayers.h"
#include "plan/OwnLayer.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QPointF>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tembrook {

// The version of this interface; a module built for another one is refused.
inline constexpr int GdalModuleInterface = 5;

// The module's file name, and the name of the one function it exports:
// const TGdalModule* TembrookGdalModule(int interfaceVersion), null when the
// versions differ.
inline constexpr const char* GdalModuleFileName = "libtembrook_gdal.so";
inline constexpr const char* GdalModuleEntryName = "TembrookGdalModule";

// What a coordinate system counts in, as the GIS files need to know it.
struct TCrsUnits {
    enum TKind { Geographic, Projected, Other };
    TKind Kind = Other;        // Other: neither longitude/latitude nor a map projection (geocentric, vertical, ...)
    double MetresPerUnit = 1;  // of a projected system's coordinates
};

// A coordinate system given as text (WKT, "EPSG:n", a PROJ string) and where a point of it lies.
struct TCrsPlace {
    TCrsUnits Units;
    // Where the system is meant to be used, in degrees of longitude and latitude
    // (west may exceed east across the antimeridian); absent when the system does not say.
    std::optional<std::array<double, 4>> AreaOfUse; // west, south, east, north
    std::optional<QPointF> LonLat;                  // the point in WGS 84; absent when it cannot be transformed
};

class TGdalModule {
public:
    virtual ~TGdalModule() = default;

    // The layers as the bytes of a GeoPackage or GeoJSON file. epsg is the layers' coordinate system,
    // 0 for none (plane raster columns and rows); a non-empty wkt (a declared region's) is used instead.
    // Georeferenced GeoJSON is RFC 7946: reprojected to WGS 84 longitude and latitude. Without a system
    // the files say that their coordinates are raster columns and rows in pixels.
    virtual TResult<QByteArray> GisFileBytes(const std::vector<TGisLayer>& layers, TGisFormat format, int epsg,
                                             const QString& wkt) const = 0;

    // What the EPSG code's coordinates count in; nothing when GDAL's
    // coordinate-system database does not know the code.
    virtual std::optional<TCrsUnits> EpsgUnits(int code) const = 0;

    // The system that definition names and where point (in its coordinates) lies;
    // nothing when GDAL cannot read the definition.
    virtual std::optional<TCrsPlace> CrsPlace(const QString& definition, QPointF point) const = 0;

    // Every feature of every layer of a vector file GDAL reads (GeoPackage, Shapefile, GeoJSON, KML, ...)
    // as plain geometry: multi-parts split, curves made straight, empty geometries left out. When the
    // file says its coordinate system (every layer with features does) and targetWkt is not empty, the
    // coordinates are moved into targetWkt's system; else they stay as the file has them.
    virtual TResult<TOwnFeatures> ReadVectorFile(const QString& path, const QString& targetWkt) const = 0;
};

// The module, loaded on the first call (thread-safe) and kept for the life of
// the process. It is looked for in $TEMBROOK_GDAL_MODULE when that is set,
// else beside the program, else in ../lib/tembrook from the program's folder
// (where the package installs it), else in the build tree of a test build.
// The failure says what is missing in words a user can act on; callers put
// it in their own failure and carry on without the one feature.
TResult<const TGdalModule*> LoadGdalModule();

} // namespace tembrook
