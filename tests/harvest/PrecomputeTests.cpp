/*
 * Runs PrecomputeHarvest over whole regions of generated municipalities with the built-in
 * spreadsheet and compares the figures in memory, the log files on disk and the counts in the
 * result. FillRegion gives the same data at each call, so two regions filled by it can be compared
 * directly whatever the number of jobs. Several tests set the data file's age first, because
 * whether a log counts as current can depend on its time against the data. The remaining cases
 * cover a log folder that cannot be made, missing workbooks, a partial refill and cancelling.
 */
#include "HarvestFixture.h"

#include "harvest/BatchHarvest.h"
#include "platform/TextFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tembrook;
using namespace tembrook::testing;

namespace {

void FillRegion(TRegion& region)
{
    // The values follow from the indexes alone, without random numbers. Municipality 8 has 8 % 7 =
    // 1 entry: 0.25 * (9 % 13 + 1) = 2.5, codes[25 % 6] = 23 and 10 + 95 % 71 = 34. Multiples of 7
    // get no entries, and both municipalities and entries count from 1.
    const int codes[] = {17, 23, 2, 25, 17, 5};
    for (int no = 1; no <= MunicipalityCount; ++no) {
        TShichoson& town = region.ShichosonData[no];
        town.Name = QStringLiteral("町%1").arg(no);
        town.Chiishisu = 17;
        town.HanNum = no % 7;
        for (int j = 1; j <= town.HanNum; ++j)
            town.HanData[j] = THan{0.25 * ((no + j) % 13 + 1), codes[(no * 3 + j) % 6], 10 + (no * 11 + j * 7) % 71};
    }
}

THarvestSettings BuiltinSettings()
{
    // Only the folder is set; the application stays at its default.
    THarvestSettings settings;
    settings.WorkbookDir = TEMBROOK_WORKBOOK_DIR;
    return settings;
}

} // namespace

TEST(PrecomputeHarvest, ParallelJobsGiveTheSequentialResults)
{
    THarvestRegion sequential, parallel;
    FillRegion(*sequential.Region);
    FillRegion(*parallel.Region);
    // Data an hour old makes the logs written below clearly newer, which the last run of this test
    // needs in order to find them current.
    sequential.SetAge(sequential.DataFile(), std::chrono::hours(1));
    parallel.SetAge(parallel.DataFile(), std::chrono::hours(1));

    // One job gives the reference that the four-job run must match.
    const TPrecomputeResult one = PrecomputeHarvest(*sequential.Region, BuiltinSettings(), 1);
    const TPrecomputeResult four = PrecomputeHarvest(*parallel.Region, BuiltinSettings(), 4);
    EXPECT_EQ(one.Computed, MunicipalityCount);
    EXPECT_EQ(four.Computed, MunicipalityCount);
    EXPECT_TRUE(four.Errors.isEmpty()) << four.Errors.join('\n').toStdString();
    for (int no = 1; no <= MunicipalityCount; ++no) {
        EXPECT_EQ(parallel.Region->ShichosonData[no].KeibetsuNum, sequential.Region->ShichosonData[no].KeibetsuNum) << no;
        // Compares the files as well as the memory, since a job could store the right figures and
        // still write another municipality's log.
        EXPECT_EQ(ReadFileBytes(parallel.LogFile(no)), ReadFileBytes(sequential.LogFile(no))) << no;
    }

    // Nothing changed since the last run, so each municipality must be answered from its log.
    const TPrecomputeResult again = PrecomputeHarvest(*parallel.Region, BuiltinSettings(), 2);
    EXPECT_EQ(again.Cached, MunicipalityCount);
    EXPECT_EQ(again.Computed, 0);
}

