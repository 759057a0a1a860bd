#pragma once
// Inside the GDAL module (and the region importer, which reads GIS sources): owners of GDAL's C handles, the one-time driver
// registration, and the error reports GDAL keeps to itself while a guard lives.
#include "platform/Result.h"

#include <cpl_error.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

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

struct TSrsReleaser {
    void operator()(OGRSpatialReferenceH h) const { OSRRelease(h); }
};
using TSrs = std::unique_ptr<std::remove_pointer_t<OGRSpatialReferenceH>, TSrsReleaser>;

struct TTransformDestroyer {
    void operator()(OGRCoordinateTransformationH h) const { OCTDestroyCoordinateTransformation(h); }
};
using TTransform = std::unique_ptr<std::remove_pointer_t<OGRCoordinateTransformationH>, TTransformDestroyer>;

// GDAL reports its errors to us, not on stderr, while the guard lives.
struct TQuietGdal {
    TQuietGdal()
    {
        CPLPushErrorHandler(CPLQuietErrorHandler);
        CPLErrorReset();
    }
    ~TQuietGdal() { CPLPopErrorHandler(); }
    TQuietGdal(const TQuietGdal&) = delete;
    TQuietGdal& operator=(const TQuietGdal&) = delete;
};

// "<who>: <what> failed (<GDAL's last message>)".
inline TFailure GdalFailure(const char* who, const char* what)
{
    const char* message = CPLGetLastErrorMsg();
    return Failure(QStringLiteral("%1: %2 failed%3")
                       .arg(QString::fromUtf8(who), QString::fromUtf8(what),
                            message && *message ? QStringLiteral(" (%1)").arg(QString::fromUtf8(message)) : QString()));
}

} // namespace tembrook
