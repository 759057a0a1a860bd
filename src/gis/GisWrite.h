#pragma once
#include "gis/GisLayers.h"
#include "platform/Result.h"

#include <QByteArray>
#include <filesystem>

namespace tembrook {

// The layers as the bytes of a file, written by GDAL (its module, loaded now
// if it was not) into memory. epsg is the
// layers' coordinate system, 0 for none (raster columns and rows).
// A non-empty wkt (the system a region declares) is used instead of epsg.
TResult<QByteArray> GisFileBytes(const std::vector<TGisLayer>& layers, TGisFormat format, int epsg, const QString& wkt = {});

// GisFileBytes written to path through the checked write path: a failure
// leaves the file that stood there as it was.
TResult<> WriteGisFile(const std::filesystem::path& path, const std::vector<TGisLayer>& layers, TGisFormat format,
                       int epsg, const QString& wkt = {});

} // namespace tembrook