// Cache files are trusted, so none may be writable by others: parallel jobs once
// raced on the process umask and left it at 0.
TEST(PrecomputeHarvest, ParallelJobsKeepTheUmaskAndEveryFilesMode)
{
    // With mask 022 a file created with mode 0666 ends up as 0644, the mode expected below. The
    // old mask is kept for the end.
    const mode_t before = ::umask(022);
    // A race need not show in a single run. Each round takes a new region, so the logs are really
    // written again.
    for (int run = 0; run < 3; ++run) {
        THarvestRegion r;
        FillRegion(*r.Region);
        r.SetAge(r.DataFile(), std::chrono::hours(1));
        const TPrecomputeResult result = PrecomputeHarvest(*r.Region, BuiltinSettings(), 4);
        ASSERT_TRUE(result.Errors.isEmpty()) << result.Errors.join('\n').toStdString();
        // Looks at whatever lies in the log folder, including the source records beside the logs.
        for (const auto& entry : std::filesystem::directory_iterator(r.LogFile(1).parent_path())) {
            struct stat st {};
            ASSERT_EQ(::stat(entry.path().c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0644u) << entry.path() << " in run " << run;
        }
        // umask can only be read by setting it. Setting 022 again also gives the next round a
        // known start.
        const mode_t now = ::umask(022);
        EXPECT_EQ(now, 022u) << "run " << run;
    }
    ::umask(before);
}

// A full or read-only disk loses the cache, never the computed answer.
TEST(PrecomputeHarvest, LogsThatCannotBeKeptStillGiveThePrediction)
{
    THarvestRegion r;
    FillRegion(*r.Region);
    // A plain file named Logs makes it impossible to create the folder of that name.
    std::ofstream(r.Region->File("Logs")) << "a file where the folder should be\n";
    const TPrecomputeResult result = PrecomputeHarvest(*r.Region, BuiltinSettings(), 2);
    EXPECT_TRUE(result.Errors.isEmpty());
    EXPECT_EQ(result.Computed, MunicipalityCount);
    // A municipality whose log could not be kept counts as computed too, so both numbers reach the
    // full total.
    EXPECT_EQ(result.NotKept, MunicipalityCount);
    EXPECT_TRUE(result.CacheNotKept.contains(QStringLiteral("Logs"))) << result.CacheNotKept.toStdString();
    // The same data with a normal log folder supplies the expected figures.
    THarvestRegion reference;
    FillRegion(*reference.Region);
    static_cast<void>(PrecomputeHarvest(*reference.Region, BuiltinSettings(), 2));
    for (int no = 1; no <= MunicipalityCount; ++no)
        EXPECT_EQ(r.Region->ShichosonData[no].KeibetsuNum, reference.Region->ShichosonData[no].KeibetsuNum) << no;
}

TEST(PrecomputeHarvest, ReportsEachFailedMunicipalityAndGoesOn)
{
    THarvestRegion r;
    FillRegion(*r.Region);
    THarvestSettings settings = BuiltinSettings();
    settings.WorkbookDir = r.Region->Dir; // no workbooks there
    const TPrecomputeResult result = PrecomputeHarvest(*r.Region, settings, 3);
    EXPECT_EQ(result.Computed, 0);
    // Must hold before Errors[0] is read. The first message belongs to municipality 1 even though
    // three jobs ran.
    ASSERT_EQ(result.Errors.size(), MunicipalityCount);
    EXPECT_TRUE(result.Errors[0].startsWith(QStringLiteral("町1(#1)"))) << result.Errors[0].toStdString();
    EXPECT_TRUE(result.Errors[0].contains(QStringLiteral("YieldBookLarch.xlsx"))) << result.Errors[0].toStdString();
    // A failed municipality leaves no log behind.
    EXPECT_FALSE(std::filesystem::exists(r.LogFile(1)));
}

// Deleted and outdated log files are found and computed again; the others are left as they are.
TEST(PrecomputeHarvest, FillsMissingAndStaleLogsOnly)
{
    THarvestRegion r;
    FillRegion(*r.Region);
    r.SetAge(r.DataFile(), std::chrono::hours(2));
    ASSERT_TRUE(PrecomputeHarvest(*r.Region, BuiltinSettings(), 2).Errors.isEmpty());
    EXPECT_TRUE(StaleHarvestLogs(*r.Region).empty());
    // Kept to show that the recomputed log has the same bytes as the deleted one.
    const QByteArray log2 = ReadFileBytes(r.LogFile(2)).value_or(QByteArray());
    std::filesystem::remove(r.LogFile(2));
    std::filesystem::remove(r.LogFile(3));
    // An old log of no recorded source, older than ShichosonData.csv.
    std::filesystem::remove(r.LogFile(5).string() + ".source");
    // Three hours against the data's two: with its source record gone, log 5 is judged by time and
    // loses.
    r.SetAge(r.LogFile(5), std::chrono::hours(3));
    // Log 4 stands for those not listed as stale; its time would change if it were written again.
    const auto untouched = std::filesystem::last_write_time(r.LogFile(4));

    const std::vector<int> stale = StaleHarvestLogs(*r.Region);
    EXPECT_EQ(stale, (std::vector<int>{2, 3, 5}));
    std::vector<int> reported;
    const TPrecomputeResult result =
        PrecomputeHarvest(*r.Region, BuiltinSettings(), 2, stale, [&](int done, int total) {
            EXPECT_EQ(total, 3);
            reported.push_back(done);
        });
    EXPECT_EQ(result.Computed, 3);
    EXPECT_TRUE(result.Errors.isEmpty());
    // Two jobs may report in either order, so only the set of progress values is checked, each
    // exactly once.
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(StaleHarvestLogs(*r.Region).empty());
    EXPECT_EQ(ReadFileBytes(r.LogFile(2)).value_or(QByteArray()), log2);
    EXPECT_EQ(std::filesystem::last_write_time(r.LogFile(4)), untouched);

    // A cancelled run starts nothing more.
    std::filesystem::remove(r.LogFile(2));
    // Already set before the run starts, so the one municipality asked for must be left undone.
    const std::atomic<bool> cancel{true};
    EXPECT_EQ(PrecomputeHarvest(*r.Region, BuiltinSettings(), 1, {2}, {}, [&cancel] { return cancel.load(); }).Computed, 0);
    EXPECT_FALSE(std::filesystem::exists(r.LogFile(2)));
}
