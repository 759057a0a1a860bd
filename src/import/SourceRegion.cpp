#include "import/SourceRegion.h"

#include "import/ImportError.h"
#include "gdal/GdalHandles.h"
#include "model/Region.h"
#include "platform/TextFile.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace tembrook {

namespace {

// The region must lie inside the part of the raster the program counts and
// paints (columns 40..1760, rows 160..1640); a few pixels are kept free around it.
constexpr double WindowColumns = 1721 - 40, WindowRows = 1481 - 40;
constexpr double WindowCentre = 900.0; // both axes

QString FieldName(OGRFeatureDefn* defn, const QString& wanted, const char* fallback1, const char* fallback2)
{
    if (!wanted.isEmpty()) return defn->GetFieldIndex(wanted.toUtf8().constData()) >= 0 ? wanted : QString();
    if (defn->GetFieldIndex(fallback1) >= 0) return QString::fromLatin1(fallback1);
    if (fallback2 && defn->GetFieldIndex(fallback2) >= 0) return QString::fromLatin1(fallback2);
    return {};
}

std::unique_ptr<OGRSpatialReference> GridCrs(const OGRSpatialReference& source, const OGREnvelope& sourceExtent, const QString& file)
{
    auto crs = std::make_unique<OGRSpatialReference>(source);
    crs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (crs->IsProjected()) {
        if (std::abs(crs->GetLinearUnits() - 1.0) > 1e-9)
            throw TImportError(file, 0, QStringLiteral("the coordinate system's unit is not the metre"));
        return crs;
    }
    if (!crs->IsGeographic()) throw TImportError(file, 0, QStringLiteral("the coordinate system is neither projected nor geographic"));
    // Longitude and latitude: the UTM zone (WGS 84) of the region's middle.
    const double lon = (sourceExtent.MinX + sourceExtent.MaxX) / 2, lat = (sourceExtent.MinY + sourceExtent.MaxY) / 2;
    if (lon < -180 || lon > 180 || lat < -90 || lat > 90)
        throw TImportError(file, 0, QStringLiteral("coordinates are not longitude and latitude"));
    const int zone = std::clamp(static_cast<int>(std::floor((lon + 180) / 6)) + 1, 1, 60);
    auto utm = std::make_unique<OGRSpatialReference>();
    utm->importFromEPSG((lat >= 0 ? 32600 : 32700) + zone);
    utm->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return utm;
}

} // namespace

