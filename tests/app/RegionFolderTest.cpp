// Which folder a start uses, and what a folder lacks to be a region.
#include "app/RegionFolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fstream>

namespace tembrook {
namespace {

// gtest builds a new fixture object for each test, so each one starts with its own empty temporary
// folder, which QTemporaryDir deletes with its contents when the fixture is destroyed.
class RegionFolderTest : public ::testing::Test {
protected:
    std::filesystem::path Dir() const { return dir.path().toStdString(); }
    void Touch(const QString& name)
    {
        QFile f(QString::fromStdString((Dir() / name.toStdString()).string()));
        // A failed ASSERT leaves only Touch, not the calling test. The file stays at zero bytes,
        // which is enough because the check for completeness passes on such files.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    void MakeComplete()
    {
        for (const QString& name : RequiredRegionFiles()) Touch(name);
    }
    QTemporaryDir dir;
};

TEST_F(RegionFolderTest, CompleteFolderNeedsEveryRequiredFileButNotTheSubCompartments)
{
    MakeComplete();
    const auto check = CheckRegionFolder(Dir());
    EXPECT_TRUE(check.Complete());
    // MakeComplete creates just what the list names, so this also shows that the folder above
    // passed without ShichosonData.csv.
    EXPECT_FALSE(RequiredRegionFiles().contains(QStringLiteral("ShichosonData.csv")));
}

TEST_F(RegionFolderTest, MissingFilesAreNamedInStartUpOrder)
{
    MakeComplete();
    std::filesystem::remove(Dir() / "Kojo.csv");
    // The file has to go first, as a directory can't be created under a name that a file still
    // holds.
    std::filesystem::remove(Dir() / "ShichosonName.csv");
    // A folder where a file belongs is not that file.
    std::filesystem::create_directory(Dir() / "ShichosonName.csv");
    const auto check = CheckRegionFolder(Dir());
    EXPECT_FALSE(check.Complete());
    // Kojo.csv was removed first but is expected second: the order follows the required list, not
    // the order of deletion.
    EXPECT_EQ(check.Missing, QStringList({QStringLiteral("ShichosonName.csv"), QStringLiteral("Kojo.csv")}));
    const QString message = IncompleteRegionMessage(Dir(), check);
    EXPECT_TRUE(message.contains(QStringLiteral("ShichosonName.csv, Kojo.csv"))) << message.toStdString();
    EXPECT_TRUE(message.contains(dir.path())) << message.toStdString();
}

TEST_F(RegionFolderTest, EmptyAndAbsentFolders)
{
    EXPECT_EQ(CheckRegionFolder(Dir()).Missing, RequiredRegionFiles());
    const auto absent = CheckRegionFolder(Dir() / "nowhere");
    EXPECT_FALSE(absent.FolderExists);
    EXPECT_FALSE(absent.Complete());
    EXPECT_TRUE(IncompleteRegionMessage(Dir() / "nowhere", absent).contains(QStringLiteral("見つかりません")));
}

TEST_F(RegionFolderTest, StartRegionComesFromOptionThenCurrentFolderThenLastUsedThenTheUser)
{
    // The test creates neither /data path, so an option or last-used folder has to be returned
    // without a check that it exists.
    const std::filesystem::path option = "/data/option";
    const std::filesystem::path last = "/data/last";
    const std::filesystem::path empty = Dir() / "empty";
    std::filesystem::create_directory(empty);
    MakeComplete();
    struct TCase {
        std::optional<std::filesystem::path> Option;
        std::filesystem::path Current;
        std::optional<std::filesystem::path> Last;
        TRegionSource Source;
        std::filesystem::path Dir;
    };
    // Each row takes away the source that won the row before. In the third, the current folder
    // exists but holds no required files, so the choice falls to last.
    const TCase cases[] = {
        {option, Dir(), last, TRegionSource::Option, option}, // the option wins even over a complete folder
        {std::nullopt, Dir(), last, TRegionSource::CurrentFolder, Dir()},
        {std::nullopt, empty, last, TRegionSource::LastUsed, last},
        {std::nullopt, empty, std::nullopt, TRegionSource::Ask, {}},
    };
    for (const auto& c : cases) {
        const TStartRegion start = ChooseStartRegion(c.Option, c.Current, c.Last);
        EXPECT_EQ(start.Source, c.Source) << c.Current;
        EXPECT_EQ(start.Dir, c.Dir);
    }
}

TEST_F(RegionFolderTest, LastRegionRoundTripsThroughItsFile)
{
    const std::filesystem::path file = Dir() / "config" / "tembrook" / "last-region";
    // The parent folders don't exist yet either, so the first RememberRegion has to create them.
    EXPECT_FALSE(ReadLastRegion(file).has_value());
    const std::filesystem::path region = Dir() / "地域 データ";
    ASSERT_TRUE(RememberRegion(file, region));
    EXPECT_EQ(ReadLastRegion(file), region);
    ASSERT_TRUE(RememberRegion(file, Dir()));
    EXPECT_EQ(ReadLastRegion(file), Dir());
    // Line breaks and outer blanks belong to the path here, so reading must not trim them away.
    for (const char* name : {"two\nlines", "ends with a line break\n", " blanks around ", "tab\there\r"}) {
        const std::filesystem::path odd = Dir() / name;
        ASSERT_TRUE(RememberRegion(file, odd));
        EXPECT_EQ(ReadLastRegion(file), odd) << name;
    }
    // What earlier versions wrote still reads.
    std::ofstream(file, std::ios::trunc) << (Dir() / "old").string() << "\n";
    // The temporary stream closes at the end of its statement, so the text is on disk before this
    // read. Here the final line break is not part of the path, unlike in the loop above, so the
    // reader must tell the two forms apart.
    EXPECT_EQ(ReadLastRegion(file), Dir() / "old");
}

} // namespace
} // namespace tembrook
