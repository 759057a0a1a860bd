#include "map/Boundaries.h"

#include "map/GdalHandles.h"

#include <gdal_alg.h>

#include <QCryptographicHash>
#include <map>
#include <mutex>

namespace tembrook {

namespace {

QString GdalError(const char* what)
{
    const char* message = CPLGetLastErrorMsg();
    return QStringLiteral("Boundaries: %1 failed%2").arg(QString::fromUtf8(what),
        message && *message ? QStringLiteral(" (%1)").arg(QString::fromUtf8(message)) : QString());
}

TRing RingOf(OGRGeometryH ring)
{
    TRing points;
    const int n = OGR_G_GetPointCount(ring);
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) points.emplace_back(OGR_G_GetX(ring, i), OGR_G_GetY(ring, i));
    return points;
}

void AddPolygons(OGRGeometryH geometry, std::vector<TPolygon>& out)
{
    const OGRwkbGeometryType type = wkbFlatten(OGR_G_GetGeometryType(geometry));
    if (type == wkbMultiPolygon || type == wkbGeometryCollection) {
        for (int i = 0; i < OGR_G_GetGeometryCount(geometry); ++i) AddPolygons(OGR_G_GetGeometryRef(geometry, i), out);
        return;
    }
    if (type != wkbPolygon || OGR_G_GetGeometryCount(geometry) == 0) return;
    TPolygon polygon;
    polygon.Outer = RingOf(OGR_G_GetGeometryRef(geometry, 0));
    for (int i = 1; i < OGR_G_GetGeometryCount(geometry); ++i)
        polygon.Holes.push_back(RingOf(OGR_G_GetGeometryRef(geometry, i)));
    if (polygon.Outer.size() >= 4) out.push_back(std::move(polygon));
}

// Outlines of the areas numbered by band values (0 is no area), grouped by number.
TResult<std::map<int, std::vector<TPolygon>>> Polygonize(const std::vector<std::int32_t>& numbers, double tolerance)
{
    GDALDriverH mem = GDALGetDriverByName("MEM");
    GDALDriverH memory = GDALGetDriverByName("Memory");
    if (!mem || !memory) return Failure(QStringLiteral("Boundaries: GDAL has no in-memory drivers"));
    TGdalDataset raster(GDALCreate(mem, "", RasterSize, RasterSize, 1, GDT_Int32, nullptr));
    if (!raster) return Failure(GdalError("creating the raster"));
    // Row r of the band is stored row r (world y = r); pixel centres at integers.
    double transform[6] = {-0.5, 1, 0, -0.5, 0, 1};
    GDALSetGeoTransform(raster.get(), transform);
    GDALRasterBandH band = GDALGetRasterBand(raster.get(), 1);
    if (GDALRasterIO(band, GF_Write, 0, 0, RasterSize, RasterSize, const_cast<std::int32_t*>(numbers.data()),
                     RasterSize, RasterSize, GDT_Int32, 0, 0) != CE_None)
        return Failure(GdalError("filling the raster"));

    TGdalDataset vector(GDALCreate(memory, "", 0, 0, 0, GDT_Unknown, nullptr));
    if (!vector) return Failure(GdalError("creating the outline layer"));
    OGRLayerH layer = GDALDatasetCreateLayer(vector.get(), "areas", nullptr, wkbPolygon, nullptr);
    OGRFieldDefnH field = OGR_Fld_Create("number", OFTInteger);
    OGR_L_CreateField(layer, field, TRUE);
    OGR_Fld_Destroy(field);
    // The band is its own mask: pixels numbered 0 get no polygon.
    if (GDALPolygonize(band, band, layer, 0, nullptr, nullptr, nullptr) != CE_None)
        return Failure(GdalError("tracing the outlines"));

    std::map<int, std::vector<TPolygon>> areas;
    OGR_L_ResetReading(layer);
    while (TOgrFeature feature{OGR_L_GetNextFeature(layer)}) {
        const int number = OGR_F_GetFieldAsInteger(feature.get(), 0);
        OGRGeometryH geometry = OGR_F_GetGeometryRef(feature.get());
        if (!geometry) continue;
        TOgrGeometry simple{tolerance > 0 ? OGR_G_SimplifyPreserveTopology(geometry, tolerance) : OGR_G_Clone(geometry)};
        if (!simple) return Failure(GdalError("simplifying an outline"));
        AddPolygons(simple.get(), areas[number]);
    }
    return areas;
}

// Roads, rivers and borders drawn on land carry no municipality number; left
// so they would trace as holes. Each such feature pixel takes the number of a
// numbered neighbour, growing inward from both sides until the line is closed
// (the widest feature line is a few pixels). The sea stays unnumbered.
void CloseFeatureLines(const TRegion& region, std::vector<std::int32_t>& numbers)
{
    constexpr int passes = 8;
    std::vector<std::int32_t> grown = numbers;
    for (int pass = 0; pass < passes; ++pass) {
        bool changed = false;
        for (int j = 0; j < RasterSize; ++j)
            for (int i = 0; i < RasterSize; ++i) {
                const std::size_t k = static_cast<std::size_t>(j) * RasterSize + static_cast<std::size_t>(i);
                if (numbers[k] != 0) continue;
                const TTrueColorBitmap& p = region.Bitmap[k];
                if (p.tbRed == 0 && p.tbGreen == 0 && p.tbBlue == 0) continue;  // not a feature
                std::int32_t n = 0;
                if (i > 0 && numbers[k - 1] != 0) n = numbers[k - 1];
                else if (i + 1 < RasterSize && numbers[k + 1] != 0) n = numbers[k + 1];
                else if (j > 0 && numbers[k - RasterSize] != 0) n = numbers[k - RasterSize];
                else if (j + 1 < RasterSize && numbers[k + RasterSize] != 0) n = numbers[k + RasterSize];
                if (n != 0) {
                    grown[k] = n;
                    changed = true;
                }
            }
        if (!changed) break;
        numbers = grown;
    }
}

// Tracing cost grows with the length of the borders. A real region's borders are
// a few hundred thousand pixel edges; a raster of random numbers has millions and
// would keep GDAL busy for minutes and gigabytes, so it ends here with a reason.
constexpr std::int64_t MaxBorderEdges = 1'500'000;

std::int64_t BorderEdges(const std::vector<std::int32_t>& numbers)
{
    std::int64_t edges = 0;
    for (int j = 0; j < RasterSize; ++j)
        for (int i = 0; i < RasterSize; ++i) {
            const std::size_t k = static_cast<std::size_t>(j) * RasterSize + static_cast<std::size_t>(i);
            if (i + 1 < RasterSize && numbers[k] != numbers[k + 1]) ++edges;
            if (j + 1 < RasterSize && numbers[k] != numbers[k + RasterSize]) ++edges;
        }
    return edges;
}

} // namespace

