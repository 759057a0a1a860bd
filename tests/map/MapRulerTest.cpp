// The ruler: straight-line distance and bearing from the region's pixel size,
// and the road distance when both ends are municipalities.
#include "MapFixture.h"
#include "map/MapRuler.h"

namespace tembrook::test {
namespace {

class MapRulerTest : public TMapRegionFixture {};

// (420, 820) lies in municipality 1, (420, 1020) in 6, (100, 100) outside every municipality.
TEST_F(MapRulerTest, MeasuresAKnownPair)
{
    region->Kukankyori[1][6] = region->Kukankyori[6][1] = 71.5;
    const TRulerMeasure north = MeasureBetween(*region, {420, 820}, {420, 1020});
    EXPECT_NEAR(north.Km, 200 * 0.31794444444444444443, 1e-9);
    EXPECT_NEAR(north.BearingDeg, 0, 1e-9);
    EXPECT_EQ(north.From, 1);
    EXPECT_EQ(north.To, 6);
    ASSERT_TRUE(north.RoadKm);
    EXPECT_DOUBLE_EQ(*north.RoadKm, 71.5);
    EXPECT_EQ(north.Text(*region), QStringLiteral("直線 63.6 km  方位 0°  道路 71.5 km (町1 → 町6)"));

    const struct {
        QPointF to;
        double bearing;
    } bearings[] = {{{720, 820}, 90}, {{420, 520}, 180}, {{120, 820}, 270}, {{720, 1120}, 45}, {{120, 520}, 225}};
    for (const auto& b : bearings)
        EXPECT_NEAR(MeasureBetween(*region, {420, 820}, b.to).BearingDeg, b.bearing, 1e-9) << b.to.x() << "," << b.to.y();
}

TEST_F(MapRulerTest, RoadOnlyBetweenMunicipalitiesThatHaveOne)
{
    const TRulerMeasure outside = MeasureBetween(*region, {420, 820}, {100, 100});
    EXPECT_EQ(outside.To, 0);
    EXPECT_FALSE(outside.RoadKm);
    EXPECT_FALSE(outside.Text(*region).contains(QStringLiteral("道路")));
    region->Kukankyori[1][6] = region->Kukankyori[6][1] = NoRoadDistance;
    const TRulerMeasure noRoad = MeasureBetween(*region, {420, 820}, {420, 1020});
    EXPECT_FALSE(noRoad.RoadKm);
    EXPECT_TRUE(noRoad.Text(*region).endsWith(QStringLiteral("道路 道路なし (町1 → 町6)"))) << noRoad.Text(*region).toStdString();
    const TRulerMeasure within = MeasureBetween(*region, {420, 820}, {425, 825});
    ASSERT_TRUE(within.RoadKm);
    EXPECT_EQ(*within.RoadKm, 0);
}

// A region that declares its grid measures with its own pixel size (metres in its system).
TEST_F(MapRulerTest, DeclaredRegionUsesItsPixelSize)
{
    region->Grid = TRegionGrid{QString(), {500000, 250, 0, 4000000, 0, -250}};
    EXPECT_NEAR(MeasureBetween(*region, {0, 0}, {300, 400}).Km, 125, 1e-9);
}

TEST_F(MapRulerTest, ClicksSetTheEndsAndAThirdStartsAgain)
{
    TMapRuler ruler(*region);
    EXPECT_FALSE(ruler.Measure());
    ruler.Click({420, 820});
    EXPECT_FALSE(ruler.Measure()) << "no end before the pointer moves";
    ruler.Move({420, 920});
    ASSERT_TRUE(ruler.Measure());
    EXPECT_FALSE(ruler.Done());
    EXPECT_NEAR(ruler.Measure()->Km, 100 * 0.31794444444444444443, 1e-9);
    ruler.Click({420, 1020});
    EXPECT_TRUE(ruler.Done());
    ruler.Move({0, 0}); // the pointer no longer moves a finished measure
    EXPECT_EQ(ruler.Measure()->To, 6);
    ruler.Click({100, 100});
    EXPECT_FALSE(ruler.Done());
    EXPECT_EQ(*ruler.Start(), QPointF(100, 100));
    ruler.Clear();
    EXPECT_FALSE(ruler.Start());
}

} // namespace
} // namespace tembrook::test
