// Road distances: where each municipality starts (a point on its surface when
// no town hall is given), the fast routing against plain Dijkstra on the whole
// network, and road filters that leave no road.
#include "BatchProcess.h"
#include "ImportFixture.h"

#include "import/RegionImport.h"
#include "import/RoadDistances.h"
#include "map/RegionLoad.h"

#include <QTemporaryDir>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <cmath>
#include <limits>
#include <random>

namespace tembrook {
namespace {

using testing::RunProcess;

// ---- A point on the surface, not the centre ----

// Metres in UTM zone 54N, relative to (500000, 4700000).
QByteArray Projected(const QString& features)
{
    return QStringLiteral(R"({"type":"FeatureCollection","crs":{"type":"name","properties":{"name":"urn:ogc:def:crs:EPSG::32654"}},)"
                          R"("features":[%1]})")
        .arg(features)
        .toUtf8();
}

QString Ring(std::initializer_list<std::pair<int, int>> corners)
{
    QStringList points;
    for (const auto& [x, y] : corners) points << QStringLiteral("[%1,%2]").arg(500000 + x).arg(4700000 + y);
    points << points.front();
    return QStringLiteral("[[%1]]").arg(points.join(','));
}

QString Municipality(const char* code, const char* name, const QString& ring)
{
    return QStringLiteral(R"({"type":"Feature","properties":{"N03_004":"%1","N03_007":"%2"},"geometry":{"type":"Polygon","coordinates":%3}})")
        .arg(QString::fromUtf8(name), QLatin1String(code), ring);
}

QString Road(std::initializer_list<std::pair<int, int>> points)
{
    QStringList xy;
    for (const auto& [x, y] : points) xy << QStringLiteral("[%1,%2]").arg(500000 + x).arg(4700000 + y);
    return QStringLiteral(R"({"type":"Feature","properties":{"highway":"primary"},"geometry":{"type":"LineString","coordinates":[%1]}})")
        .arg(xy.join(','));
}

// Four municipalities whose roads start where a point on the surface lies:
//   A (01001) a C open to the east, 3 x 3 km: its point (500, 1500) lies in its
//     back, nearest road vertex (300, 1500); its centre and centroid lie in the
//     notch, nearer (2000, 700) in the lower arm.
//   B (01002) an L, 3 x 3 km at x 4000..7000: its point (4500, 2000) in the
//     upright, nearest vertex (4300, 2000); centre and centroid nearer (6000, 500).
//   C (01003) a square above A whose point is its centre (1500, 5500).
//   D (01004) an island whose own road joins no other municipality's.
// Sea lies between them; roads cross it.
class SurfacePoints : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        testing::WriteText(Path("municipalities.geojson"),
                           Projected(QStringList{Municipality("01001", "甲町", Ring({{0, 0}, {3000, 0}, {3000, 1000}, {1000, 1000}, {1000, 2000},
                                                                                  {3000, 2000}, {3000, 3000}, {0, 3000}})),
                                                 Municipality("01002", "乙町", Ring({{4000, 0}, {7000, 0}, {7000, 1000}, {5000, 1000}, {5000, 3000}, {4000, 3000}})),
                                                 Municipality("01003", "丙村", Ring({{0, 4000}, {3000, 4000}, {3000, 7000}, {0, 7000}})),
                                                 Municipality("01004", "丁島", Ring({{5000, 4000}, {7000, 4000}, {7000, 6000}, {5000, 6000}}))}
                                         .join(',')));
        testing::WriteText(Path("roads.geojson"),
                           Projected(QStringList{Road({{300, 1500}, {300, 700}, {2000, 700}, {3500, 700}, {6000, 500}}),
                                                 Road({{300, 1500}, {300, 2300}, {2000, 2300}, {3500, 2300}, {4300, 2300}, {4300, 2000}}),
                                                 Road({{4300, 2000}, {4300, 500}, {6000, 500}}),
                                                 Road({{2000, 2300}, {2000, 4500}, {1500, 5500}}),
                                                 Road({{5500, 5000}, {6500, 5000}})}
                                         .join(',')));
        testing::WriteText(Path("forests.csv"), "code,area_ha,species_code,age\n01001,1.0,17,30\n");
        testing::WriteText(Path("businesses.csv"), "kind,name,address,telephone,products,lon,lat\n");
        o.Out = Path("region");
        o.Municipalities = Path("municipalities.geojson");
        o.Roads = Path("roads.geojson");
        o.Forests = Path("forests.csv");
        o.Businesses = Path("businesses.csv");
    }
    std::filesystem::path Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }

    QTemporaryDir dir;
    TImportOptions o;
};