TResult<TRegionBoundaries> TraceBoundaries(const TRegion& region, double tolerance)
{
    RegisterGdalDrivers();
    std::vector<std::int32_t> municipality(static_cast<std::size_t>(RasterSize) * RasterSize, 0);
    for (std::size_t k = 0; k < municipality.size(); ++k) {
        const int m = region.Bitmap[k].tbReserved;
        if (region.HasMunicipality(m)) municipality[k] = m;
    }
    CloseFeatureLines(region, municipality);
    if (const std::int64_t edges = BorderEdges(municipality); edges > MaxBorderEdges)
        return Failure(QStringLiteral("地図のビットマップの市町村境界が細かすぎて輪郭を作れません (境界 %1 画素辺, 上限 %2)")
                           .arg(edges)
                           .arg(MaxBorderEdges));
    std::vector<std::int32_t> subprefecture(municipality.size(), 0);
    for (std::size_t k = 0; k < municipality.size(); ++k)
        if (municipality[k] != 0)
            subprefecture[k] = region.ShichosonData[static_cast<std::size_t>(municipality[k])].ShinkokyokuNo;
    auto municipalities = Polygonize(municipality, tolerance);
    if (!municipalities) return Failure(municipalities.Error());
    auto subprefectures = Polygonize(subprefecture, tolerance);
    if (!subprefectures) return Failure(subprefectures.Error());

    TRegionBoundaries boundaries;
    for (auto& [number, polygons] : municipalities.Value())
        boundaries.Municipalities.push_back(
            {number, region.ShichosonData[static_cast<std::size_t>(number)].ShinkokyokuNo, std::move(polygons)});
    for (auto& [number, polygons] : subprefectures.Value())
        boundaries.Subprefectures.push_back({number, number, std::move(polygons)});
    return boundaries;
}

TResult<std::shared_ptr<const TRegionBoundaries>> RegionBoundaries(const TRegion& region)
{
    // The raster's numbers and the subprefecture of each municipality decide
    // the outlines; a digest of them tells a new raster from the one traced.
    QCryptographicHash digest(QCryptographicHash::Sha1);
    std::vector<std::uint8_t> numbers(region.Bitmap.size());
    for (std::size_t k = 0; k < numbers.size(); ++k) numbers[k] = region.Bitmap[k].tbReserved;
    digest.addData(QByteArrayView(reinterpret_cast<const char*>(numbers.data()), static_cast<qsizetype>(numbers.size())));
    for (int m = 1; m <= region.Municipalities; ++m) {
        const int s = region.ShichosonData[static_cast<std::size_t>(m)].ShinkokyokuNo;
        digest.addData(QByteArrayView(reinterpret_cast<const char*>(&s), sizeof s));
    }
    const QByteArray key = digest.result();

    static std::mutex mutex;
    static QByteArray cachedKey;
    static std::shared_ptr<const TRegionBoundaries> cached;
    std::lock_guard lock(mutex);
    if (cached && cachedKey == key) return cached;
    auto traced = TraceBoundaries(region);
    if (!traced) return Failure(traced.Error());
    cached = std::make_shared<const TRegionBoundaries>(std::move(traced.Value()));
    cachedKey = key;
    return cached;
}

} // namespace tembrook
