/*
 * Paints reach maps, base maps and the reach circle from the fixture's small region and reads
 * single pixels back to see which colour won. The painting functions draw into the shared mapImg
 * and may also read or write picture files in the region's folder, so the cache tests change file
 * times and contents between two paintings. The recorders for status panel 1 and the busy hook
 * show whether a painting did the slow work or took the cached picture. The table tests at the
 * start need no picture and check the class, colour and radius rules alone.
 */
#include "MapFixture.h"
#include "map/BaseMap.h"
#include "map/MapRaster.h"
#include "map/MapScene.h"
#include "map/MapSetup.h"
#include "map/ReachMap.h"
#include "platform/Message.h"
#include "platform/UiHooks.h"

#include <QImage>
#include <QStringList>
#include <chrono>

namespace tembrook::test {
namespace {

using namespace std::chrono_literals;

// Takes raster coordinates and converts them to pixels of the picture. The mask drops the alpha
// byte, so an opaque white pixel 0xFFFFFFFF compares equal to 0xFFFFFF.
QRgb Rgb(const TXYImage& image, double x, double y)
{
    return image.Picture().pixel(MapPixelX(x), MapPixelY(y)) & 0xFFFFFF;
}
// A point of a block well inside it, away from its centre.
QRgb BlockRgb(const TXYImage& image, int no)
{
    for (const TBlock& b : Blocks)
        if (b.No == no) return Rgb(image, b.Column + 8, b.Row + 8);
    // An unknown number gives black, which no test here expects from a block, so a wrong number
    // fails the comparison.
    return 0;
}

class ReachMapTest : public TMapRegionFixture {
protected:
    void SetUp() override
    {
        TMapRegionFixture::SetUp();
        // Texts are kept in order of arrival, empty ones too, because the clearing of the progress
        // text is checked as well.
        QObject::connect(&status, &TStatusPanels::Changed, [this](int panel, const QString& text) {
            if (panel == 1) panel1.append(text);
        });
        SetUiHooks({[this](bool busy) { cursor.append(busy ? "busy" : "normal"); }});
    }
    // The hook from SetUp captures this, so it is replaced before the fixture is destroyed; a
    // later painting would otherwise call into a dead object.
    void TearDown() override { SetUiHooks({}); }

    // Whether a cache is valid depends on which file is newer. Setting the times outright avoids
    // waiting for the clock; a negative offset makes the file older than now.
    void SetTime(const char* name, std::chrono::seconds fromNow)
    {
        std::filesystem::last_write_time(Path(name), std::filesystem::file_time_type::clock::now() + fromNow);
    }