QString SourceName(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

bool CodeLess(const QString& a, const QString& b)
{
    const auto x = ParseInteger(a), y = ParseInteger(b);
    if (x && y && *x != *y) return *x < *y;
    return a < b;
}

const TSourceMunicipality* TSourceRegion::ByCode(const QString& code) const
{
    for (const auto& m : Municipalities)
        if (m.Code == code) return &m;
    return nullptr;
}

std::unique_ptr<OGRCoordinateTransformation> TransformTo(const OGRSpatialReference& from, const OGRSpatialReference& to,
                                                         const QString& file)
{
    OGRSpatialReference source(from);
    source.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<OGRCoordinateTransformation> t(OGRCreateCoordinateTransformation(&source, &to));
    if (!t) throw TImportError(file, 0, QStringLiteral("no transformation from its coordinate system to the region's"));
    return t;
}

TSourceRegion ReadSourceRegion(const TImportOptions& options)
{
    RegisterGdalDrivers();
    const QString file = SourceName(options.Municipalities);
    std::unique_ptr<GDALDataset> ds(GDALDataset::Open(options.Municipalities.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!ds || ds->GetLayerCount() == 0) throw TImportError(file, 0, QStringLiteral("GDAL cannot read it as a vector layer"));
    OGRLayer* layer = ds->GetLayer(0);
    const OGRSpatialReference* srs = layer->GetSpatialRef();
    if (!srs) throw TImportError(file, 0, QStringLiteral("the layer has no coordinate system"));
    OGRFeatureDefn* defn = layer->GetLayerDefn();

    const QString nameField = FieldName(defn, options.NameField, "N03_004", "name");
    if (nameField.isEmpty())
        throw TImportError(file, 0, QStringLiteral("missing name field %1").arg(options.NameField.isEmpty() ? QStringLiteral("N03_004 (or name)") : options.NameField));
    const QString codeField = FieldName(defn, options.CodeField, "N03_007", "code");
    if (codeField.isEmpty())
        throw TImportError(file, 0, QStringLiteral("missing code field %1").arg(options.CodeField.isEmpty() ? QStringLiteral("N03_007 (or code)") : options.CodeField));
    QString groupField = FieldName(defn, options.GroupField, "subprefecture", nullptr);
    if (!options.GroupField.isEmpty() && groupField.isEmpty())
        throw TImportError(file, 0, QStringLiteral("missing group field %1").arg(options.GroupField));
    const int nameIndex = defn->GetFieldIndex(nameField.toUtf8().constData());
    const int codeIndex = defn->GetFieldIndex(codeField.toUtf8().constData());
    const int groupIndex = groupField.isEmpty() ? -1 : defn->GetFieldIndex(groupField.toUtf8().constData());

    OGREnvelope sourceExtent;
    if (layer->GetExtent(&sourceExtent, TRUE) != OGRERR_NONE) throw TImportError(file, 0, QStringLiteral("the layer is empty"));
    TSourceRegion region;
    region.Crs = GridCrs(*srs, sourceExtent, file);
    const auto transform = TransformTo(*srs, *region.Crs, file);

    struct TGathered {
        QString Name, Group;
        std::unique_ptr<OGRMultiPolygon> Shape = std::make_unique<OGRMultiPolygon>();
    };
    std::map<QString, TGathered, decltype(&CodeLess)> byCode(&CodeLess);
    layer->ResetReading();
    for (auto& feature : *layer) {
        // Features have numbers, not lines: the message names the feature.
        const auto fail = [&](const QString& reason) {
            throw TImportError(file, 0, QStringLiteral("feature %1: %2").arg(feature->GetFID()).arg(reason));
        };
        const QString code = QString::fromUtf8(feature->GetFieldAsString(codeIndex)).trimmed();
        const QString name = QString::fromUtf8(feature->GetFieldAsString(nameIndex)).trimmed();
        const QString group = groupIndex < 0 ? QString() : QString::fromUtf8(feature->GetFieldAsString(groupIndex)).trimmed();
        if (code.isEmpty()) fail(QStringLiteral("no code in %1").arg(codeField));
        if (name.isEmpty()) fail(QStringLiteral("code %1 has no name in %2").arg(code, nameField));
        OGRGeometry* g = feature->GetGeometryRef();
        if (!g || g->IsEmpty()) continue;
        const auto flat = wkbFlatten(g->getGeometryType());
        if (flat != wkbPolygon && flat != wkbMultiPolygon) fail(QStringLiteral("code %1 is not a polygon").arg(code));
        std::unique_ptr<OGRGeometry> moved(g->clone());
        if (moved->transform(transform.get()) != OGRERR_NONE)
            fail(QStringLiteral("code %1 cannot be moved into the region's coordinate system").arg(code));
        auto [it, fresh] = byCode.try_emplace(code);
        if (fresh) { it->second.Name = name; it->second.Group = group; }
        else if (it->second.Name != name)
            fail(QStringLiteral("code %1 is named both %2 and %3").arg(code, it->second.Name, name));
        if (flat == wkbPolygon) it->second.Shape->addGeometry(moved.get());
        else for (const auto* part : *moved->toMultiPolygon()) it->second.Shape->addGeometry(part);
    }
    const int count = static_cast<int>(byCode.size());
    if (count == 0) throw TImportError(file, 0, QStringLiteral("no municipality polygons"));
    if (count > MunicipalityCount)
        throw TImportError(file, 0, QStringLiteral("%1 municipalities; the model holds at most %2").arg(count).arg(MunicipalityCount));

    std::map<QString, int> groupNumber;
    std::vector<int> inGroup;
    std::map<QString, QString> nameOwner;
    for (auto& [code, g] : byCode) {
        if (auto [it, fresh] = nameOwner.try_emplace(g.Name, code); !fresh)
            throw TImportError(file, 0, QStringLiteral("the name %1 is used by codes %2 and %3; names must be unique").arg(g.Name, it->second, code));
        auto [git, newGroup] = groupNumber.try_emplace(g.Group, static_cast<int>(groupNumber.size()) + 1);
        if (newGroup) {
            if (git->second > SubprefectureCount)
                throw TImportError(file, 0, QStringLiteral("more than %1 groups (subprefectures); the model holds at most %1").arg(SubprefectureCount));
            region.SubprefectureNames << (g.Group.isEmpty() ? QStringLiteral("%1").arg(git->second) : g.Group);
            inGroup.push_back(0);
        }
        const int s = git->second;
        const int k = ++inGroup[static_cast<std::size_t>(s - 1)];
        if (k > MaxNumberInSubprefecture)
            throw TImportError(file, 0, QStringLiteral("group %1 has more than %2 municipalities; the model holds at most %2 in a group")
                                            .arg(region.SubprefectureNames[s - 1]).arg(MaxNumberInSubprefecture));
        TSourceMunicipality m;
        m.Code = code;
        m.Name = g.Name;
        m.Number = static_cast<int>(region.Municipalities.size()) + 1;
        m.Subprefecture = s;
        m.NumberInSub = k;
        m.Shape = std::move(g.Shape);
        m.Shape->getEnvelope(&m.Envelope);
        region.Municipalities.push_back(std::move(m));
    }

    OGREnvelope all;
    for (const auto& m : region.Municipalities) all.Merge(m.Envelope);
    const double pixel = std::max((all.MaxX - all.MinX) / WindowColumns, (all.MaxY - all.MinY) / WindowRows);
    if (!(pixel > 0)) throw TImportError(file, 0, QStringLiteral("the municipalities have no extent"));
    const double cx = (all.MinX + all.MaxX) / 2, cy = (all.MinY + all.MaxY) / 2;
    // Column c spans x0 + c * pixel; the window's centre column is 900 (its left edge at 900).
    region.GeoTransform = {cx - WindowCentre * pixel, pixel, 0, cy + WindowCentre * pixel, 0, -pixel};
    return region;
}

} // namespace tembrook
