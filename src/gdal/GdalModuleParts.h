#pragma once
// The module's functions, one file each; GdalModuleEntry.cpp hands them out
// through TGdalModule.
#include "gdal/GdalModule.h"

namespace tembrook::gdal {

TResult<std::map<int, std::vector<TPolygon>>> TraceAreas(const std::vector<std::int32_t>& numbers, int width,
                                                         int height, double tolerance);
TResult<QByteArray> GisFileBytes(const std::vector<TGisLayer>& layers, TGisFormat format, int epsg);
bool KnownEpsg(int code);

} // namespace tembrook::gdal
