// The coverage tracer on small drawn rasters: parts and holes by the one
// connectivity rule, winding, shared borders and simplification that keeps
// every area.
#include "map/CoverageTrace.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace tembrook {
namespace {

// Rows as drawn, top first; '.' is outside (0), a letter a label (A = 1, ...).
struct TGrid {
    std::vector<std::int32_t> Labels;
    int Width = 0, Height = 0;
};

TGrid Grid(const std::vector<std::string>& rows)
{
    TGrid g;
    g.Height = static_cast<int>(rows.size());
    g.Width = static_cast<int>(rows.front().size());
    for (int y = 0; y < g.Height; ++y)
        for (char c : rows[static_cast<std::size_t>(g.Height - 1 - y)]) g.Labels.push_back(c == '.' ? 0 : c - 'A' + 1);
    return g;
}

double SignedArea(const TRing& ring)
{
    double twice = 0;
    for (std::size_t i = 1; i < ring.size(); ++i) twice += ring[i - 1].x() * ring[i].y() - ring[i].x() * ring[i - 1].y();
    return twice / 2;
}

double Area(const std::vector<TPolygon>& polygons)
{
    double sum = 0;
    for (const TPolygon& p : polygons) {
        sum += SignedArea(p.Outer);
        for (const TRing& hole : p.Holes) sum += SignedArea(hole);
    }
    return sum;
}

std::map<int, int> PixelCounts(const TGrid& g)
{
    std::map<int, int> n;
    for (std::int32_t l : g.Labels)
        if (l != 0) ++n[l];
    return n;
}

struct TShapeCase {
    const char* Name;
    std::vector<std::string> Rows;
    std::map<int, std::vector<int>> HolesPerPart;  // label -> hole count of each part
};

class CoverageShapes : public ::testing::TestWithParam<TShapeCase> {};

TEST_P(CoverageShapes, PartsHolesWindingAndAreaFollowThePixels)
{
    const TGrid g = Grid(GetParam().Rows);
    const TCoverage coverage(g.Labels, g.Width, g.Height);
    const auto polygons = coverage.Polygons([](int l) { return l; });
    const auto pixels = PixelCounts(g);
    ASSERT_EQ(polygons.size(), pixels.size());
    for (const auto& [label, parts] : polygons) {
        std::vector<int> holes;
        for (const TPolygon& p : parts) {
            holes.push_back(static_cast<int>(p.Holes.size()));
            EXPECT_GT(SignedArea(p.Outer), 0) << "outer rings run counter-clockwise";
            EXPECT_EQ(p.Outer.front(), p.Outer.back());
            for (const TRing& hole : p.Holes) EXPECT_LT(SignedArea(hole), 0) << "holes run clockwise";
        }
        std::sort(holes.begin(), holes.end());
        EXPECT_EQ(holes, GetParam().HolesPerPart.at(label)) << "label " << label;
        EXPECT_DOUBLE_EQ(Area(parts), pixels.at(label)) << "label " << label;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rasters, CoverageShapes,
    ::testing::Values(
        TShapeCase{"Square", {"AA", "AA"}, {{1, {0}}}},
        // Pixels meeting at a corner only are separate parts, for both labels.
        TShapeCase{"Saddle", {"AB", "BA"}, {{1, {0, 0}}, {2, {0, 0}}}},
        TShapeCase{"Lake", {"AAA", "A.A", "AAA"}, {{1, {1}}}},
        TShapeCase{"IslandInLake", {"AAAAA", "A...A", "A.B.A", "A...A", "AAAAA"}, {{1, {1}}, {2, {0}}}},
        // A ring of pixels closed only at a corner: the enclosed pixels are a
        // hole that touches the outline at that corner.
        TShapeCase{"ClosedAtACorner", {".AAA", "A..A", "AAAA"}, {{1, {1}}}},
        TShapeCase{"ThreeNeighbours", {"AAB", "ACB", "CCB"}, {{1, {0}}, {2, {0}}, {3, {0}}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A staircase border between two labels, simplified: both sides take the same
// vertices, so their areas still add up to the raster's.
TEST(Coverage, NeighboursShareTheSimplifiedBorder)
{
    std::vector<std::string> rows;
    for (int y = 0; y < 24; ++y) {
        std::string row;
        for (int x = 0; x < 24; ++x) row += x < 12 + 6 * std::sin(y / 3.0) ? 'A' : 'B';
        rows.push_back(row);
    }
    const TGrid g = Grid(rows);
    TCoverage coverage(g.Labels, g.Width, g.Height);
    const auto exact = coverage.Polygons([](int l) { return l; });
    coverage.Simplify(1.0);
    const auto simple = coverage.Polygons([](int l) { return l; });
    EXPECT_LT(simple.at(1)[0].Outer.size(), exact.at(1)[0].Outer.size());
    EXPECT_DOUBLE_EQ(Area(simple.at(1)) + Area(simple.at(2)), 24 * 24);
    // Every vertex of A inside the raster is one of B's too.
    std::vector<QPointF> inner;
    for (const QPointF& p : simple.at(1)[0].Outer)
        if (p.x() > -0.5 && p.x() < 23.5 && p.y() > -0.5 && p.y() < 23.5) inner.push_back(p);
    ASSERT_FALSE(inner.empty());
    for (const QPointF& p : inner) {
        bool shared = false;
        for (const TPolygon& part : simple.at(2))
            shared |= std::find(part.Outer.begin(), part.Outer.end(), p) != part.Outer.end();
        EXPECT_TRUE(shared) << p.x() << "," << p.y();
    }
}

// A strip one pixel wide between two neighbours: simplifying either border
// onto the other would close it, so the strip keeps its exact outline.
TEST(Coverage, SimplifyingNeverCollapsesAThinArea)
{
    const TGrid g = Grid({"BBBBBBBBB", "BAAAAAAAB", "CCCCCCCCC"});
    TCoverage coverage(g.Labels, g.Width, g.Height);
    coverage.Simplify(5.0);
    const auto polygons = coverage.Polygons([](int l) { return l; });
    EXPECT_DOUBLE_EQ(Area(polygons.at(1)), 7);
    EXPECT_DOUBLE_EQ(Area(polygons.at(1)) + Area(polygons.at(2)) + Area(polygons.at(3)), 27);
}

// Grouping labels (municipalities into subprefectures) drops the borders inside a group.
TEST(Coverage, GroupsMergeTheirLabels)
{
    const TGrid g = Grid({"AABB", "AABB", "CCDD"});
    const TCoverage coverage(g.Labels, g.Width, g.Height);
    const auto groups = coverage.Polygons([](int l) { return l == 0 ? 0 : (l <= 2 ? 1 : 2); });
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups.at(1).size(), 1u);
    for (const QPointF& p : groups.at(1)[0].Outer)  // one rectangle: the A|B border is gone
        EXPECT_TRUE(p.x() == -0.5 || p.x() == 3.5 || p.y() == 0.5 || p.y() == 2.5) << p.x() << "," << p.y();
    EXPECT_DOUBLE_EQ(Area(groups.at(2)), 4);
}

TEST(Coverage, SmallPartsJoinTheirNeighbourButALabelKeepsItsLargestPart)
{
    TGrid g = Grid({"AAAAA..",
                    "AA..A..",
                    "AAAAA.A",
                    "B......"});
    AbsorbSmallParts(g.Labels, g.Width, g.Height, 3);
    EXPECT_EQ(g.Labels, Grid({"AAAAA..",
                              "AAAAA..",
                              "AAAAA..",
                              "B......"}).Labels);
}

} // namespace
} // namespace tembrook