TEST_F(SurfacePoints, DistancesStartFromEachMunicipalitysOwnPoint)
{
    const auto imported = ImportRegion(o);
    ASSERT_TRUE(imported) << imported.Error().toStdString();
    // The island's road reaches nobody: it counts with the municipalities without roads.
    EXPECT_EQ(imported.Value().Unreachable, 1);
    EXPECT_TRUE(imported.Value().Warnings.join('\n').contains(QStringLiteral("01004 丁島"))) << imported.Value().Warnings.join('\n').toStdString();
    TStatusPanels status;
    const auto region = LoadRegion(o.Out, status);
    ASSERT_EQ(region->Municipalities, 4);
    // Measured along the lines by hand: A (300,1500) - B (4300,2000) over the top, 800 + 1700 + 1500 + 800 + 300 m
    // (from the centres' vertices it would be 1500 + 2508 m); C (1500,5500) by way of (2000,2300) and (2000,4500).
    const double fromA = 800 + 1700, toC = 2200 + std::hypot(500.0, 1000.0);
    struct TPair {
        int A, B;
        double Km;
    };
    for (const TPair& p : {TPair{1, 2, 5.1}, TPair{1, 3, (fromA + toC) / 1000}, TPair{2, 3, (300 + 800 + 1500 + toC) / 1000}}) {
        EXPECT_NEAR(region->Kukankyori[p.A][p.B], p.Km, 0.051) << p.A << "-" << p.B;
        EXPECT_EQ(region->Kukankyori[p.A][p.B], region->Kukankyori[p.B][p.A]);
    }
    for (int m = 1; m <= 3; ++m) EXPECT_EQ(region->Kukankyori[4][m], NoRoadDistance) << m;
}

TEST_F(SurfacePoints, RoadFiltersThatLeaveNoRoadAreRefused)
{
    // GeoPackage accepts any filter and fails only when read: made by GDAL's own converter.
    const QString gpkg = dir.filePath("roads.gpkg");
    ASSERT_EQ(RunProcess("ogr2ogr", {"-f", "GPKG", gpkg, QString::fromStdString(o.Roads.string())}).Exit, 0);
    struct TCase {
        const char* Filter;
        const char* Says;
    };
    for (const TCase& c : {TCase{"highway ==== 1", "is not a valid attribute filter"}, TCase{"highway = 'motorway'", "keeps no road line"}}) {
        const auto run = RunProcess(TEMBROOK_BATCH, {"import", "--out", QString::fromStdString(o.Out.string()), "--municipalities",
                                                     QString::fromStdString(o.Municipalities.string()), "--roads", gpkg, "--forests",
                                                     QString::fromStdString(o.Forests.string()), "--businesses",
                                                     QString::fromStdString(o.Businesses.string()), "--road-filter", c.Filter});
        EXPECT_EQ(run.Exit, 2) << c.Filter << "\n" << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains("roads.gpkg") && run.Err.contains(c.Says)) << run.Err.toStdString();
        EXPECT_FALSE(std::filesystem::exists(o.Out));
    }
    const auto empty = RunProcess(TEMBROOK_BATCH, {"import", "--out", QString::fromStdString(o.Out.string()), "--municipalities",
                                                   QString::fromStdString(o.Municipalities.string()), "--roads", gpkg, "--forests",
                                                   QString::fromStdString(o.Forests.string()), "--businesses",
                                                   QString::fromStdString(o.Businesses.string()), "--road-filter", " "});
    EXPECT_EQ(empty.Exit, 2) << empty.Err.toStdString();
    EXPECT_TRUE(empty.Err.contains("--road-filter")) << empty.Err.toStdString();
    // An OpenStreetMap file's ways: none is a motorway.
    o.Roads = testing::SmallRegionData / "roads.osm";
    o.RoadFilter = QStringLiteral("highway = 'motorway'");
    const auto osm = ImportRegion(o);
    ASSERT_FALSE(osm);
    EXPECT_TRUE(osm.Error().contains("roads.osm") && osm.Error().contains("keeps no road line")) << osm.Error().toStdString();
}

