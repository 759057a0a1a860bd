/*
 * Exports a generated region as GIS layers, CSV files, Shift JIS tables and catalogue pictures.
 * WriteOpenDataSources registers GDAL and creates the folders first, then writes the files one by
 * one; a failed step throws and the later files are not written. Each GeoPackage is built in
 * memory by TMemoryPackage and reaches the disk only through Save. Geometry goes through
 * SourcePoint, so the layers and the business positions share one coordinate frame.
 */
#include "OpenDataSources.h"

#include "Catalogs.h"
#include "Tables.h"
#include "model/RegionFileWrite.h"

#include <QPointF>

#include <cpl_vsi.h>
#include <gdal_alg.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <mutex>
#include <stdexcept>

namespace tembrook::region {

namespace {

QPointF SourcePoint(double column, double row)
{
    // Rows grow northward, as northing does. Pixel (900, 900) has its centre at (20000, -40000);
    // fractional arguments reach pixel edges.
    return {(column - 900) * SourceMetresPerPixel + SourceEastingOffset, (row - 900) * SourceMetresPerPixel + SourceNorthingOffset};
}
QPointF SourcePoint(int pixel) { return SourcePoint(ColumnOf(pixel), RowOf(pixel)); }

void Check(bool ok, const char* what)
{
    if (!ok) throw std::runtime_error(std::string(what) + ": " + CPLGetLastErrorMsg());
}

// A GeoPackage made in memory by GDAL, then written through the checked write path.
class TMemoryPackage {
public:
    // The file lives in GDAL's process-wide /vsimem/ tree, so packages open at the same time need
    // different names.
    explicit TMemoryPackage(const char* name) : path(std::string("/vsimem/tembrook-sources-") + name)
    {
        GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
        Check(driver, "GPKG driver");
        ds.reset(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        Check(ds != nullptr, "GeoPackage");
        srs.importFromEPSG(SourceEpsg);
        // Keeps x as easting and y as northing, whatever axis order the EPSG definition gives;
        // SourcePoint supplies them that way.
        srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    }
    // The returned layer belongs to ds, so the pointer is valid only until Drop removes the layer
    // or Save closes the dataset. Fields created here are all text.
    OGRLayer* Layer(const char* name, OGRwkbGeometryType type, std::initializer_list<const char*> fields)
    {
        OGRLayer* layer = ds->CreateLayer(name, &srs, type, nullptr);
        Check(layer, "layer");
        for (const char* f : fields) {
            OGRFieldDefn defn(f, OFTString);
            Check(layer->CreateField(&defn) == OGRERR_NONE, "field");
        }
        return layer;
    }
    void Drop(const char* name)
    {
        for (int i = 0; i < ds->GetLayerCount(); ++i)
            if (std::string(ds->GetLayer(i)->GetName()) == name) Check(ds->DeleteLayer(i) == OGRERR_NONE, "dropping a layer");
    }
    void Save(const std::filesystem::path& file)
    {
        // Closing the dataset flushes the GeoPackage into the memory file, so it must come before
        // the buffer is fetched. No layer can be added afterwards.
        ds.reset();
        vsi_l_offset size = 0;
        // TRUE detaches the buffer from the memory file and hands over ownership, hence the
        // CPLFree once the bytes are copied.
        GByte* data = VSIGetMemFileBuffer(path.c_str(), &size, TRUE);
        Check(data, "GeoPackage bytes");
        const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
        CPLFree(data);
        WriteRegionFile(file, bytes);
    }

private:
    std::string path;
    std::unique_ptr<GDALDataset> ds;
    OGRSpatialReference srs;
};

void Add(OGRLayer* layer, std::unique_ptr<OGRGeometry> geometry, std::initializer_list<std::pair<const char*, QString>> values)
{
    OGRFeature feature(layer->GetLayerDefn());
    for (const auto& [field, value] : values) feature.SetField(field, value.toUtf8().constData());
    // SetGeometry stores a copy, so the geometry passed in can be freed when Add returns.
    feature.SetGeometry(geometry.get());
    Check(layer->CreateFeature(&feature) == OGRERR_NONE, "feature");
}

void WriteMunicipalities(const std::filesystem::path& file, const TPlan& plan)
{
    GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
    Check(mem, "MEM driver");
    std::unique_ptr<GDALDataset> grid(mem->Create("", Size, Size, 1, GDT_Int32, nullptr));
    // GDAL's rows run downward: row 0 is the top stored row.
    const QPointF corner = SourcePoint(-0.5, Size - 0.5);
    double gt[6] = {corner.x(), SourceMetresPerPixel, 0, corner.y(), 0, -SourceMetresPerPixel};
    grid->SetGeoTransform(gt);
    std::vector<std::int32_t> numbers(static_cast<std::size_t>(PixelCount));
    for (int r = 0; r < Size; ++r)
        for (int c = 0; c < Size; ++c) numbers[static_cast<std::size_t>(r) * Size + c] = plan.Terrain.Town[At(c, Size - 1 - r)];
    Check(grid->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, Size, Size, numbers.data(), Size, Size, GDT_Int32, 0, 0) == CE_None, "grid");
    grid->GetRasterBand(1)->SetNoDataValue(0);

