#pragma once
// The module's functions, one file each; GdalModuleEntry.cpp hands them out
// through TGdalModule.
#include "gdal/GdalModule.h"

namespace tembrook::gdal {

TResult<QByteArray> GisFileBytes(const std::vector<TGisLayer>& layers, TGisFormat format, int epsg, const QString& wkt);
std::optional<TCrsUnits> EpsgUnits(int code);
std::optional<TCrsPlace> CrsPlace(const QString& definition, QPointF point);
TResult<TOwnFeatures> ReadVectorFile(const QString& path, const QString& targetWkt);

} // namespace tembrook::gdal