    QStringList panel1;
    QStringList cursor;
};

TEST(ReachClassTest, ThresholdsAreUpperBoundsExclusive)
{
    auto region = std::make_unique<TRegion>();
    // The limits 50, 100 and 150 belong to the upper class: 49.9 km is still class 1, 50.0 km is
    // already class 2. A pair without a road ends in class 4 together with everything from 150 km.
    const struct {
        double km;
        int reachClass;
    } cases[] = {{0.0, 1}, {49.9, 1}, {50.0, 2}, {99.9, 2}, {100.0, 3}, {149.9, 3}, {150.0, 4}, {NoRoadDistance, 4}};
    for (const auto& c : cases) {
        region->Kukankyori[1][2] = c.km;
        EXPECT_EQ(ReachClass(*region, 1, 2), c.reachClass) << c.km << " km";
    }
    region->Kukankyori[3][3] = 500; // the selected one is class 0 whatever the table says
    EXPECT_EQ(ReachClass(*region, 3, 3), 0);
}

TEST(FeatureColorTest, FeaturesOutsideAndAcrossMunicipalities)
{
    // With number 0 the first non-zero channel in the order red, green, blue decides, whatever its
    // strength: red 1 beats blue 255. With a municipality number a pixel is a feature only if
    // exactly one channel is non-zero, so {7, 0, 230, 250} with two and {7, 0, 0, 0} with none
    // both stay white.
    const struct {
        const char* Case;
        TTrueColorBitmap Pixel; // number, blue, green, red
        TJwColor Colour;
    } cases[] = {
        {"sea", {0, 0, 0, 0}, WHITE_},
        {"coast outside", {0, 200, 0, 0}, BLUE_},
        {"first non-zero of red, green, blue", {0, 255, 0, 1}, RED_},
        {"road across land", {7, 0, 0, 210}, RED_},
        {"river across land", {7, 255, 0, 0}, BLUE_},
        {"border across land", {7, 0, 150, 0}, GREEN_},
        {"land", {7, 190, 230, 250}, WHITE_},
        {"lake", {7, 225, 170, 120}, WHITE_},
        {"land of two colours", {7, 0, 230, 250}, WHITE_},
        {"uncoloured municipality pixel", {7, 0, 0, 0}, WHITE_},
    };
    for (const auto& c : cases) EXPECT_EQ(FeatureColor(c.Pixel), c.Colour) << c.Case;
}

TEST(ReachCircleTest, RadiusOfEachChoiceInWorldUnits)
{
    // The radius grows linearly at 3.1452 world units per km, so 100 km gives twice and 150 km
    // three times the 157.26 of 50 km.
    EXPECT_NEAR(ReachRadius(50), 157.26, 0.005);
    EXPECT_NEAR(ReachRadius(100), 314.52, 0.005);
    EXPECT_NEAR(ReachRadius(150), 471.78, 0.005);
}

TEST_F(ReachMapTest, PaintsDistanceClassesWithFeaturesOnTop)
{
    ASSERT_TRUE(DrawReachMap(*region, 1, mapImg, tempImg, status));
    EXPECT_EQ(BlockRgb(mapImg, 1), 0x77FF77u);
    EXPECT_EQ(BlockRgb(mapImg, 6), 0xCDCDFFu);  // 10 km
    EXPECT_EQ(BlockRgb(mapImg, 2), 0xB3B3FFu);  // exactly 50 km
    EXPECT_EQ(BlockRgb(mapImg, 3), 0x9999FFu);  // 149.9 km
    EXPECT_EQ(BlockRgb(mapImg, 4), 0xFFFFFFu);  // exactly 150 km
    EXPECT_EQ(BlockRgb(mapImg, 5), 0xFFFFFFu);  // no road
    // Blue here shows that the classes did not cover the feature line.
    EXPECT_EQ(Rgb(mapImg, 500, FeatureRow), 0x0000FFu);
}

TEST_F(ReachMapTest, FirstPaintingStoresTheCacheAndShowsProgressThenTheCacheIsReused)
{
    // The Maps folder does not exist yet: it is created.
    ASSERT_TRUE(DrawReachMap(*region, 1, mapImg, tempImg, status));
    const auto cache = Path("Maps") / "CMap001.bmp";
    ASSERT_TRUE(std::filesystem::exists(cache));
    EXPECT_EQ(cache, ReachCacheFile(*region, 1));
    // Exactly two texts arrive: the progress message before the work and an empty one that clears
    // it afterwards.
    EXPECT_EQ(panel1, QStringList({QStringLiteral(" 町1の領域マップ作成中....."), QString()}));
    EXPECT_TRUE(cursor.isEmpty()) << "the window decides about cursors";

    // Replace the cached picture by a recognisable one: a valid cache is copied as it is.
    QImage red(768, 768, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    ASSERT_TRUE(red.save(QString::fromStdString(cache.string()), "BMP"));
    // The name file must be older than the picture just saved, or the cache would count as
    // outdated and be painted again.
    SetTime("ShichosonName.csv", -1h);
    panel1.clear();
    cursor.clear();
    ASSERT_TRUE(DrawReachMap(*region, 1, mapImg, tempImg, status));
    EXPECT_TRUE(panel1.isEmpty());
    EXPECT_TRUE(cursor.isEmpty());
    // Municipality 4 is white on a painted map, so red can only come from the cached file.
    EXPECT_EQ(BlockRgb(mapImg, 4), 0xFF0000u);
}

TEST_F(ReachMapTest, NewerNameFileInvalidatesTheCache)
{
    ASSERT_TRUE(DrawReachMap(*region, 1, mapImg, tempImg, status));
    QImage red(768, 768, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    ASSERT_TRUE(red.save(QString::fromStdString(ReachCacheFile(*region, 1).string()), "BMP"));
    // Both times lie in the past; what counts is that the name file, ten seconds old, is newer
    // than the cache, one hour old.
    SetTime("Maps/CMap001.bmp", -1h);
    SetTime("ShichosonName.csv", -10s);
    EXPECT_FALSE(IsReachCacheValid(*region, 1));

    panel1.clear();
    ASSERT_TRUE(DrawReachMap(*region, 1, mapImg, tempImg, status));
    // The progress text and its clearing show that the map was really painted.
    EXPECT_EQ(panel1.size(), 2);
    EXPECT_EQ(BlockRgb(mapImg, 4), 0xFFFFFFu);
    EXPECT_TRUE(IsReachCacheValid(*region, 1)) << "the cache is written again";
    QImage stored(QString::fromStdString(ReachCacheFile(*region, 1).string()));
    // The file on disk must have lost its red too, not just the picture in memory.
    EXPECT_EQ(stored.pixel(MapPixelX(1008), MapPixelY(808)) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(ReachMapTest, CacheIsUsedWhenTheNameFileCannotBeOpened)
{
    ASSERT_TRUE(DrawReachMap(*region, 1, mapImg, tempImg, status));
    std::filesystem::remove(Path("ShichosonName.csv"));
    // Without a name file there is no time to compare with, so an existing cache is accepted.
    EXPECT_TRUE(IsReachCacheValid(*region, 1));
    EXPECT_FALSE(IsReachCacheValid(*region, 2)) << "a missing cache is never used";
}

TEST_F(ReachMapTest, UnwritableCacheIsReportedAndProgressIsStillCleared)
{
    // A plain file named Maps keeps the folder from being created, so saving fails without
    // depending on access rights.
    WriteFile(Path("Maps"), "a file where the folder should be");
    TMessageRecorder messages;
    const auto drawn = DrawReachMap(*region, 1, mapImg, tempImg, status);
    EXPECT_FALSE(drawn);
    EXPECT_TRUE(drawn.Error().contains(QStringLiteral("CMap001.bmp"))) << drawn.Error().toStdString();
    EXPECT_TRUE(messages.Messages().isEmpty()) << "the caller decides how to tell";
    EXPECT_EQ(status.Text(1), QString());
    EXPECT_TRUE(cursor.isEmpty());
    EXPECT_EQ(BlockRgb(mapImg, 1), 0x77FF77u) << "the map is painted all the same";
}

TEST_F(ReachMapTest, BaseMapIsSavedOnceAndLeftAloneAfterwards)
{
    ASSERT_TRUE(DrawBaseMap(*region, mapImg, true));
    ASSERT_TRUE(std::filesystem::exists(Path(BlankMapFile)));
    EXPECT_EQ(BlockRgb(mapImg, 1), 0xFFFFFFu) << "municipalities stay white";
    const auto stamp = std::filesystem::last_write_time(Path(BlankMapFile));
    // The new size makes a second save visible: the stored file would then be 500 wide instead of
    // 768, even if the clock were too coarse to change the time stamp.
    mapImg.SetSize(500, 500);
    ASSERT_TRUE(DrawBaseMap(*region, mapImg, true));
    EXPECT_EQ(std::filesystem::last_write_time(Path(BlankMapFile)), stamp);
    EXPECT_EQ(QImage(QString::fromStdString(Path(BlankMapFile).string())).width(), 768);
}

TEST_F(ReachMapTest, UnwritableBaseMapIsReportedAndPaintingGoesOn)
{
    // The raster is already in memory, so only the saving is affected by the changed folder.
    region->Dir /= "no-such-folder"; // nothing can be written there
    TMessageRecorder messages;
    EXPECT_FALSE(DrawBaseMap(*region, mapImg, true));
    EXPECT_TRUE(messages.Messages().isEmpty());
    EXPECT_EQ(Rgb(mapImg, 500, FeatureRow), 0x0000FFu);
    // Every later painting tries again, but the failure is told once per folder.
    EXPECT_TRUE(DrawBaseMap(*region, mapImg, true));
    EXPECT_EQ(Rgb(mapImg, 500, FeatureRow), 0x0000FFu);
}

TEST_F(ReachMapTest, CircleFollowsTheChosenRadiusAndCanBeOff)
{
    static_cast<void>(CountCenters(*region)); // warns of the municipalities without pixels
    // Searches the 3 x 3 pixels around the point, since centre and radius are rounded to pixels
    // and the line may fall one beside the computed place.
    const auto redNear = [&](double x, double y) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if ((mapImg.Picture().pixel(MapPixelX(x) + dx, MapPixelY(y) + dy) & 0xFFFFFF) == 0xFF0000u) return true;
        return false;
    };
    const TShichoson& s = region->ShichosonData[1];
    const auto circle = [&](bool shown, int reachIndex) {
        TMapState state;
        state.Shichoson = 1;
        state.Circle = shown;
        state.ReachIndex = reachIndex;
        // The pass ends with the lambda, before redNear reads the picture.
        TDrawPass pass(mapImg, A4_, MapWindow);
        TMapScene(*region, state).PaintCircle(pass, ScreenMapStyle);
    };
    ASSERT_TRUE(DrawBaseMap(*region, mapImg, true));
    circle(true, 2);
    EXPECT_TRUE(redNear(s.CenterX + 471.78, s.CenterY));
    EXPECT_TRUE(redNear(s.CenterX, s.CenterY - 471.78));
    // Reach index 2 means 150 km, so nothing red may lie at the 100 km radius.
    EXPECT_FALSE(redNear(s.CenterX + 314.52, s.CenterY));

    // Painting the base map again wipes the first circle, which would otherwise still be found
    // below.
    ASSERT_TRUE(DrawBaseMap(*region, mapImg, true));
    circle(false, 2);
    EXPECT_FALSE(redNear(s.CenterX + 471.78, s.CenterY));
}

} // namespace
} // namespace tembrook::test
