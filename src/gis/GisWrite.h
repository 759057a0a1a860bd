#pragma once
#include "gis/GisLayers.h"
#include "platform/Result.h"

#include <QByteArray>
#include <filesystem>

namespace tembrook {

// GeoPackage: one table per layer. GeoJSON: one FeatureCollection holding the
// features of every layer, each with a "layer" property naming its layer and
// the properties of that layer (the others' are absent).
enum class TGisFormat { GeoPackage, GeoJson };

// The layers as the bytes of a file, written by GDAL into memory. epsg is the
// layers' coordinate system, 0 for none (raster columns and rows).
// A non-empty wkt (the system a region declares) is used instead of epsg.
TResult<QByteArray> GisFileBytes(const std::vector<TGisLayer>& layers, TGisFormat format, int epsg, const QString& wkt = {});

// GisFileBytes written to path through the checked write path: a failure
// leaves the file that stood there as it was.
TResult<> WriteGisFile(const std::filesystem::path& path, const std::vector<TGisLayer>& layers, TGisFormat format,
                       int epsg, const QString& wkt = {});

} // namespace tembrook
