#include "gdal/GdalModuleParts.h"

namespace tembrook {

namespace {

class TGdalLibrary final : public TGdalModule {
public:
    TResult<QByteArray> GisFileBytes(const std::vector<TGisLayer>& layers, TGisFormat format, int epsg,
                                     const QString& wkt) const override
    {
        return gdal::GisFileBytes(layers, format, epsg, wkt);
    }
    std::optional<TCrsUnits> EpsgUnits(int code) const override { return gdal::EpsgUnits(code); }
    std::optional<TCrsPlace> CrsPlace(const QString& definition, QPointF point) const override
    {
        return gdal::CrsPlace(definition, point);
    }
    TResult<TOwnFeatures> ReadVectorFile(const QString& path, const QString& targetWkt) const override
    {
        return gdal::ReadVectorFile(path, targetWkt);
    }
};

} // namespace

} // namespace tembrook

// The module's one exported symbol (the rest is hidden): the interface, when
// the program was built against the same one.
extern "C" __attribute__((visibility("default"))) const tembrook::TGdalModule* TembrookGdalModule(int interfaceVersion)
{
    static const tembrook::TGdalLibrary library;
    return interfaceVersion == tembrook::GdalModuleInterface ? &library : nullptr;
}