// ---- The fast routing against plain Dijkstra ----

struct TRandomNetwork {
    const char* Name;
    unsigned Seed;
    int Junctions;
    int Targets;
};

std::ostream& operator<<(std::ostream& out, const TRandomNetwork& c) { return out << c.Name; }

// Junctions joined to their neighbours by winding chains of shape points, with
// what real roads have besides: dead ends, loops, two chains between the same
// junctions, a ring with no junction, a second component and lone vertices.
TRoadNetwork RandomNetwork(const TRandomNetwork& c, std::mt19937& random)
{
    std::uniform_real_distribution<double> metres(0, 20000), jitter(-300, 300);
    TRoadNetwork network;
    auto vertex = [&](QPointF p) {
        network.Vertices.push_back(p);
        return static_cast<int>(network.Vertices.size()) - 1;
    };
    auto edge = [&](int a, int b) {
        network.Edges.emplace_back(a, b);
        network.Km.push_back(std::hypot(network.Vertices[a].x() - network.Vertices[b].x(), network.Vertices[a].y() - network.Vertices[b].y()) / 1000);
    };
    // A chain of 0..4 shape points from a to b (b < 0: a new dead end).
    auto chain = [&](int a, int b) {
        const int shapes = std::uniform_int_distribution<int>(0, 4)(random);
        const QPointF from = network.Vertices[a], to = b >= 0 ? network.Vertices[b] : from + QPointF(jitter(random) * 5, jitter(random) * 5);
        int previous = a;
        for (int k = 1; k <= shapes; ++k) {
            const double t = static_cast<double>(k) / (shapes + 1);
            const int v = vertex(from + (to - from) * t + QPointF(jitter(random), jitter(random)));
            edge(previous, v);
            previous = v;
        }
        edge(previous, b >= 0 ? b : vertex(to));
    };
    std::vector<int> junctions;
    for (int j = 0; j < c.Junctions; ++j) junctions.push_back(vertex({metres(random), metres(random)}));
    std::uniform_int_distribution<int> pick(0, c.Junctions - 1);
    for (int j = 0; j < c.Junctions; ++j) {
        for (int k = 0; k < 2; ++k) chain(junctions[j], junctions[pick(random)]); // loops included when it picks itself
        if (j % 3 == 0) chain(junctions[j], -1);
        if (j % 7 == 0) {
            const int other = junctions[pick(random)];
            chain(junctions[j], other);
            chain(junctions[j], other);
        }
    }
    // A ring of shape points alone, a far pair of junctions, two lone vertices.
    const int ring = vertex({-5000, -5000});
    int previous = ring;
    for (int k = 1; k < 6; ++k) {
        const int v = vertex({-5000 + 1000 * std::cos(k), -5000 + 1000 * std::sin(k)});
        edge(previous, v);
        previous = v;
    }
    edge(previous, ring);
    const int far = vertex({60000, 60000});
    chain(far, vertex({61000, 60500}));
    vertex({-9000, 9000});
    vertex({-9100, 9000});
    return network;
}

