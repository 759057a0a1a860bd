#pragma once
// Owners of GDAL's C handles, and the one-time driver registration, for every
// caller of GDAL (GIS files, georeferencing).
#include <gdal.h>
#include <ogr_api.h>

#include <memory>
#include <mutex>
#include <type_traits>

namespace tembrook {

inline void RegisterGdalDrivers()
{
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

struct TGdalDatasetCloser {
    void operator()(void* h) const { GDALClose(h); }
};
using TGdalDataset = std::unique_ptr<void, TGdalDatasetCloser>;

struct TOgrGeometryDestroyer {
    void operator()(OGRGeometryH h) const { OGR_G_DestroyGeometry(h); }
};
using TOgrGeometry = std::unique_ptr<std::remove_pointer_t<OGRGeometryH>, TOgrGeometryDestroyer>;

struct TOgrFeatureDestroyer {
    void operator()(OGRFeatureH h) const { OGR_F_Destroy(h); }
};
using TOgrFeature = std::unique_ptr<std::remove_pointer_t<OGRFeatureH>, TOgrFeatureDestroyer>;

} // namespace tembrook
