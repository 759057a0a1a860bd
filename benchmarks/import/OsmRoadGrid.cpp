/*
 * Makes an artificial road network over the land of a municipality layer and writes it as
 * OpenStreetMap XML. WriteOsmRoadGrid picks a grid spacing, has the land rasterized into cells and
 * a network planned on them, and repeats this with a corrected spacing until the node count is
 * near the wanted one. Planning stays in the layer's projected coordinates; only the writing step
 * moves the nodes to WGS 84. Ways refer to nodes by position in the plan's coordinate lists plus
 * one, so those lists may only grow at the end. ConvertOsmToPbf works on the finished file and so
 * comes after.
 */
#include "OsmRoadGrid.h"

#include "platform/FileWrite.h"

#include <QProcess>

#include <gdal_alg.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace tembrook::bench {

namespace {

struct TWay {
    std::vector<long> Nodes; // ids, 1-based
    // Key and Value are not owned: they must point to text that outlives the plan, such as the
    // string literals used here.
    const char* Key = "highway";
    const char* Value = "residential";
    std::string Name;
};

// Everything the file holds, in the municipalities' system.
struct TPlan {
    // X and Y grow together; the node with id 1 is at index 0 of both.
    std::vector<double> X, Y; // node id - 1
    std::vector<TWay> Ways;
    // Counts road segments only; the rivers add nothing to it.
    long Segments = 0;
};

struct TLand {
    int Columns = 0, Rows = 0;
    double Left = 0, Top = 0, Spacing = 0; // cell (c, r) has its centre at (Left + (c + 0.5) s, Top - (r + 0.5) s)
    std::vector<std::uint8_t> Cells;       // 1 where a municipality covers the centre
    // A cell outside the grid counts as no land, so callers may ask for the neighbour of an edge
    // cell.
    bool At(int c, int r) const { return c >= 0 && r >= 0 && c < Columns && r < Rows && Cells[static_cast<std::size_t>(r) * Columns + c]; }
};

TLand RasterizeLand(OGRLayer* layer, double spacing)
{
    OGREnvelope e;
    if (layer->GetExtent(&e, TRUE) != OGRERR_NONE) throw std::runtime_error("the municipality layer has no extent");
    TLand land;
    land.Spacing = spacing;
    // The extra column and the half-cell shift of Left put the first centre on MinX and the last
    // at or beyond MaxX. A width of 1000 with spacing 300 gives 4 + 1 = 5 columns, with centres
    // from MinX to MinX + 1200.
    land.Columns = static_cast<int>(std::ceil((e.MaxX - e.MinX) / spacing)) + 1;
    land.Rows = static_cast<int>(std::ceil((e.MaxY - e.MinY) / spacing)) + 1;
    land.Left = e.MinX - spacing / 2;
    land.Top = e.MaxY + spacing / 2;
    GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
    std::unique_ptr<GDALDataset> grid(mem->Create("", land.Columns, land.Rows, 1, GDT_Byte, nullptr));
    // The row step is negative because rows run from north to south.
    double transform[6] = {land.Left, spacing, 0, land.Top, 0, -spacing};
    grid->SetGeoTransform(transform);
    grid->SetSpatialRef(layer->GetSpatialRef());
    int band = 1;
    double burn = 1;
    OGRLayerH layers[] = {OGRLayer::ToHandle(layer)};
    // Without options GDAL burns just the cells whose centre lies in a polygon; the others keep
    // the 0 of a new MEM raster.
    if (GDALRasterizeLayers(GDALDataset::ToHandle(grid.get()), 1, &band, 1, layers, nullptr, nullptr, &burn, nullptr, nullptr, nullptr) != CE_None)
        throw std::runtime_error("cannot rasterize the municipalities");
    land.Cells.resize(static_cast<std::size_t>(land.Columns) * land.Rows);
    if (grid->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, land.Columns, land.Rows, land.Cells.data(), land.Columns, land.Rows, GDT_Byte, 0, 0) != CE_None)
        throw std::runtime_error("cannot read the land cells");
    return land;
}