// Every target's tree over the whole network, no reduction, no early stop.
std::vector<std::vector<double>> PlainDistances(const TRoadNetwork& network, const std::vector<int>& vertexOf)
{
    using TGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                         boost::property<boost::edge_weight_t, double>>;
    const TGraph graph(network.Edges.begin(), network.Edges.end(), network.Km.begin(), network.Vertices.size());
    std::vector<std::vector<double>> km(vertexOf.size(), std::vector<double>(vertexOf.size(), -1));
    std::vector<double> distance(network.Vertices.size());
    for (std::size_t a = 0; a < vertexOf.size(); ++a) {
        if (vertexOf[a] < 0) continue;
        boost::dijkstra_shortest_paths(graph, static_cast<std::size_t>(vertexOf[a]), boost::distance_map(distance.data()));
        for (std::size_t b = 0; b < vertexOf.size(); ++b)
            if (vertexOf[b] >= 0 && distance[static_cast<std::size_t>(vertexOf[b])] < std::numeric_limits<double>::max())
                km[a][b] = distance[static_cast<std::size_t>(vertexOf[b])];
    }
    return km;
}

class FastRouting : public ::testing::TestWithParam<TRandomNetwork> {};

TEST_P(FastRouting, GivesThePlainTable)
{
    std::mt19937 random(GetParam().Seed);
    const TRoadNetwork network = RandomNetwork(GetParam(), random);
    // Targets anywhere: junctions, shape points, dead-end tips, the ring, the far
    // part, lone vertices; a municipality without a road; two on one vertex.
    std::uniform_int_distribution<int> any(0, static_cast<int>(network.Vertices.size()) - 1);
    std::vector<int> vertexOf;
    for (int t = 0; t < GetParam().Targets; ++t) vertexOf.push_back(any(random));
    vertexOf.push_back(-1);
    vertexOf.push_back(vertexOf.front());
    for (int tail = 1; tail <= 12; ++tail) vertexOf.push_back(static_cast<int>(network.Vertices.size()) - tail);

    std::vector<double> shares;
    const auto fast = RoadDistances(network, vertexOf, [&](double share) { shares.push_back(share); });
    const auto plain = PlainDistances(network, vertexOf);
    int joined = 0;
    for (std::size_t a = 0; a < vertexOf.size(); ++a)
        for (std::size_t b = 0; b < vertexOf.size(); ++b) {
            ASSERT_EQ(fast[a][b] < 0, plain[a][b] < 0) << a << "-" << b;
            EXPECT_NEAR(fast[a][b], plain[a][b], 1e-9) << a << "-" << b;
            joined += a != b && plain[a][b] > 0;
        }
    EXPECT_GT(joined, static_cast<int>(vertexOf.size())); // the case joins many pairs, not only the lone ones
    ASSERT_FALSE(shares.empty());
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_DOUBLE_EQ(shares.back(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Networks, FastRouting,
                         ::testing::Values(TRandomNetwork{"TwoJunctions", 1, 2, 3}, TRandomNetwork{"Small", 7, 30, 20},
                                           TRandomNetwork{"Town", 11, 400, 60}, TRandomNetwork{"ManyTargets", 23, 1500, 179}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(CutOffMunicipalities, AreThoseThatReachNoOtherWithRoads)
{
    // 0 and 1 are joined; 2 has roads that reach nobody; 3 has none.
    const std::vector<std::vector<double>> km = {{0, 4, -1, -1}, {4, 0, -1, -1}, {-1, -1, 0, -1}, {-1, -1, -1, -1}};
    EXPECT_EQ(CutOffMunicipalities(km, {10, 11, 12, -1}), std::vector<int>{2});
    // A lone municipality with roads has nobody to reach: nothing to report.
    EXPECT_TRUE(CutOffMunicipalities({{0, -1}, {-1, -1}}, {5, -1}).empty());
}

} // namespace
} // namespace tembrook
