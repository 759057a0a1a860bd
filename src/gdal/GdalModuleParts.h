#pragma once
// The module's functions, one file each; GdalModuleEntry.cpp hands them out
// through TGdalModule.
#include "gdal/GdalModule.h"

namespace tembrook::gdal {

TResult<QByteArray> GisFileBytes(const std::vector<TGisLayer>& layers, TGisFormat format, int epsg, const QString& wkt);
bool KnownEpsg(int code);

} // namespace tembrook::gdal
