/*
 * Has the GDAL module encode the layers in memory and, for a file, writes the finished bytes
 * afterwards.
 */
#include "gis/GisWrite.h"

#include "gdal/GdalModule.h"
#include "platform/FileWrite.h"

namespace tembrook {

TResult<QByteArray> GisFileBytes(const std::vector<TGisLayer>& layers, TGisFormat format, int epsg, const QString& wkt)
{
    const auto gdal = LoadGdalModule();
    if (!gdal) return Failure(QStringLiteral("GIS file: %1").arg(gdal.Error()));
    return gdal.Value()->GisFileBytes(layers, format, epsg, wkt);
}

TResult<> WriteGisFile(const std::filesystem::path& path, const std::vector<TGisLayer>& layers, TGisFormat format,
                       int epsg, const QString& wkt)
{
    // Encoding completes before path is touched, so a failed encoding ends here with its own
    // message and no write is begun.
    const auto bytes = GisFileBytes(layers, format, epsg, wkt);
    if (!bytes) return Failure(bytes.Error());
    return WriteFileAtomically(path, bytes.Value());
}

} // namespace tembrook
