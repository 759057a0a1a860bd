/*
 * Checks how window bounds are written to a settings file and read back, and where the square map
 * sits in a given area. WriteSettings puts out one line of four integers and reports success;
 * ReadSettings hands back the bounds, or nothing when the file cannot supply them. Each
 * SettingsTest case works in a temporary folder of its own.
 */
#include "app/MainLayout.h"
#include "app/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tembrook {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return std::filesystem::path(dir.path().toStdString()) / SettingsFile; }
    // Opening with WriteOnly truncates the file, so a second call replaces the earlier text.
    // ASSERT_TRUE needs a void function and leaves only this helper, not the test.
    void Write(const QByteArray& bytes)
    {
        QFile f(QString::fromStdString(File().string()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

TEST_F(SettingsTest, MissingFileKeepsTheDesignedBounds)
{
    EXPECT_FALSE(ReadSettings(File()).has_value());
}

TEST_F(SettingsTest, DesignedBoundsRoundTripAsOneCrLfLine)
{
    ASSERT_TRUE(WriteSettings(File(), TWindowBounds{}));
    QFile f(QString::fromStdString(File().string()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("104 620 1032 839\r\n")); // the designed window and its menu bar
    EXPECT_EQ(ReadSettings(File()), TWindowBounds{});

    const TWindowBounds moved{-20, 35, 1290, 900};
    ASSERT_TRUE(WriteSettings(File(), moved));
    EXPECT_EQ(ReadSettings(File()), moved);
}

TEST_F(SettingsTest, NumbersMaySpreadOverBlanksTabsAndLines)
{
    Write("  10\t20\n300\r\n400 trailing words");
    EXPECT_EQ(ReadSettings(File()), (TWindowBounds{10, 20, 300, 400}));
}

TEST_F(SettingsTest, FileWithoutFourIntegersIsIgnored)
{
    // The fourth text has four fields but one is a fraction; the last has four whole numbers, but
    // the first is too large for a 32-bit int.
    for (const QByteArray& text : {QByteArray(""), QByteArray("104 620 1032"), QByteArray("104 620 wide 817"),
                                   QByteArray("104.5 620 1032 817"), QByteArray("99999999999 1 2 3")}) {
        Write(text);
        EXPECT_FALSE(ReadSettings(File()).has_value()) << text.constData();
    }
}

TEST_F(SettingsTest, UnwritableFileIsReportedNotThrown)
{
    const auto blocked = std::filesystem::path(dir.path().toStdString()) / "missing-folder" / SettingsFile;
    EXPECT_FALSE(WriteSettings(blocked, TWindowBounds{}));
}

TEST(MainLayoutTest, MapFillsTheTighterSideCentred)
{
    // The side is the shorter dimension, at least 1, and half of the blank goes before the map,
    // rounded down: (900 - 601) / 2 gives 149.
    const struct {
        QSize area;
        QRect map;
    } cases[] = {
        {{768, 768}, {0, 0, 768, 768}},
        {{1200, 700}, {250, 0, 700, 700}},   // wide: height decides, blank shared left and right
        {{601, 900}, {0, 149, 601, 601}},    // tall: width decides
        {{0, 500}, {0, 249, 1, 1}},          // a collapsed area still has a map to paint
    };
    for (const auto& c : cases) EXPECT_EQ(MapPlace(c.area), c.map) << c.area.width() << "x" << c.area.height();
}

} // namespace
} // namespace tembrook
