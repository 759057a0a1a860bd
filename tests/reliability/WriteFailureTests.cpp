// Every writer of the program on a full file system and under a file-size limit:
// the write reports the file and the system's reason, and the file that stood
// there before is left byte for byte as it was.
#include "WriteFailureSupport.h"

#include "app/Settings.h"
#include "canvas/DrawJwc.h"
#include "canvas/PictureFile.h"
#include "export/TableWriters.h"
#include "harvest/PredictHarvest.h"
#include "map/MapPicture.h"
#include "members/Buzai.h"
#include "plan/Plan.h"
#include "platform/FileWrite.h"
#include "platform/TextFile.h"

#include <QImage>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace tembrook {
namespace {

using testing::TFullFileSystem;

// Runs one list of writers through the same set of conditions: a full file system, a file-size
// limit, enough room, and a device as the output. A TWriter pairs a relative path with a function
// that writes that path inside a given folder, so the parameterised tests can place an old file or
// a device there, call the writer and inspect the name afterwards. Adding an entry to Writers
// therefore puts a new writer through all of these tests. The tests at the end call
// WriteFileAtomically directly for leftover files, file modes and missing folders.
struct TWriter {
    const char* Name;
    std::filesystem::path File;                                        // relative to the folder written into
    std::function<TResult<>(const std::filesystem::path& dir)> Write; // writes File inside dir
};

// Lets googletest print the writer's name for the parameter instead of the bytes of its members.
void PrintTo(const TWriter& w, std::ostream* os) { *os << w.Name; }

QImage Picture()
{
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    return picture;
}

// The path given as File and the one the function writes must name the same file; otherwise the
// tests would prepare and inspect a file the writer does not touch. Name becomes part of the test
// name, so it must be unique and made of letters, digits or underscores.
std::vector<TWriter> Writers()
{
    return {
        {"RequirementFile", "Members/MNum007.txt",
         [](const std::filesystem::path& dir) {
             TMembers members{};
             members[0][0][0][0] = 42;
             // The 7 is what leads to MNum007.txt: SaveMembers builds the name itself from the
             // folder and the number, so File has to follow its pattern.
             return SaveMembers(dir, 7, members);
         }},
        {"HarvestLog", "Logs/KNum007.txt",
         [](const std::filesystem::path& dir) {
             TKeibetsuNum counts{};
             counts[1][5] = 1234;
             return WriteHarvestLog(dir / "Logs/KNum007.txt", counts);
         }},
        {"MapPicture", "Maps/CMap007.bmp",
         [](const std::filesystem::path& dir) { return SaveBmpPicture(Picture(), dir / "Maps/CMap007.bmp"); }},
        {"PngPicture", "chart.png",
         [](const std::filesystem::path& dir) { return SavePictureFile(Picture(), dir / "chart.png", "PNG"); }},
        {"SettingsFile", SettingsFile,
         [](const std::filesystem::path& dir) { return WriteSettings(dir / SettingsFile, TWindowBounds{}); }},
        {"DrawingFile", "OUT.JWC",
         [](const std::filesystem::path& dir) -> TResult<> {
             TJwcDrawing drawing;
             drawing.AddJwcLine(SOLID_, BLACK_, 16, 0, 0, 100, 100);
             try {
                 drawing.WriteJwcFile(dir / "OUT.JWC", PrepareJwcMemo("memo"), A4_);
             } catch (const TJwcWriteError& e) {
                 // This writer reports failure by throwing, so the exception is turned into a
                 // result that the tests can check like the others.
                 return Failure(QString::fromStdString(e.what()));
             }
             return {};
         }},
        {"PlanFile", "plan.tembrook",
         [](const std::filesystem::path& dir) {
             TPlan plan;
             plan.RegionDir = dir;
             plan.Shichoson = 7;
             return WritePlan(dir / "plan.tembrook", plan);
         }},
        {"TableExport", "table.json",
         [](const std::filesystem::path& dir) {
             TTable table;
             table.Title = "表";
             table.Columns.push_back({"number", "番号", ""});
             return WriteTableFile(table, TTableFile::Json, dir / "table.json");
         }},
        {"AnyFile", "any.dat",
         [](const std::filesystem::path& dir) { return WriteFileAtomically(dir / "any.dat", QByteArray(5000, 'x')); }},
    };
}

// Differs from what the writers produce, so comparing with it tells an untouched file from a
// rewritten one.
const QByteArray OldBytes("the file as the user last saved it\r\n");

void PlaceOldFile(const std::filesystem::path& dir, const TWriter& w)
{
    // Some writers use subfolders such as Members, Logs or Maps; making them here keeps a missing
    // folder from being the reason a write fails.
    std::filesystem::create_directories((dir / w.File).parent_path());
    ASSERT_TRUE(WriteFileAtomically(dir / w.File, OldBytes));
}

// Only the target itself may remain: no temporary file beside it.
void ExpectNoLeftovers(const std::filesystem::path& dir, const TWriter& w)
{
    // Looks in the target's own folder, because a temporary file has to be on the same file system
    // as the target for the rename to work.
    for (const auto& entry : std::filesystem::directory_iterator((dir / w.File).parent_path()))
        EXPECT_FALSE(IsTemporaryFileOf(dir / w.File, entry.path())) << entry.path();
}

class WriterFailure : public ::testing::TestWithParam<TWriter> {};

TEST_P(WriterFailure, FullFileSystemKeepsTheOldFileAndSaysWhy)
{
    TFullFileSystem fs;
    // Mounting may not be possible where the tests run; that is skipped with its reason and not
    // counted as a failure.
    if (!fs.Mounted()) GTEST_SKIP() << fs.WhyNot();
    const TWriter& w = GetParam();
    PlaceOldFile(fs.Dir(), w);
    // Filled only after the old file is in place, which itself needs room.
    fs.Fill();

    const auto result = w.Write(fs.Dir());
    ASSERT_FALSE(result.Ok());
    EXPECT_TRUE(result.Error().contains(QString::fromStdString(w.File.filename().string()))) << result.Error().toStdString();
    EXPECT_TRUE(result.Error().contains(QStringLiteral("No space left on device"))) << result.Error().toStdString();
    // The error alone is not enough: a writer that truncated the target before running out of room
    // would fail here.
    EXPECT_EQ(ReadFileBytes(fs.Dir() / w.File), OldBytes);
    ExpectNoLeftovers(fs.Dir(), w);
}

TEST_P(WriterFailure, FileSizeLimitKeepsTheOldFileAndSaysWhy)
{
    QTemporaryDir temp;
    const std::filesystem::path dir = temp.path().toStdString();
    const TWriter& w = GetParam();
    PlaceOldFile(dir, w);

    // Runs the writer in a child process, so the limit does not bind the test program itself. The
    // files are then checked from the parent.
    const auto child = testing::RunUnderFileSizeLimit(8, [&] { return w.Write(dir); });
    // Exceeding the limit raises SIGXFSZ, which by default ends the process, so a writer that was
    // killed is told apart from one that returned an error.
    ASSERT_TRUE(child.Exited) << "the writer did not return under the limit";
    EXPECT_FALSE(child.Ok);
    EXPECT_TRUE(child.Error.contains(QStringLiteral("File too large"))) << child.Error.toStdString();
    EXPECT_EQ(ReadFileBytes(dir / w.File), OldBytes);
    ExpectNoLeftovers(dir, w);
}

// The counterpart of the two failure tests: the same writers and old file with nothing in the way,
// which shows that the errors above come from the lack of room.
TEST_P(WriterFailure, SucceedsWhenThereIsRoom)
{
    QTemporaryDir temp;
    const std::filesystem::path dir = temp.path().toStdString();
    const TWriter& w = GetParam();
    PlaceOldFile(dir, w);
    ASSERT_TRUE(w.Write(dir).Ok());
    const auto now = ReadFileBytes(dir / w.File);
    ASSERT_TRUE(now);
    EXPECT_NE(*now, OldBytes);
    ExpectNoLeftovers(dir, w);
}

// A device named as the output (a copy of /dev/null or /dev/full made in the
// test folder) is written into, never replaced by a regular file.
class WriterIntoDevice : public ::testing::TestWithParam<TWriter> {
protected:
    // A character device node at the writer's file: null (1, 3) or full (1, 7).
    bool MakeDevice(const std::filesystem::path& file, unsigned minor)
    {
        std::filesystem::create_directories(file.parent_path());
        if (::mknod(file.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0) return true;
        // Making a device node takes root's rights on Linux, so the message separates a missing
        // right from a real failure of mknod.
        why = std::string(::geteuid() == 0 ? "mknod failed: " : "not root: cannot make a device node: ") + std::strerror(errno);
        return false;
    }
    static bool IsCharacterDevice(const std::filesystem::path& file)
    {
        struct stat st {};
        // lstat does not follow links, so a link to a device would not pass for the device itself.
        return ::lstat(file.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
    }
    QTemporaryDir temp;
    std::filesystem::path dir = temp.path().toStdString();
    std::string why;
};

TEST_P(WriterIntoDevice, NullDeviceTakesTheBytesAndStays)
{
    const TWriter& w = GetParam();
    if (!MakeDevice(dir / w.File, 3)) {
        // Without root the test cannot be set up and is skipped; as root the node is expected to
        // work, so a failure there counts.
        if (::geteuid() != 0) GTEST_SKIP() << why;
        FAIL() << why;
    }
    const auto result = w.Write(dir);
    EXPECT_TRUE(result.Ok()) << result.Error().toStdString();
    // Writing to a temporary file and renaming it over the name would also report success, but
    // would leave a regular file where the device was.
    EXPECT_TRUE(IsCharacterDevice(dir / w.File));
    ExpectNoLeftovers(dir, w);
}

TEST_P(WriterIntoDevice, FullDeviceFailsWithTheSystemsReasonAndStays)
{
    const TWriter& w = GetParam();
    if (!MakeDevice(dir / w.File, 7)) {
        if (::geteuid() != 0) GTEST_SKIP() << why;
        FAIL() << why;
    }
    // The full device accepts being opened and fails on writing with the same error as a full
    // disk, so a writer must check the write itself, and any later flush, to notice.
    const auto result = w.Write(dir);
    ASSERT_FALSE(result.Ok());
    EXPECT_TRUE(result.Error().contains(QStringLiteral("No space left on device"))) << result.Error().toStdString();
    EXPECT_TRUE(IsCharacterDevice(dir / w.File));
    ExpectNoLeftovers(dir, w);
}

// Writers() is called anew for each of the two instantiations, so the suites share the list but no
// objects.
INSTANTIATE_TEST_SUITE_P(Writers, WriterIntoDevice, ::testing::ValuesIn(Writers()),
                         [](const auto& info) { return std::string(info.param.Name); });

INSTANTIATE_TEST_SUITE_P(Writers, WriterFailure, ::testing::ValuesIn(Writers()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(FileWrite, LeftoverTemporaryFilesOfGoneWritersAreRemovedOnTheNextWrite)
{
    QTemporaryDir temp;
    const std::filesystem::path dir = temp.path().toStdString();
    const auto target = dir / "KNum001.txt";
    // A writer killed between creating its temporary file and the rename: pid 2^22+1
    // is above Linux's pid limit, so no live process owns it.
    const auto gone = dir / "KNum001.txt.4194305-a1B2c3";
    // An earlier version's temporary file, long abandoned.
    const auto legacy = dir / "KNum001.txt.Xy12Zq";
    // A live writer's file (this process's parent) and another file's leftovers stay.
    const auto live = dir / ("KNum001.txt." + std::to_string(::getppid()) + "-q9W8e7");
    // Has the same dead pid as the first leftover but belongs to KNum002.txt, so the cleanup must
    // match the target's name and not only the pid.
    const auto other = dir / "KNum002.txt.4194305-a1B2c3";
    for (const auto& p : {gone, legacy, live, other}) ASSERT_TRUE(WriteFileAtomically(p, "partial"));
    // This name carries no pid to look up, so its age is what shows it as abandoned; it is set an
    // hour back because the file was only just written.
    std::filesystem::last_write_time(legacy, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));

    // The cleanup is a side effect of an ordinary write to the target; no separate call is made
    // for it.
    ASSERT_TRUE(WriteFileAtomically(target, "whole\r\n"));
    EXPECT_FALSE(std::filesystem::exists(gone));
    EXPECT_FALSE(std::filesystem::exists(legacy));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_EQ(ReadFileBytes(target), QByteArray("whole\r\n"));
}

TEST(FileWrite, KeepsTheModeOfTheFileItReplaces)
{
    QTemporaryDir temp;
    const std::filesystem::path file = std::filesystem::path(temp.path().toStdString()) / "shared.txt";
    ASSERT_TRUE(WriteFileAtomically(file, "one"));
    // A replacement by rename is a new file with its own mode, so the old file's 0640 has to be
    // carried over or the group's access would change with a save.
    std::filesystem::permissions(file, std::filesystem::perms(0640));
    ASSERT_TRUE(WriteFileAtomically(file, "two"));
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0640));
}

TEST(FileWrite, MissingFolderIsReportedWithTheFileName)
{
    QTemporaryDir temp;
    const auto file = std::filesystem::path(temp.path().toStdString()) / "missing" / "a.txt";
    // The missing folder is not created on the way: the write fails, and the message gives the
    // path together with the system's reason.
    const auto result = WriteFileAtomically(file, "x");
    ASSERT_FALSE(result.Ok());
    EXPECT_TRUE(result.Error().contains(QStringLiteral("missing/a.txt"))) << result.Error().toStdString();
    EXPECT_TRUE(result.Error().contains(QStringLiteral("No such file or directory"))) << result.Error().toStdString();
}

} // namespace
} // namespace tembrook
