/*
 * Tests the catalogue logic without a window: the file name made from a number, the stepping
 * through flagged entries and the reading of a picture. The stepping tests share one region and
 * one TBusinessLists. Flag fills both, and CatalogLoad then moves lists.CatalogIndex, so each call
 * starts from where the last successful one stopped. Step 0 goes to the first flagged entry, +1
 * and -1 to the next flagged one in that direction.
 */
#include "BusinessFixture.h"
#include "business/Catalog.h"
#include "platform/Message.h"

#include <QTemporaryDir>

namespace tembrook::test {
namespace {

TEST(CatalogFileName, PadsToFourDigits)
{
    EXPECT_EQ(CatalogFileName(5), QStringLiteral("0005.JPG"));
    EXPECT_EQ(CatalogFileName(12), QStringLiteral("0012.JPG"));
    EXPECT_EQ(CatalogFileName(12345), QStringLiteral("12345.JPG"));
}

struct CatalogFixture : ::testing::Test {
    std::unique_ptr<TRegion> region = MakeRegion();
    TBusinessLists lists;

    // Earlier flags stay set, so calls add up. The file number is 100 + j, which keeps it apart
    // from the entry number: entry 7 has to give 0107.JPG, not 0007.JPG.
    void Flag(std::initializer_list<int> entries)
    {
        for (int j : entries) {
            AddCatalog(*region, j, "社", 100 + j);
            lists.CatalogAble[j] = true;
        }
    }
};

TEST_F(CatalogFixture, StepsThroughFlaggedEntriesInTableOrder)
{
    region->Dir = "/data/region";
    Flag({3, 7, 12});
    AddCatalog(*region, 5, "他社", 1);  // not flagged: skipped

    struct TStep {
        int Step, Index;
        bool Prev, Next;
    };
    const TStep steps[] = {{0, 3, false, true}, {+1, 7, true, true}, {+1, 12, true, false},
                           {-1, 7, true, true}, {-1, 3, false, true}, {0, 3, false, true}};
    for (const TStep& s : steps) {
        const auto page = CatalogLoad(*region, lists, s.Step);
        ASSERT_TRUE(page) << s.Step;
        EXPECT_EQ(page->Index, s.Index);
        EXPECT_EQ(lists.CatalogIndex, s.Index);
        EXPECT_EQ(page->PrevEnabled, s.Prev) << "at " << s.Index;
        EXPECT_EQ(page->NextEnabled, s.Next) << "at " << s.Index;
    }
    const auto page = CatalogLoad(*region, lists, +1);
    EXPECT_EQ(page->FileName, QStringLiteral("0107.JPG"));
    EXPECT_EQ(page->Path, std::filesystem::path("/data/region/catalogs/0107.JPG"));
}

TEST_F(CatalogFixture, OneCatalogueDisablesBothButtons)
{
    Flag({42});
    const auto page = CatalogLoad(*region, lists, 0);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->PrevEnabled);
    EXPECT_FALSE(page->NextEnabled);
}

TEST_F(CatalogFixture, StepWithNothingThatWayChangesNothing)
{
    // Possible when another business's details changed the flags while the viewer stayed open.
    Flag({7});
    ASSERT_TRUE(CatalogLoad(*region, lists, 0));
    // The current entry 7 loses its flag while 3 gains one. Nothing flagged lies after 7, so +1
    // fails and the index stays; -1 still finds 3, searching from an entry that is itself no
    // longer flagged.
    lists.CatalogAble[7] = false;
    Flag({3});
    EXPECT_FALSE(CatalogLoad(*region, lists, +1));
    EXPECT_EQ(lists.CatalogIndex, 7);
    EXPECT_EQ(CatalogLoad(*region, lists, -1)->Index, 3);

    lists.CatalogAble[3] = false;
    EXPECT_FALSE(CatalogLoad(*region, lists, 0));
    EXPECT_FALSE(CatalogLoad(*region, lists, -1));
    EXPECT_EQ(lists.CatalogIndex, 3);
}

TEST(CatalogPicture, LoadsAJpegAndReportsAMissingOrBrokenOne)
{
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(QString::fromStdString((folder / "0001.JPG").string()), "JPG"));
    {
        // The inner block ends the QFile's life, which closes the file and flushes its text before
        // CatalogPicture reads it.
        QFile broken(QString::fromStdString((folder / "0002.JPG").string()));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
    }

    TMessageRecorder messages;
    const auto loaded = CatalogPicture(folder / "0001.JPG");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded.Value().size(), QSize(40, 30));
    EXPECT_TRUE(messages.Messages().isEmpty());

    const auto broken = CatalogPicture(folder / "0002.JPG"), missing = CatalogPicture(folder / "0003.JPG");
    EXPECT_FALSE(broken);
    EXPECT_FALSE(missing);
    EXPECT_TRUE(messages.Messages().isEmpty()); // the logic reports; only the viewer shows
    EXPECT_TRUE(missing.Error().contains(QStringLiteral("0003.JPG")));
}

} // namespace
} // namespace tembrook::test
