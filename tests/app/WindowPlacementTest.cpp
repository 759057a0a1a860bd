/*
 * Checks the geometry that brings a window back onto a screen. UsableOuterRect turns saved bounds
 * into a rectangle or rejects them, ScreenFor picks the screen that holds the larger part of a
 * window, PlaceInside moves and shrinks a rectangle into an area, and the Remember functions keep
 * rectangles and frame margins in QSettings. Screens are passed in as plain rectangles, so the
 * cases do not depend on the real display.
 */
#include "app/WindowPlacement.h"

#include <QSettings>
#include <QTemporaryDir>
#include <climits>
#include <gtest/gtest.h>

namespace tembrook {
namespace {

const QRect Laptop(0, 0, 1366, 768);
const QRect Panelled(0, 27, 1366, 741); // a panel along the top
const QRect Netbook(0, 0, 1024, 600);
const QRect Portrait(0, 0, 768, 1366);
const QRect LeftOfPrimary(-1280, 0, 1280, 1024);
// QRect takes x first, while TWindowBounds takes the top first: there the same corner is written
// 104, 620.
const QRect Designed(620, 104, 1032, 817);

TEST(PlaceInsideTest, KeepsWhatFitsMovesInWhatDoesNotShrinksOnlyWhatIsLarger)
{
    // The designed window on the laptop: 1032 fits in 1366, so x drops from 620 to 1366 - 1032 =
    // 334; 817 exceeds 768, so the height is cut to 768 and y becomes 0.
    const struct {
        const char* name;
        QRect outer, area, placed;
    } cases[] = {
        {"fits where it is", QRect(100, 50, 400, 300), Laptop, QRect(100, 50, 400, 300)},
        {"designed on a laptop: moved in", Designed, Laptop, QRect(334, 0, 1032, 768)},
        {"below a top panel", QRect(10, 0, 400, 300), Panelled, QRect(10, 27, 400, 300)},
        {"netbook: both sides shrunk", Designed, Netbook, Netbook},
        {"portrait: narrower only", Designed, Portrait, QRect(0, 104, 768, 817)},
        {"screen left of the primary", QRect(-2000, -50, 500, 400), LeftOfPrimary, QRect(-1280, 0, 500, 400)},
        {"off the right and bottom", QRect(1300, 700, 300, 200), Laptop, QRect(1066, 568, 300, 200)},
        {"exactly the area", Laptop, Laptop, Laptop},
    };
    for (const auto& c : cases) {
        const QRect placed = PlaceInside(c.outer, c.area);
        EXPECT_EQ(placed, c.placed) << c.name;
        EXPECT_TRUE(c.area.contains(placed)) << c.name;
    }
}

TEST(UsableOuterRectTest, BoundsNoScreenCanShowAreIgnored)
{
    const QList<QRect> two{Laptop, LeftOfPrimary};
    // Touching an edge is not enough: left 1366 is the first column beyond the laptop, whose last
    // is 1365. In the rows near INT_MAX, adding corner and size as int would overflow, as in
    // INT_MAX - 10 + 1000.
    const struct {
        const char* name;
        TWindowBounds bounds;
        bool usable;
    } cases[] = {
        {"designed", TWindowBounds{}, true},
        {"partly off the right edge", TWindowBounds{100, 1300, 1032, 600}, true},
        {"on the second screen", TWindowBounds{10, -1200, 800, 600}, true},
        {"below the second screen", TWindowBounds{1100, -1200, 800, 600}, false},
        {"wholly off to the right", TWindowBounds{0, 1366, 100, 100}, false},
        {"zero width", TWindowBounds{0, 0, 0, 100}, false},
        {"negative height", TWindowBounds{0, 0, 100, -5}, false},
        {"20000 square", TWindowBounds{0, 0, 20000, 20000}, false},
        {"largest integers", TWindowBounds{0, 0, INT_MAX, INT_MAX}, false},
        {"largest corner", TWindowBounds{INT_MAX, INT_MAX, 100, 100}, false},
        {"smallest corner", TWindowBounds{INT_MIN, INT_MIN, 100, 100}, false},
        {"corner near the limit, size within", TWindowBounds{INT_MAX - 10, 0, 1000, 700}, false},
    };
    for (const auto& c : cases) {
        const auto rect = UsableOuterRect(c.bounds, two);
        EXPECT_EQ(rect.has_value(), c.usable) << c.name;
        if (rect) EXPECT_EQ(ToBounds(*rect), c.bounds) << c.name;
    }
    // With no screens at all, even the designed bounds are unusable.
    EXPECT_FALSE(UsableOuterRect(TWindowBounds{}, {}).has_value());
}

TEST(ScreenForTest, TheScreenHoldingMostOfTheWindow)
{
    const QList<QRect> two{Laptop, LeftOfPrimary};
    // This window covers x -300 to 99: 300 columns lie on the left screen and 100 on the laptop.
    EXPECT_EQ(ScreenFor(QRect(-300, 0, 400, 300), two), LeftOfPrimary);
    EXPECT_EQ(ScreenFor(QRect(-100, 0, 400, 300), two), Laptop);
    EXPECT_EQ(ScreenFor(QRect(5000, 5000, 10, 10), two), Laptop); // none: the first
}

TEST(WindowMemoryTest, RectanglesAndFrameRoundTripAndDamageIsIgnored)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("t.conf")), QSettings::IniFormat);
    EXPECT_FALSE(RememberedRect(settings, QStringLiteral("TKoteiForm")));
    EXPECT_FALSE(RememberedFrame(settings));
    RememberRect(settings, QStringLiteral("TKoteiForm"), QRect(-5, 7, 760, 320));
    RememberFrame(settings, QMargins(1, 24, 2, 3));
    settings.sync();
    QSettings again(dir.filePath(QStringLiteral("t.conf")), QSettings::IniFormat);
    EXPECT_EQ(RememberedRect(again, QStringLiteral("TKoteiForm")), QRect(-5, 7, 760, 320));
    EXPECT_EQ(RememberedFrame(again), QMargins(1, 24, 2, 3));

    // The same keys now hold a word in place of a rectangle and a list of three where the frame
    // has four margins, so both reads must come back empty.
    again.setValue(QStringLiteral("Windows/TKoteiForm"), QStringLiteral("wide"));
    again.setValue(QStringLiteral("Windows/Frame"), QVariantList{1, 2, 3});
    EXPECT_FALSE(RememberedRect(again, QStringLiteral("TKoteiForm")));
    EXPECT_FALSE(RememberedFrame(again));
}

} // namespace
} // namespace tembrook