// The highway class of a row or column of the grid: a few main roads, most of them small.
const char* RoadClass(int line, std::mt19937& random)
{
    if (line % 24 == 0) return "trunk";
    if (line % 12 == 0) return "primary";
    if (line % 6 == 0) return "secondary";
    if (line % 3 == 0) return "tertiary";
    static const char* minor[] = {"residential", "unclassified", "track"};
    return minor[std::uniform_int_distribution<int>(0, 2)(random)];
}

TPlan PlanNetwork(const TLand& land)
{
    // Seeded anew for each plan, so the same land gives the same network.
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double s = land.Spacing;
    TPlan plan;
    auto node = [&](double x, double y) {
        plan.X.push_back(x);
        plan.Y.push_back(y);
        return static_cast<long>(plan.X.size());
    };
    const std::size_t cells = static_cast<std::size_t>(land.Columns) * land.Rows;
    // 0 means that the junction has no node yet, which works because ids start at 1.
    std::vector<long> junction(cells, 0);
    auto junctionAt = [&](int c, int r) {
        long& id = junction[static_cast<std::size_t>(r) * land.Columns + c];
        // Made by the first road that gets here; a crossing road then finds the same id, which
        // joins the two. The shift is at most 0.2 of the spacing each way.
        if (!id) id = node(land.Left + (c + 0.5 + 0.4 * (unit(random) - 0.5)) * s, land.Top - (r + 0.5 + 0.4 * (unit(random) - 0.5)) * s);
        return id;
    };
    // A block between two neighbouring land junctions, 92 % of them built.
    auto blockExists = [&](int c, int r, int dc, int dr) { return land.At(c, r) && land.At(c + dc, r + dr) && unit(random) < 0.92; };
    // Its winding shape points, one to three, after from and up to (without) to.
    auto addBlock = [&](TWay& way, long from, long to) {
        // Copies, not references: node() below appends to X and Y and may move their storage.
        const double ax = plan.X[from - 1], ay = plan.Y[from - 1], bx = plan.X[to - 1], by = plan.Y[to - 1];
        // (nx, ny) is the unit vector across the block. The length cannot be 0, since shifted
        // neighbours stay at least 0.6 of the spacing apart.
        const double length = std::hypot(bx - ax, by - ay), nx = -(by - ay) / length, ny = (bx - ax) / length;
        const int shapes = 1 + std::uniform_int_distribution<int>(0, 2)(random);
        for (int k = 1; k <= shapes; ++k) {
            // Three shape points sit at a quarter, half and three quarters of the block, each up
            // to 0.08 of the spacing to the side.
            const double t = static_cast<double>(k) / (shapes + 1), off = (unit(random) - 0.5) * 0.16 * s;
            way.Nodes.push_back(node(ax + t * (bx - ax) + off * nx, ay + t * (by - ay) + off * ny));
        }
        way.Nodes.push_back(to);
        plan.Segments += shapes + 1;
    };
    // Rows (dc = 1) and columns (dr = 1): runs of built blocks cut into ways of two to six blocks.
    for (const auto [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
        const int lines = dc ? land.Rows : land.Columns, steps = dc ? land.Columns : land.Rows;
        for (int line = 0; line < lines; ++line) {
            const char* kind = RoadClass(line, random);
            TWay way;
            int blocks = 0, length = 0;
            // Stores the way if it has a block and starts an empty one; after a gap or a cut the
            // way may already be empty, and then nothing is stored.
            auto finish = [&] {
                if (way.Nodes.size() >= 2) {
                    way.Value = kind;
                    if (std::strcmp(kind, "trunk") == 0) way.Name = "国道" + std::to_string(line) + "号";
                    plan.Ways.push_back(std::move(way));
                }
                way = TWay{};
                blocks = 0;
            };
            for (int step = 0; step + 1 < steps; ++step) {
                const int c = dc ? step : line, r = dc ? line : step;
                if (!blockExists(c, r, dc, dr)) { finish(); continue; }
                // After a cut the next way begins at the junction where the last one ended, and
                // junctionAt returns the same node, so the road stays connected.
                if (blocks == 0) {
                    length = std::uniform_int_distribution<int>(2, 6)(random);
                    way.Nodes.push_back(junctionAt(c, r));
                }
                addBlock(way, way.Nodes.back(), junctionAt(c + dc, r + dr));
                if (++blocks == length) finish();
            }
            // Stores the way still open when the line reaches the end of the grid.
            finish();
        }
    }
    // Rivers down every 37th column, half a block off the roads: lines that are no roads.
    for (int c = 18; c < land.Columns; c += 37) {
        TWay river;
        river.Key = "waterway";
        river.Value = "river";
        // The one turn past the last row has no land, so it closes a river that runs to the bottom
        // edge.
        for (int r = 0; r <= land.Rows; ++r) {
            if (r < land.Rows && land.At(c, r)) {
                river.Nodes.push_back(node(land.Left + (c + 1.0) * s, land.Top - (r + 0.5) * s));
                continue;
            }
            // Stored as a copy, so that river keeps its key and value for the next stretch of
            // land.
            if (river.Nodes.size() >= 2) plan.Ways.push_back(river);
            river.Nodes.clear();
        }
    }
    return plan;
}

void AppendNumber(QByteArray& out, long value)
{
    char text[24];
    // to_chars writes no terminating zero, so the length comes from the end pointer.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end - text);
}

void AppendDegrees(QByteArray& out, double value)
{
    char text[32];
    // Seven decimals of a degree are about a centimetre on the ground.
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 7).ptr;
    out.append(text, end - text);
}

