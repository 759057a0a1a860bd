// The map on a high-density screen: hit tests and files as on an ordinary one.
#include "MapFixture.h"
#include "map/BaseMap.h"
#include "map/MapRaster.h"
#include "map/MapSession.h"
#include "map/ReachMap.h"

#include <QFile>
#include <cmath>

namespace tembrook::test {
namespace {

QByteArray Bytes(const std::filesystem::path& path)
{
    QFile f(QString::fromStdString(path.string()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class MapScreenTest : public TMapRegionFixture {
protected:
    void SetUp() override
    {
        TMapRegionFixture::SetUp();
        static_cast<void>(CountCenters(*region));
        sharpImg.SetView(TScreenView{2, 1, 0, 0});
    }
    TXYImage sharpImg{1536, 1536}; // the 768 map at device pixel ratio 2
};

TEST_F(MapScreenTest, HitTestAndHoverAtRatioTwoMatchRatioOne)
{
    TMapSession plain(*region, mapImg, tempImg, status, lists);
    TStatusPanels sharpStatus;
    TMapSession sharp(*region, sharpImg, tempImg, sharpStatus, lists);
    int found = 0;
    for (int y = 0; y < 768; y += 5)
        for (int x = 0; x < 768; x += 5) {
            const int m = plain.HitTest(x, y);
            found += m > 0;
            // A mouse position of the control, in picture pixels of each map.
            ASSERT_EQ(sharp.HitTest(2 * x, 2 * y), m) << x << ", " << y;
            plain.ShowMouseInfo(x, y);
            sharp.ShowMouseInfo(2 * x, 2 * y);
            ASSERT_EQ(sharpStatus.Text(0), status.Text(0));
        }
    EXPECT_GT(found, 200) << "the grid crosses the municipalities";
}

TEST_F(MapScreenTest, FilesKeepTheirPlainSizeAndBytes)
{
    // Painted on the sharp screen first: the cache and the blank map are written at 768.
    DrawReachMap(*region, 1, sharpImg, tempImg, status);
    const QByteArray sharpCache = Bytes(ReachCacheFile(*region, 1));
    const QByteArray sharpBlank = Bytes(region->Dir / BlankMapFile);
    EXPECT_EQ(sharpImg.Picture().width(), 1536);
    EXPECT_EQ(QImage::fromData(sharpCache).size(), QSize(768, 768));

    std::filesystem::remove(ReachCacheFile(*region, 1));
    std::filesystem::remove(region->Dir / BlankMapFile);
    DrawReachMap(*region, 1, mapImg, tempImg, status);
    EXPECT_TRUE(Bytes(ReachCacheFile(*region, 1)) == sharpCache);
    EXPECT_TRUE(Bytes(region->Dir / BlankMapFile) == sharpBlank);

    // The sharp picture shows the same classes at twice the pixels.
    for (const TBlock& b : Blocks) {
        const QRgb plainRgb = mapImg.Picture().pixel(MapPixelX(b.Column + 20), MapPixelY(b.Row + 20));
        const QRgb sharpRgb = sharpImg.Picture().pixel(MapPixelX(b.Column + 20, 1536), MapPixelY(b.Row + 20, 1536));
        EXPECT_EQ(sharpRgb, plainRgb) << "municipality " << b.No;
    }
}

} // namespace
} // namespace tembrook::test
