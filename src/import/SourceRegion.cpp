/*
 * Reads municipality polygons from a GIS layer and lays a grid of square pixels over them.
 * ReadSourceRegion gathers the features by code in the layer's own coordinates, merging a
 * designated city's wards into the city unless they are to be kept. Only when all are read is the
 * extent known from which GridCrs picks a system in metres; the shapes are then transformed,
 * numbered in code order and fitted to the grid. Opening a source and building a transformation
 * are separate functions, so other readers can use them with the same checks and messages.
 */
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
// The middle of columns 40..1760 and of rows 160..1640 alike: (40 + 1760) / 2 = (160 + 1640) / 2 =
// 900.
constexpr double WindowCentre = 900.0; // both axes

QString FieldName(OGRFeatureDefn* defn, const QString& wanted, const char* fallback1, const char* fallback2)
{
    // A field the user named has no fallback: if it is missing the result is empty, and the caller
    // reports it instead of quietly reading another column.
    if (!wanted.isEmpty()) return defn->GetFieldIndex(wanted.toUtf8().constData()) >= 0 ? wanted : QString();
    if (defn->GetFieldIndex(fallback1) >= 0) return QString::fromLatin1(fallback1);
    if (fallback2 && defn->GetFieldIndex(fallback2) >= 0) return QString::fromLatin1(fallback2);
    return {};
}

// The region's system: the layer's own when it is projected in metres, else the
// WGS 84 UTM zone of the layer's middle (longitude and latitude, or a projection
// in other units such as US feet).
std::unique_ptr<OGRSpatialReference> GridCrs(const OGRSpatialReference& source, const OGREnvelope& sourceExtent, const QString& file)
{
    auto crs = std::make_unique<OGRSpatialReference>(source);
    // Makes x the longitude or easting and y the latitude or northing, whatever order the system's
    // definition states. The code below and the envelopes rely on it.
    crs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    // GetLinearUnits gives metres per unit, so a system in feet (about 0.3048) does not pass and
    // goes on to the UTM choice.
    if (crs->IsProjected() && std::abs(crs->GetLinearUnits() - 1.0) < 1e-9) return crs;
    if (!crs->IsProjected() && !crs->IsGeographic())
        throw TImportError(file, 0, QStringLiteral("座標系が投影座標系でも地理座標系でもありません"));
    double lon = (sourceExtent.MinX + sourceExtent.MaxX) / 2, lat = (sourceExtent.MinY + sourceExtent.MaxY) / 2;
    if (crs->IsGeographic()) {
        // Catches a layer that is declared geographic but holds other numbers, such as metres; the
        // zone computed from them would be meaningless.
        if (lon < -180 || lon > 180 || lat < -90 || lat > 90)
            throw TImportError(file, 0, QStringLiteral("座標が経度・緯度ではありません"));
    } else {
        OGRSpatialReference wgs84;
        wgs84.importFromEPSG(4326);
        wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        std::unique_ptr<OGRCoordinateTransformation> toLonLat(OGRCreateCoordinateTransformation(crs.get(), &wgs84));
        // Transform overwrites lon and lat, which until here hold the middle in the layer's own
        // units.
        if (!toLonLat || !toLonLat->Transform(1, &lon, &lat))
            throw TImportError(file, 0, QStringLiteral("座標系 (単位 %1) から経度・緯度へ変換できません").arg(QString::fromUtf8(crs->GetAttrValue("UNIT"))));
    }
    // Zones are 6 degrees wide and count from 180 west: for longitude 139.7, 319.7 / 6 = 53.28, so
    // zone 54, and EPSG 32654 in the north or 32754 in the south. Longitude 180 itself would give
    // 61; the clamp makes it 60.
    const int zone = std::clamp(static_cast<int>(std::floor((lon + 180) / 6)) + 1, 1, 60);
    auto utm = std::make_unique<OGRSpatialReference>();
    utm->importFromEPSG((lat >= 0 ? 32600 : 32700) + zone);
    utm->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return utm;
}

// A ward of a designated city as the national boundary data holds it: the
// city in N03_003, the ward in the name field.
bool IsWard(const QString& district, const QString& name)
{
    // Both endings are needed: a 区 whose district does not end in 市 stays a municipality of its
    // own.
    return district.endsWith(QStringLiteral("市")) && name.endsWith(QStringLiteral("区"));
}

// A designated city's own code: its first ward's code in tens (01100 for wards
// 01101..01110, 27100 for wards from 27102).
QString CityCode(const QString& firstWardCode)
{
    return firstWardCode.size() >= 2 ? firstWardCode.left(firstWardCode.size() - 1) + QLatin1Char('0') : firstWardCode;
}

} // namespace