QByteArray OsmXml(const TPlan& plan, const OGRSpatialReference& from)
{
    OGRSpatialReference source(from), wgs84;
    // Both systems are set to x before y, that is longitude before latitude; by its own definition
    // EPSG:4326 has latitude first, and the two lists would come back swapped.
    source.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    wgs84.importFromEPSG(4326);
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<OGRCoordinateTransformation> toWgs84(OGRCreateCoordinateTransformation(&source, &wgs84));
    if (!toWgs84) throw std::runtime_error("no transformation to WGS 84");
    std::vector<double> lon = plan.X, lat = plan.Y;
    if (!toWgs84->Transform(lon.size(), lon.data(), lat.data())) throw std::runtime_error("cannot move the nodes to WGS 84");

    QByteArray out;
    out.reserve(static_cast<qsizetype>(plan.X.size()) * 75 + plan.Segments * 20);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\" generator=\"tembrook road grid\">\n";
    for (std::size_t i = 0; i < lon.size(); ++i) {
        out += " <node id=\"";
        AppendNumber(out, static_cast<long>(i) + 1);
        out += "\" version=\"1\" lat=\"";
        AppendDegrees(out, lat[i]);
        out += "\" lon=\"";
        AppendDegrees(out, lon[i]);
        out += "\"/>\n";
    }
    // Ways are numbered from 1 like the nodes; OpenStreetMap keeps ids apart by element type, so
    // they do not clash.
    long id = 0;
    for (const TWay& way : plan.Ways) {
        out += " <way id=\"";
        AppendNumber(out, ++id);
        out += "\" version=\"1\">\n";
        for (long n : way.Nodes) {
            out += "  <nd ref=\"";
            AppendNumber(out, n);
            out += "\"/>\n";
        }
        out += "  <tag k=\"";
        out += way.Key;
        out += "\" v=\"";
        out += way.Value;
        out += "\"/>\n";
        // Tag texts are written without XML escaping, so names and values must stay free of
        // quotes, ampersands and angle brackets.
        if (!way.Name.empty()) {
            out += "  <tag k=\"name\" v=\"";
            out += way.Name.c_str();
            out += "\"/>\n";
        }
        // Tags GDAL gathers into other_tags, as real ways carry them.
        if (std::strcmp(way.Value, "track") == 0) out += "  <tag k=\"surface\" v=\"unpaved\"/>\n  <tag k=\"tracktype\" v=\"grade3\"/>\n";
        else if (std::strcmp(way.Key, "highway") == 0 && std::strcmp(way.Value, "residential") != 0)
            out += "  <tag k=\"maxspeed\" v=\"50\"/>\n  <tag k=\"lanes\" v=\"2\"/>\n  <tag k=\"surface\" v=\"asphalt\"/>\n";
        out += " </way>\n";
    }
    out += "</osm>\n";
    return out;
}

} // namespace