    TMemoryPackage package("municipalities.gpkg");
    OGRLayer* traced = package.Layer("traced", wkbPolygon, {});
    OGRFieldDefn numberField("number", OFTInteger);
    traced->CreateField(&numberField);
    // The band is also its own mask, so pixels with 0 (no municipality) are not traced. Field
    // index 0 is number, which must stay the layer's first field. Without options GDAL joins
    // pixels across edges only, so pieces touching at a corner come out apart.
    Check(GDALPolygonize(grid->GetRasterBand(1), grid->GetRasterBand(1), traced, 0, nullptr, nullptr, nullptr) == CE_None, "polygonize");
    OGRLayer* layer = package.Layer("municipalities", wkbMultiPolygon, {"N03_004", "N03_007", "subprefecture"});
    // Indexed by municipality number, slot 0 idle; an island or other detached piece becomes a
    // further part of the same multipolygon.
    std::vector<std::unique_ptr<OGRMultiPolygon>> shapes(plan.Towns.size() + 1);
    traced->ResetReading();
    for (auto& f : *traced) {
        const int m = f->GetFieldAsInteger("number");
        if (m < 1 || m > static_cast<int>(plan.Towns.size())) continue;
        if (!shapes[m]) shapes[m] = std::make_unique<OGRMultiPolygon>();
        shapes[m]->addGeometry(f->GetGeometryRef());
    }
    for (const TTown& t : plan.Towns) {
        if (!shapes[t.No]) continue;
        Add(layer, std::move(shapes[t.No]), {{"N03_004", t.Name}, {"N03_007", SourceCode(t.No)},
                                            {"subprefecture", plan.SubprefectureNames[t.Subprefecture] + QStringLiteral("振興局")}});
    }
    package.Drop("traced"); // the pieces GDAL traced, merged above
    package.Save(file);
}

void WriteRoads(const std::filesystem::path& dir, const TPlan& plan)
{
    TMemoryPackage roads("roads.gpkg");
    OGRLayer* layer = roads.Layer("roads", wkbLineString, {"highway"});
    // Pixel by municipality number, -1 until a road reaches it. The front of a path counts as A's
    // end and the back as B's; where several roads meet, the last one sets the hub. A municipality
    // without a road gets no town hall.
    std::vector<int> hub(plan.Towns.size() + 1, -1);
    for (const TRoad& road : plan.Roads) {
        if (road.Path.size() < 2) continue;
        auto line = std::make_unique<OGRLineString>();
        for (int p : road.Path) {
            const QPointF q = SourcePoint(p);
            line->addPoint(q.x(), q.y());
        }
        Add(layer, std::move(line), {{"highway", QStringLiteral("primary")}});
        hub[road.A] = road.Path.front();
        hub[road.B] = road.Path.back();
    }
    roads.Save(dir / "roads.gpkg");

    TMemoryPackage halls("town_halls.gpkg");
    OGRLayer* points = halls.Layer("town_halls", wkbPoint, {"N03_007"});
    for (const TTown& t : plan.Towns) {
        if (hub[t.No] < 0) continue;
        const QPointF q = SourcePoint(hub[t.No]);
        Add(points, std::make_unique<OGRPoint>(q.x(), q.y()), {{"N03_007", SourceCode(t.No)}});
    }
    halls.Save(dir / "town_halls.gpkg");
}

// Each municipality's dry pixel nearest its centre: where its businesses are placed.
std::vector<int> CentrePixels(const TPlan& plan)
{
    // One pass over the raster keeps the smallest squared distance per municipality; a tie stays
    // with the lower pixel index, and -1 means no dry pixel was found.
    std::vector<int> best(plan.Towns.size() + 1, -1);
    std::vector<double> bestSquare(plan.Towns.size() + 1, 0);
    for (int p = 0; p < PixelCount; ++p) {
        const int m = plan.Terrain.Town[p];
        if (m == 0 || plan.Terrain.Lake[p]) continue;
        const TTown& t = plan.TownNo(m);
        const double dx = ColumnOf(p) - t.CenterX, dy = RowOf(p) - t.CenterY, square = dx * dx + dy * dy;
        if (best[m] < 0 || square < bestSquare[m]) { best[m] = p; bestSquare[m] = square; }
    }
    return best;
}

QString Csv(const QStringList& fields) { return CsvLine(fields); }

} // namespace

// Municipality 7 becomes 01007. The boundaries, town halls and forests all carry this code, so
// they can be joined on it.
QString SourceCode(int number) { return QString::asprintf("01%03d", number); }

void WriteOpenDataSources(const std::filesystem::path& dir, const TGeneratedRegion& made)
{
    static std::once_flag once;
    // Drivers must be registered before GetDriverByName can find GPKG or MEM; once per process is
    // enough.
    std::call_once(once, [] { GDALAllRegister(); });
    const TPlan& plan = made.Plan;
    std::error_code ec;
    std::filesystem::create_directories(dir / "catalogs", ec);
    if (ec) throw std::runtime_error("cannot create " + (dir / "catalogs").string() + ": " + ec.message());
    WriteMunicipalities(dir / "municipalities.gpkg", plan);
    WriteRoads(dir, plan);

    QString forests = Csv({QStringLiteral("code"), QStringLiteral("area_ha"), QStringLiteral("species_code"), QStringLiteral("age")});
    for (const TStand& s : made.Stands)
        forests += Csv({SourceCode(s.Town), QString::asprintf("%.2f", s.Hectares), QString::number(s.Species), QString::number(s.Age)});
    WriteRegionFile(dir / "forests.csv", forests.toUtf8());

    OGRSpatialReference source, wgs84;
    source.importFromEPSG(SourceEpsg);
    wgs84.importFromEPSG(4326);
    source.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<OGRCoordinateTransformation> toLonLat(OGRCreateCoordinateTransformation(&source, &wgs84));
    Check(toLonLat != nullptr, "transformation");
    const std::vector<int> centre = CentrePixels(plan);
    QString businesses = Csv({QStringLiteral("kind"), QStringLiteral("name"), QStringLiteral("address"), QStringLiteral("telephone"),
                              QStringLiteral("products"), QStringLiteral("lon"), QStringLiteral("lat"), QStringLiteral("catalogue")});
    for (const TBusiness& b : made.Businesses) {
        const QPointF q = SourcePoint(centre[b.Town]);
        double x = q.x(), y = q.y();
        // Transform overwrites x and y: metres go in, longitude and latitude in degrees come out.
        Check(toLonLat->Transform(1, &x, &y), "lon/lat");
        // Kinds A and B of species S give SのA・B; a business without kinds gets 原木 here and an
        // empty catalogue column.
        const QString products = b.Species + QStringLiteral("の") + (b.ProductKinds.isEmpty() ? QStringLiteral("原木") : b.ProductKinds.join(QStringLiteral("・")));
        businesses += Csv({QString::number(b.Kind), b.Name, b.Address, b.Phone, products, QString::asprintf("%.8f", x), QString::asprintf("%.8f", y),
                           b.ProductKinds.join(QLatin1Char(';'))});
    }
    WriteRegionFile(dir / "businesses.csv", businesses.toUtf8());

    WriteRegionFile(dir / "Noki.txt", ShiftJis(NokiText(plan)));
    WriteRegionFile(dir / "catalogs" / "Catalog.csv", ShiftJis(CatalogText(plan, made.Businesses, made.Catalogues)));
    for (const TCatalogue& c : made.Catalogues) {
        // Catalogue 7 is written as 0007.JPG. Business is an index into made.Businesses, so that
        // list must keep its order.
        const auto file = dir / "catalogs" / QString::asprintf("%.4d.JPG", c.No).toStdString();
        WriteRegionFile(file, RenderCatalogue(plan, made.Businesses[static_cast<std::size_t>(c.Business)], c));
    }
}

} // namespace tembrook::region