QString SourceName(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

std::unique_ptr<GDALDataset> OpenVectorSource(const std::filesystem::path& path)
{
    RegisterGdalDrivers();
    // A name that is not there is left to GDAL: it may be one of its virtual paths.
    std::error_code ec;
    // status follows symbolic links, so a link to a pipe is refused like the pipe itself.
    const auto type = std::filesystem::status(path, ec).type();
    if (!ec && type != std::filesystem::file_type::regular && type != std::filesystem::file_type::directory)
        throw TImportError(SourceName(path), 0, QStringLiteral("通常のファイルでもフォルダでもありません (名前付きパイプや装置は読みません)"));
    std::unique_ptr<GDALDataset> ds(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    // A dataset without layers is refused too, so callers may take layer 0 without a check.
    if (!ds || ds->GetLayerCount() == 0) {
        // Names beginning with /vsi are GDAL's virtual paths. The disk cannot tell whether they
        // exist, so they get the general message below.
        if (!path.string().starts_with("/vsi") && !std::filesystem::exists(path, ec))
            throw TImportError(SourceName(path), 0, QStringLiteral("ファイルがありません"));
        throw TImportError(SourceName(path), 0, QStringLiteral("ベクタ形式の GIS ファイルとして読めません"));
    }
    return ds;
}

bool CodeLess(const QString& a, const QString& b)
{
    const auto x = ParseInteger(a), y = ParseInteger(b);
    // Two different texts with the same value fall through to the text comparison. They thus
    // remain separate keys in a map ordered by this function.
    if (x && y && *x != *y) return *x < *y;
    return a < b;
}

// Compares the code as exact text, one municipality after another. The pointer leads into
// Municipalities, so it is valid only while that vector is unchanged; null if no municipality has
// the code.
const TSourceMunicipality* TSourceRegion::ByCode(const QString& code) const
{
    for (const auto& m : Municipalities)
        if (m.Code == code) return &m;
    return nullptr;
}

std::unique_ptr<OGRCoordinateTransformation> TransformTo(const OGRSpatialReference& from, const OGRSpatialReference& to,
                                                         const QString& file)
{
    // The axis order is set on a copy, as from is the caller's. to is used as it stands and must
    // already have the GIS order, which GridCrs gives it.
    OGRSpatialReference source(from);
    source.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<OGRCoordinateTransformation> t(OGRCreateCoordinateTransformation(&source, &to));
    if (!t) throw TImportError(file, 0, QStringLiteral("その座標系から地域の座標系へ変換できません"));
    return t;
}

TSourceRegion ReadSourceRegion(const TImportOptions& options)
{
    const QString file = SourceName(options.Municipalities);
    const std::unique_ptr<GDALDataset> ds = OpenVectorSource(options.Municipalities);
    OGRLayer* layer = ds->GetLayer(0);
    const OGRSpatialReference* srs = layer->GetSpatialRef();
    if (!srs) throw TImportError(file, 0, QStringLiteral("レイヤに座標系がありません"));
    OGRFeatureDefn* defn = layer->GetLayerDefn();

    const QString nameField = FieldName(defn, options.NameField, "N03_004", "name");
    if (nameField.isEmpty())
        throw TImportError(file, 0, QStringLiteral("名前の欄 %1 がありません").arg(options.NameField.isEmpty() ? QStringLiteral("N03_004 (または name)") : options.NameField));
    const QString codeField = FieldName(defn, options.CodeField, "N03_007", "code");
    if (codeField.isEmpty())
        throw TImportError(file, 0, QStringLiteral("コードの欄 %1 がありません").arg(options.CodeField.isEmpty() ? QStringLiteral("N03_007 (または code)") : options.CodeField));
    const QString groupField = FieldName(defn, options.GroupField, "subprefecture", "N03_002");
    // Groups are optional: only a field the user asked for must exist. Without one groupIndex is
    // -1 and every Group stays empty.
    if (!options.GroupField.isEmpty() && groupField.isEmpty())
        throw TImportError(file, 0, QStringLiteral("グループの欄 %1 がありません").arg(options.GroupField));
    const int nameIndex = defn->GetFieldIndex(nameField.toUtf8().constData());
    const int codeIndex = defn->GetFieldIndex(codeField.toUtf8().constData());
    const int groupIndex = groupField.isEmpty() ? -1 : defn->GetFieldIndex(groupField.toUtf8().constData());
    const int districtIndex = defn->GetFieldIndex("N03_003");
    const int prefectureIndex = defn->GetFieldIndex("N03_001");

    TSourceRegion region;
    if (!options.Where.isEmpty()) {
        const GIntBig all = layer->GetFeatureCount(TRUE);
        // Clears older errors, so that the message below quotes the one this filter caused.
        CPLErrorReset();
        if (layer->SetAttributeFilter(options.Where.toUtf8().constData()) != OGRERR_NONE)
            throw TImportError(file, 0, QStringLiteral("--where の条件 \"%1\" が正しくありません: %2").arg(options.Where, QString::fromUtf8(CPLGetLastErrorMsg())));
        // The filter stays set on the layer, so the reading loop below sees only the kept
        // features.
        const GIntBig kept = layer->GetFeatureCount(TRUE);
        region.Notes << QStringLiteral("%1: --where で %2 個の地物を除きました").arg(file).arg(all - kept);
    }

    // Features gathered per code, still in the layer's system: the grid's system
    // depends on where the kept features lie.
    struct TGathered {
        QString Name, Group, District;
        std::unique_ptr<OGRMultiPolygon> Shape = std::make_unique<OGRMultiPolygon>();
    };
    // Ordered by CodeLess because the numbers are later given out by walking this map.
    std::map<QString, TGathered, decltype(&CodeLess)> byCode(&CodeLess);
    struct TCity {
        QString Name, Group, FirstWard;
        std::unique_ptr<OGRMultiPolygon> Shape = std::make_unique<OGRMultiPolygon>();
    };
    // The prefecture is part of the key, so cities of the same name in two prefectures are not
    // merged.
    std::map<QString, TCity> cities; // by prefecture and city name
    int withoutCode = 0;
    // In the layer's units; addTo widens it with each shape it takes, so features without a code
    // do not influence the choice of system.
    OGREnvelope sourceExtent;
    layer->ResetReading();
    for (auto& feature : *layer) {
        // Features have numbers, not lines: the message names the feature.
        const auto fail = [&](const QString& reason) {
            throw TImportError(file, 0, QStringLiteral("地物 %1: %2").arg(feature->GetFID()).arg(reason));
        };
        // A column the layer lacks has index -1 and reads as empty text, the same as a blank
        // value.
        const auto field = [&](int index) { return index < 0 ? QString() : QString::fromUtf8(feature->GetFieldAsString(index)).trimmed(); };
        const QString code = field(codeIndex), name = field(nameIndex), group = field(groupIndex), district = field(districtIndex);
        // Unassigned areas (a disputed border, a lake) carry no code: no municipality's land.
        if (code.isEmpty()) { ++withoutCode; continue; }
        if (name.isEmpty()) fail(QStringLiteral("コード %1 の %2 に名前がありません").arg(code, nameField));
        const OGRGeometry* g = feature->GetGeometryRef();
        const auto flat = g ? wkbFlatten(g->getGeometryType()) : wkbUnknown;
        // A missing or empty geometry passes here. Another feature may still supply the code's
        // shape, so emptiness is judged only after all are read.
        if (g && !g->IsEmpty() && flat != wkbPolygon && flat != wkbMultiPolygon) fail(QStringLiteral("コード %1 は面 (ポリゴン) ではありません").arg(code));
        const auto addTo = [&](OGRMultiPolygon& shape) {
            if (!g || g->IsEmpty()) return;
            OGREnvelope e;
            g->getEnvelope(&e);
            sourceExtent.Merge(e);
            // addGeometry stores a copy, which is needed because the feature is gone after this
            // turn of the loop. Multipolygons are taken apart, so the result holds plain polygons.
            if (flat == wkbPolygon) shape.addGeometry(g);
            else for (const auto* part : *g->toMultiPolygon()) shape.addGeometry(part);
        };
        if (!options.KeepWards && IsWard(district, name)) {
            auto& city = cities[field(prefectureIndex) + QLatin1Char('/') + district];
            if (city.Name.isEmpty()) { city.Name = district; city.Group = group; }
            // Features may come in any order, and CityCode needs the lowest ward code: from 01110
            // it would make 01110 again, a ward's own code, instead of 01100.
            if (city.FirstWard.isEmpty() || CodeLess(code, city.FirstWard)) city.FirstWard = code;
            addTo(*city.Shape);
            continue;
        }
        const QString shown = IsWard(district, name) ? district + name : name; // a ward name repeats across cities
        // A municipality may have many features, one per island for example. The first sets name,
        // group and district; later ones only add their shape, but must agree on the name.
        auto [it, fresh] = byCode.try_emplace(code);
        if (fresh) { it->second.Name = shown; it->second.Group = group; it->second.District = district; }
        else if (it->second.Name != shown)
            fail(QStringLiteral("コード %1 に %2 と %3 の二つの名前があります").arg(code, it->second.Name, shown));
        addTo(*it->second.Shape);
    }
    // Cities join the map only now, as the lowest ward code is certain only once every feature is
    // read.
    for (auto& [key, city] : cities) {
        const QString code = CityCode(city.FirstWard);
        auto [it, fresh] = byCode.try_emplace(code);
        // The derived code must be free: otherwise the city would overwrite a municipality already
        // gathered under it.
        if (!fresh) throw TImportError(file, 0, QStringLiteral("政令市 %1 のコード %2 を %3 も使っています").arg(city.Name, code, it->second.Name));
        it->second.Name = city.Name;
        it->second.Group = city.Group;
        it->second.District = city.Name;
        it->second.Shape = std::move(city.Shape);
    }
    if (withoutCode > 0) region.Notes << QStringLiteral("%1: コードのない地物 %2 個を読み飛ばしました").arg(file).arg(withoutCode);

    // Runs before the numbering, so leaving a municipality out makes no gap in the numbers. erase
    // returns the next element, hence no increment in the loop head.
    for (auto it = byCode.begin(); it != byCode.end();) {
        if (!it->second.Shape->IsEmpty()) { ++it; continue; }
        if (!options.LeaveOutEmpty)
            throw TImportError(file, 0, QStringLiteral("市町村 %1 %2 に形状がありません (NULL または空). 除いて作るには --leave-out-empty を指定してください")
                                            .arg(it->first, it->second.Name));
        region.Notes << QStringLiteral("%1: 形状のない市町村 %2 %3 を除きました").arg(file, it->first, it->second.Name);
        region.LeftOut << it->first;
        it = byCode.erase(it);
    }
    const int count = static_cast<int>(byCode.size());
    if (count == 0) throw TImportError(file, 0, QStringLiteral("市町村の面がありません"));
    if (count > MunicipalityCount)
        throw TImportError(file, 0, QStringLiteral("市町村が %1 あります. 扱えるのは %2 までです").arg(count).arg(MunicipalityCount));

    region.Crs = GridCrs(*srs, sourceExtent, file);
    const auto transform = TransformTo(*srs, *region.Crs, file);
    // Maps each name to the first code that has it. The check while reading compared names within
    // one code; this one finds a name shared by two codes.
    std::map<QString, QString> nameOwner;
    for (auto& [code, g] : byCode) {
        if (auto [it, fresh] = nameOwner.try_emplace(g.Name, code); !fresh)
            throw TImportError(file, 0, QStringLiteral("名前 %1 をコード %2 と %3 が使っています. 名前は一つずつでなければなりません").arg(g.Name, it->second, code));
        if (g.Shape->transform(transform.get()) != OGRERR_NONE)
            throw TImportError(file, 0, QStringLiteral("コード %1 を地域の座標系へ変換できません").arg(code));
        TSourceMunicipality m;
        m.Code = code;
        m.Name = g.Name;
        m.Group = g.Group;
        m.District = g.District;
        // Taken before the push_back, so municipality Number sits at element Number - 1.
        m.Number = static_cast<int>(region.Municipalities.size()) + 1;
        m.Shape = std::move(g.Shape);
        // Measured after the transformation, so it is in metres of the region's system.
        m.Shape->getEnvelope(&m.Envelope);
        region.Municipalities.push_back(std::move(m));
    }

    OGREnvelope all;
    for (const auto& m : region.Municipalities) all.Merge(m.Envelope);
    // The larger ratio wins, so the region fits both ways. A region 168.1 km wide and 72.05 km
    // high needs 168100 / 1681 = 100 m across but only 50 m down; the pixel is 100 m.
    const double pixel = std::max((all.MaxX - all.MinX) / WindowColumns, (all.MaxY - all.MinY) / WindowRows);
    // Written as a negation so that NaN is refused as well as zero.
    if (!(pixel > 0)) throw TImportError(file, 0, QStringLiteral("市町村の広がりがありません"));
    // The region's middle goes to column and row 900. With a 100 m pixel the left edge of the grid
    // is 90 km west of cx, and a region 1681 pixels wide covers columns 59.5 to 1740.5. The top
    // edge is added to cy and the row step is negative because y falls as rows go down.
    const double cx = (all.MinX + all.MaxX) / 2, cy = (all.MinY + all.MaxY) / 2;
    // Column c spans x0 + c * pixel; the window's centre column is 900 (its left edge at 900).
    region.GeoTransform = {cx - WindowCentre * pixel, pixel, 0, cy + WindowCentre * pixel, 0, -pixel};
    return region;
}

} // namespace tembrook