// Throws std::runtime_error when a step fails. nodes must be positive, as the spacing is divided
// by it. The returned way count includes the rivers, the segment count does not.
TOsmRoadGrid WriteOsmRoadGrid(const std::filesystem::path& municipalities, const std::filesystem::path& osm, long nodes)
{
    GDALAllRegister();
    std::unique_ptr<GDALDataset> ds(GDALDataset::Open(municipalities.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!ds || ds->GetLayerCount() == 0) throw std::runtime_error("cannot read " + municipalities.string());
    OGRLayer* layer = ds->GetLayer(0);
    const OGRSpatialReference* srs = layer->GetSpatialRef();
    // One spacing serves both axes as a length, which degrees could not give.
    if (!srs || !srs->IsProjected()) throw std::runtime_error(municipalities.string() + " is not in a projected system");
    OGREnvelope e;
    if (layer->GetExtent(&e, TRUE) != OGRERR_NONE) throw std::runtime_error(municipalities.string() + " is empty");
    // About 4.7 nodes a junction; the land's share of the extent is found by a first try.
    double spacing = std::sqrt((e.MaxX - e.MinX) * (e.MaxY - e.MinY) * 4.7 / static_cast<double>(nodes));
    TPlan plan;
    for (int attempt = 0; attempt < 3; ++attempt) {
        plan = PlanNetwork(RasterizeLand(layer, spacing));
        const double ratio = static_cast<double>(plan.X.size()) / static_cast<double>(nodes);
        if (std::abs(ratio - 1) < 0.03) break;
        // The node count goes with the inverse square of the spacing: a ratio of 0.64 shrinks it
        // to 0.8, for about 1.56 times the nodes. After the third try the plan is kept as it is.
        spacing *= std::sqrt(ratio);
    }
    const auto written = WriteFileAtomically(osm, OsmXml(plan, *srs));
    if (!written) throw std::runtime_error(written.Error().toStdString());
    return {static_cast<long>(plan.X.size()), static_cast<long>(plan.Ways.size()), plan.Segments};
}

// Reports failure by false and a reason instead of throwing, so the caller can go on with the XML
// file alone.
bool ConvertOsmToPbf(const std::filesystem::path& osm, const std::filesystem::path& pbf, std::string& reason)
{
    QProcess osmium;
    osmium.start(QStringLiteral("osmium"), {QStringLiteral("cat"), QStringLiteral("--overwrite"), QString::fromStdString(osm.string()),
                                             QStringLiteral("-o"), QString::fromStdString(pbf.string())});
    if (!osmium.waitForStarted()) {
        reason = "osmium cannot be started (Debian package osmium-tool)";
        return false;
    }
    // -1 waits without limit; the default would give up after 30 seconds, too short for a large
    // network.
    osmium.waitForFinished(-1);
    // The exit code means something only after a normal exit, so the status is tested first.
    if (osmium.exitStatus() != QProcess::NormalExit || osmium.exitCode() != 0) {
        reason = "osmium failed: " + osmium.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

} // namespace tembrook::bench
