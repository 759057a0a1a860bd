// Runs tembrook-batch as a real process on a small fixture region and checks
// what a script sees: stdout, the exit status and stderr.
#include "BatchFixture.h"
#include "BatchProcess.h"
#include "RegionFiles.h"
#include "ReadOnlyFolder.h"
#include "WriteFailureSupport.h"
#include "demo/Tables.h"

#include "app/BatchCommand.h"
#include "model/FileError.h"
#include "model/Region.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include "plan/Plan.h"

#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <optional>
#include <ostream>

namespace tembrook {
namespace {

// The whole output is compared, so the order of the lines and the lines with a count of 0 are
// fixed too: a kind without businesses is still printed. The row with the unknown species code
// counts among the four sub-compartments.
TEST_F(BatchTest, CheckPrintsTheCountsOfTheLoadedRegion)
{
    const TRun run = Run({"check"});
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(run.Err, "");
    // Four ShichosonData rows, one of an unknown species code; businesses of kinds 0, 3 and 1.
    EXPECT_EQ(run.Out, "municipalities 179\nsub-compartments 4\nbusinesses 0 1\nbusinesses 1 1\nbusinesses 2 0\n"
                       "businesses 3 1\nbusinesses 4 0\ncatalogues 1\nrestricted 0\n");
}

TEST_F(BatchTest, HelpListsEveryCommandOnStdout)
{
    // Run without --dir shows that help needs no region.
    const TRun run = Run({"help"}, false);
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(run.Err, "");
    EXPECT_TRUE(run.Out.startsWith("usage: tembrook-batch COMMAND [ARGS]\n"));
    // The line break and two spaces before the name, and the space after it, make this match an
    // entry of the list and not a mention of the command inside another one's description.
    for (const char* command :
         {"chart", "check", "members", "precompute", "predict", "reach", "report", "resource", "supply", "woodshed"})
        EXPECT_TRUE(run.Out.contains(QStringLiteral("\n  %1 ").arg(command))) << command;
    // Without a command the same list goes to stderr with status 1.
    const TRun none = Run({}, false);
    EXPECT_EQ(none.Exit, 1);
    EXPECT_EQ(none.Out, "");
    EXPECT_EQ(none.Err, run.Out);
}

TEST_F(BatchTest, HelpOfOneCommandAndVersion)
{
    // Help for a known command goes to stdout with status 0; for an unknown name the answer is an
    // error on stderr, and stdout stays empty so that a script does not take it for a result.
    const TRun chart = Run({"help", "chart"}, false);
    EXPECT_EQ(chart.Exit, 0);
    EXPECT_TRUE(chart.Out.startsWith("usage: tembrook-batch chart N --start YYYY-MM-DD")) << chart.Out.toStdString();
    EXPECT_TRUE(chart.Out.contains("process chart"));
    const TRun unknown = Run({"help", "frob"}, false);
    EXPECT_EQ(unknown.Exit, 1);
    EXPECT_EQ(unknown.Out, "");
    EXPECT_TRUE(unknown.Err.contains("unknown command 'frob'"));
    for (const char* option : {"--version", "-v"}) {
        const TRun version = Run({option}, false);
        EXPECT_EQ(version.Exit, 0);
        EXPECT_EQ(version.Out, QStringLiteral("tembrook-batch %1\n").arg(TEMBROOK_VERSION)) << option;
    }
}

TEST_F(BatchTest, UnknownCommandIsABadArgument)
{
    // Run still appends --dir here, so the name is refused although a valid option follows it.
    const TRun run = Run({"frob"});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_TRUE(run.Err.startsWith("tembrook-batch: unknown command 'frob'\nusage: tembrook-batch COMMAND"));
}

// One wrong command line and the reason it must be given. Name becomes the last part of the test's
// name, so it has to be unique and made of letters and digits.
struct TBadArguments {
    const char* Name;
    QStringList Args;
    const char* Message; // the first stderr line after "tembrook-batch COMMAND: "
};

// GoogleTest finds this by argument-dependent lookup and shows the command line in its messages
// instead of the bytes of the struct.
void PrintTo(const TBadArguments& c, std::ostream* out)
{
    *out << c.Args.join(' ').toStdString();
}

class BatchBadArguments : public BatchTest, public ::testing::WithParamInterface<TBadArguments> {};

// Bad arguments end with status 1 and nothing on stdout. The first stderr line names the command
// and the reason, the second starts the usage of that same command, not the general list.
TEST_P(BatchBadArguments, ExitOneWithTheReasonAndTheUsage)
{
    const TBadArguments& c = GetParam();
    const TRun run = Run(c.Args);
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Out, "");
    const QStringList lines = run.Err.split('\n');
    // An empty stderr splits into one empty string; the assertion stops the test before lines[1]
    // would be read past the end.
    ASSERT_GE(lines.size(), 2) << run.Err.toStdString();
    // Both values go in through one arg call, so a percent sign inside a message would not be
    // taken for another placeholder.
    EXPECT_EQ(lines[0], QStringLiteral("tembrook-batch %1: %2").arg(c.Args[0], QString::fromUtf8(c.Message)));
    EXPECT_TRUE(lines[1].startsWith("usage: " + c.Args[0] + " ")) << lines[1].toStdString();
}

// The numbers 0 and 180 lie just outside 1..179, and 1899-12-31 is the day before the first
// allowed one. The date -2026-01-01 is taken as the value of --start, not as an option, and fails
// on the range, while 2026-13-01 fails as a date. In 130-420 the first number is the fault: 420 is
// 21 times 20, but 130 is no multiple of 20. The fixture has no Region.json, so the --km messages
// name the standard radii.
INSTANTIATE_TEST_SUITE_P(
    Commands, BatchBadArguments,
    ::testing::Values(
        TBadArguments{"NoNumber", {"reach"}, "expected one municipality number"},
        TBadArguments{"TwoNumbers", {"members", "1", "2"}, "expected one municipality number"},
        TBadArguments{"NumberZero", {"reach", "0"}, "municipality number must be 1..179, not '0'"},
        TBadArguments{"Number180", {"predict", "180"}, "municipality number must be 1..179, not '180'"},
        TBadArguments{"NumberText", {"chart", "abc", "--start", "2026-04-01"},
                      "municipality number must be 1..179, not 'abc'"},
        TBadArguments{"UnknownOption", {"check", "--frob"}, "unknown option --frob"},
        TBadArguments{"ReachKm", {"reach", "1", "--km", "70"}, "--km must be 50, 100 or 150"},
        TBadArguments{"ChartNoStart", {"chart", "1"}, "--start is required"},
        TBadArguments{"ChartBadDate", {"chart", "1", "--start", "2026-13-01"},
                      "--start needs a date YYYY-MM-DD, not '2026-13-01'"},
        TBadArguments{"ChartUncheck", {"chart", "1", "--start", "2026-04-01", "--uncheck", "lumber,Foo"},
                      "unknown bar 'Foo' (lumber, core-square, core-flat, laminae, glulam)"},
        TBadArguments{"ChartPaper", {"chart", "1", "--start", "2026-04-01", "--pdf", "c.pdf", "--paper", "b5"},
                      "--paper must be a4 or a3"},
        TBadArguments{"ChartNegativeYear", {"chart", "1", "--start", "-2026-01-01"},
                      "--start must be a date from 1900-01-01 to 2200-12-31, not '-2026-01-01'"},
        TBadArguments{"ChartYearOne", {"chart", "1", "--start", "0001-01-01"},
                      "--start must be a date from 1900-01-01 to 2200-12-31, not '0001-01-01'"},
        TBadArguments{"ChartYear9999", {"chart", "1", "--start", "9999-12-31"},
                      "--start must be a date from 1900-01-01 to 2200-12-31, not '9999-12-31'"},
        TBadArguments{"ReportBeforeRange", {"report", "1", "--pdf", "r.pdf", "--start", "1899-12-31"},
                      "--start must be a date from 1900-01-01 to 2200-12-31, not '1899-12-31'"},
        TBadArguments{"RepeatedOption", {"reach", "1", "--pdf", "a.pdf", "--pdf", "b.pdf"},
                      "option --pdf is given twice"},
        TBadArguments{"RepeatedDir", {"check", "--dir", "a", "--dir", "b"}, "option --dir is given twice"},
        TBadArguments{"ResourceNoSpecies", {"resource", "1"}, "--species is required"},
        TBadArguments{"ResourceSpecies", {"resource", "1", "--species", "3"},
                      "--species must be 0 (larch), 1 (Todo fir) or 2 (sugi), not '3'"},
        TBadArguments{"PrecomputeJobs", {"precompute", "--jobs", "0"}, "--jobs must be 1..64, not '0'"},
        TBadArguments{"Spreadsheet", {"predict", "1", "--spreadsheet", "excel"},
                      "--spreadsheet must be builtin or libreoffice"},
        TBadArguments{"Format", {"members", "1", "--format", "xml"}, "--format must be text, csv or json, not 'xml'"},
        TBadArguments{"SupplySpecies", {"supply", "1", "--species", "3"},
                      "--species must be 0 (larch), 1 (Todo fir) or 2 (sugi), not '3'"},
        TBadArguments{"SupplyKm", {"supply", "1", "--km", "70"}, "--km must be 50, 100 or 150"},
        TBadArguments{"ResourceSupply", {"resource", "1", "--species", "0", "--supply", "all"},
                      "--supply must be own or reach"},
        TBadArguments{"ResourceKmWithoutReach", {"resource", "1", "--species", "0", "--km", "50"},
                      "--km goes with --supply reach"},
        TBadArguments{"WoodshedNoKind", {"woodshed"}, "--kind is required"},
        TBadArguments{"WoodshedKind", {"woodshed", "--kind", "5"}, "--kind must be 0..4, not '5'"},
        TBadArguments{"HarvestSpeciesAlone", {"reach", "1", "--species", "0"},
                      "--species and --diameters go with --harvest-map"},
        TBadArguments{"HarvestDiameters", {"reach", "1", "--harvest-map", "--diameters", "130-420"},
                      "--diameters must be FROM-TO in mm, multiples of 20 within 0-560, not '130-420'"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BatchTest, DatesAtTheEndsOfTheRangeAreAccepted)
{
    // Both ends of the range are inclusive; the bars of the later date run on past 2200-12-31 or
    // up to it without being refused.
    for (const char* date : {"1900-01-01", "2200-12-31"}) {
        const TRun run = Run({"chart", "1", "--start", date});
        EXPECT_EQ(run.Exit, 0) << date << ' ' << run.Err.toStdString();
        // The chart prints its dates with slashes, so a hyphen in the output could come only from
        // a negative number.
        EXPECT_FALSE(run.Out.contains('-')) << "no negative year or day count: " << run.Out.toStdString();
    }
    // An old control name and a current key stand in one list, so the two may be mixed.
    const TRun boxes = Run({"chart", "1", "--start", "2026-04-01", "--uncheck", "KozoCB,glulam"});
    EXPECT_EQ(boxes.Exit, 0) << "the check box names of earlier versions still work";
}

// Runs the command with --dir of the fixture and standard output to a file; a
// process still running after `seconds` is killed and reported as waiting.
testing::TRun RunWithin(const QString& program, QStringList args, const std::filesystem::path& dir, int seconds,
                        const QString& stdoutFile = {})
{
    args << "--dir" << QString::fromStdString(dir.string());
    QProcess process;
    // The child gets the parent's environment plus two settings: the built-in spreadsheet, and
    // Qt's offscreen platform, which lets it draw without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TEMBROOK_SPREADSHEET", "builtin");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    // QProcess applies a redirection only when the process starts, so this has to come before
    // start. With a file set, run.Out stays empty and the output is found in that file.
    if (!stdoutFile.isEmpty()) process.setStandardOutputFile(stdoutFile);
    process.start(program, args);
    testing::TRun run;
    // waitForFinished counts in milliseconds.
    if (!process.waitForFinished(seconds * 1000)) {
        process.kill();
        // After kill the process still has to be waited for; otherwise the QProcess would be
        // destroyed while its child is running.
        process.waitForFinished();
        ADD_FAILURE() << args.join(' ').toStdString() << ": still running after " << seconds << " s";
        return run;
    }
    // An exit code has a meaning only after a normal exit. A crash becomes -1, which matches none
    // of the statuses the tests expect.
    run.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Only regular files are read: a named pipe in place of any file the commands
// read is refused (or, for a cache, computed again) instead of waited on for ever.
TEST_F(BatchTest, NamedPipesAreNeverWaitedOn)
{
    // Each row names the file to replace by a pipe and a command that reads it. Data files give
    // status 2; the two caches give 0, since their content can be computed again from the data.
    // PNG stands for a path that is known only once the temporary folder exists.
    const struct {
        const char* File;
        QStringList Args;
        int Exit;
    } cases[] = {
        {"ShichosonName.csv", {"check"}, 2},  {"ShichosonCode.csv", {"check"}, 2}, {"Noki.txt", {"check"}, 2},
        {"ShichosonData.csv", {"reach", "7"}, 2}, {"KukanKyori.csv", {"check"}, 2}, {"Catalog.csv", {"check"}, 2},
        {"Kojo.csv", {"reach", "7"}, 2},      {"ZelmoraNo.bmp", {"check"}, 2},     {"Kidori.txt", {"members", "7"}, 2},
        {"Members/MNum007.txt", {"resource", "7", "--species", "0"}, 2},
        {"Logs/KNum007.txt", {"predict", "7"}, 0}, // a cache: computed again and written in its place
        {"Maps/CMap007.bmp", {"reach", "7", "--png", "PNG"}, 0},
    };
    QTemporaryDir out;
    for (const auto& c : cases) {
        // The region is written anew for each row, so a file replaced by a pipe in one round is a
        // regular file again in the next.
        WriteRegion();
        const auto pipe = dir / c.File;
        // mkfifo fails when the name is taken, so the regular file has to go first.
        std::filesystem::remove(pipe);
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0) << c.File;
        QStringList args = c.Args;
        // The replacement is case-sensitive, so the option --png keeps its name and only the
        // placeholder changes.
        args.replaceInStrings("PNG", out.filePath("map.png"));
        // Opening a pipe that has no writer blocks; the time limit turns such a wait into a
        // failure of this row instead of a test run that hangs.
        const TRun run = RunWithin(TEMBROOK_BATCH, args, dir, 60);
        EXPECT_EQ(run.Exit, c.Exit) << c.File << '\n' << run.Err.left(400).toStdString();
        if (c.Exit == 2) EXPECT_FALSE(run.Err.isEmpty()) << c.File;
        std::error_code ec;
        // The pipe must be gone before the next WriteRegion, which would otherwise find it under
        // the name of a file it writes. The overload with an error code does not throw if the
        // removal fails.
        std::filesystem::remove(pipe, ec);
    }
}

// Damage changes the bytes of a good raster in place. Leaving a null array means that there is to
// be no file at all.
struct TRasterDamage {
    const char* Name;
    std::function<void(QByteArray&)> Damage;
};

// Without it GoogleTest would print the raw bytes of the std::function in each failure.
void PrintTo(const TRasterDamage& c, std::ostream* out) { *out << c.Name; }

class BatchDamagedRaster : public BatchTest, public ::testing::WithParamInterface<TRasterDamage> {};

// A raster that is not what it must be is a broken data file: the program's
// message with the reason, status 2, and no flood of empty-centre warnings.
TEST_P(BatchDamagedRaster, IsABadDataFile)
{
    QByteArray bytes = FixtureRaster();
    GetParam().Damage(bytes);
    // QByteArray tells null from empty: the row Missing leaves a null array and the file is
    // removed, while Empty leaves QByteArray(""), which is not null and is written as a file of
    // length 0.
    if (bytes.isNull()) std::filesystem::remove(dir / "ZelmoraNo.bmp");
    else Write("ZelmoraNo.bmp", bytes);
    QTemporaryDir out;
    // The three commands use the raster differently, for loading alone, for a map and for GIS
    // outlines, and must all stop with the same message before they write anything.
    for (const QStringList& args : {QStringList{"check"}, QStringList{"reach", "7"},
                                    QStringList{"gis", "--gpkg", out.filePath("r.gpkg")}}) {
        const TRun run = RunWithin(TEMBROOK_BATCH, args, dir, 60);
        EXPECT_EQ(run.Exit, 2) << args.join(' ').toStdString() << '\n' << run.Err.left(400).toStdString();
        EXPECT_TRUE(run.Err.startsWith(QStringLiteral("地図のビットマップファイル \"ZelmoraNo.bmp\" が存在しません."))) << run.Err.left(400).toStdString();
        // This is the warning about a municipality without pixels; a raster without usable numbers
        // would bring it once for each of them.
        EXPECT_FALSE(run.Err.contains(QStringLiteral("Totalが0"))) << args.join(' ').toStdString();
        EXPECT_EQ(run.Out, "");
    }
    EXPECT_FALSE(QFile::exists(out.filePath("r.gpkg")));
}

// Each row damages one thing, so the rest of the file stays as FixtureRaster made it. Byte 28
// holds the bits per pixel, 32 in the fixture.
INSTANTIATE_TEST_SUITE_P(
    Rasters, BatchDamagedRaster,
    ::testing::Values(TRasterDamage{"Missing", [](QByteArray& b) { b = QByteArray(); }},
                      TRasterDamage{"Empty", [](QByteArray& b) { b = QByteArray(""); }},
                      TRasterDamage{"NotBM", [](QByteArray& b) { b[0] = 'X'; b[1] = 'X'; }},
                      TRasterDamage{"Truncated", [](QByteArray& b) { b.truncate(b.size() / 2); }},
                      TRasterDamage{"SixtyFourBits", [](QByteArray& b) { b[28] = 64; }},
                      // Every number 0: no municipality at all, said once rather than once for each.
                      TRasterDamage{"AllZero",
                                    [](QByteArray& b) {
                                        // The pixels start at byte 70, four bytes each, and the
                                        // first of the four is the municipality number. The
                                        // colours after it stay, so the picture still looks right
                                        // while it names no municipality.
                                        for (qsizetype i = 70; i < b.size(); i += 4) b[i] = 0;
                                    }},
                      // The header kept, the pixels random: numbers beyond the region's count.
                      TRasterDamage{"RandomPixels",
                                    [](QByteArray& b) {
                                        // A fixed seed gives the same pixels in every run, so a
                                        // failure can be repeated.
                                        std::uint32_t x = 12345;
                                        for (qsizetype i = 70; i < b.size(); ++i) {
                                            // The unsigned product wraps at 32 bits as intended.
                                            // The top byte is taken because the low bits of such a
                                            // generator repeat after short periods.
                                            x = x * 1664525u + 1013904223u;
                                            b[i] = static_cast<char>(x >> 24);
                                        }
                                    }}),
    [](const auto& info) { return std::string(info.param.Name); });

// Labels all within the region's count but scattered at random: the outlines
// would take minutes and gigabytes; the tracing refuses within seconds.
TEST_F(BatchTest, RasterOfRandomNumbersIsRefusedByTheTracingQuickly)
{
    // Here the numbers themselves are valid, so the checks on the header and on the range let the
    // raster pass and the refusal has to come from the tracing.
    QByteArray bytes = FixtureRaster();
    std::uint32_t x = 777;
    for (qsizetype i = 70; i < bytes.size(); i += 4) {
        x = x * 1664525u + 1013904223u;
        // The result is 1..179 and never 0: a top byte of 200 gives 200 % 179 = 21 and so
        // municipality 22.
        bytes[i] = static_cast<char>(1 + (x >> 24) % MunicipalityCount);
    }
    Write("ZelmoraNo.bmp", bytes);
    QTemporaryDir out;
    // Both commands need the outlines, one as GIS features and one for the lines of a PDF page.
    for (const QStringList& args : {QStringList{"gis", "--gpkg", out.filePath("r.gpkg")},
                                    QStringList{"reach", "7", "--pdf", out.filePath("r.pdf")}}) {
        // A bad raster like any other: the raster's message and the fault, status 2.
        const TRun run = RunWithin(TEMBROOK_BATCH, args, dir, 60);
        EXPECT_EQ(run.Exit, 2) << run.Err.left(400).toStdString();
        EXPECT_TRUE(run.Err.startsWith(QStringLiteral("地図のビットマップファイル \"ZelmoraNo.bmp\" が存在しません."))) << run.Err.left(400).toStdString();
        // Counted, not just looked for: the reason must be given once, not once for each
        // municipality whose outline fails.
        EXPECT_EQ(run.Err.count(QStringLiteral("細かすぎて")), 1) << run.Err.left(400).toStdString();
        EXPECT_EQ(run.Out, "");
    }
    EXPECT_FALSE(QFile::exists(out.filePath("r.pdf")));
    EXPECT_FALSE(QFile::exists(out.filePath("r.gpkg")));
}

// Standard output is a file like any other: a full disk there is a failed run.
TEST_F(BatchTest, StandardOutputThatCannotBeWrittenGivesExitThree)
{
    testing::TFullFileSystem fs;
    // Every write to /dev/full fails with "No space left on device", so this target needs no
    // mount. A real full file system joins it where one can be mounted.
    QStringList targets{"/dev/full"};
    if (fs.Mounted()) {
        fs.Fill();
        targets << QString::fromStdString((fs.Dir() / "out.csv").string());
    }
    for (const QString& target : targets)
        for (const QStringList& args : {QStringList{"reach", "7", "--format", "csv"}, QStringList{"check"},
                                        QStringList{"help"}, QStringList{"chart", "1", "--start", "2026-04-01"}}) {
            // The commands range from a few lines to a longer table. Short output can sit in a
            // buffer until the end of the run, so the failure may show only at the last flush, and
            // the status has to take that into account.
            const TRun run = RunWithin(TEMBROOK_BATCH, args, dir, 60, target);
            EXPECT_EQ(run.Exit, 3) << target.toStdString() << ": " << args.join(' ').toStdString();
            EXPECT_TRUE(run.Err.contains("standard output could not be written: No space left on device"))
                << run.Err.toStdString();
        }
}

TEST_F(BatchTest, ResourceFromTheReachIsTheSupplysLogs)
{
    // Fixture distances: municipality i to j is i + j km, so 1 reaches 2..48 under 50 km.
    const TRun supply = Run({"supply", "1", "--km", "50", "--species", "0", "--format", "json"});
    ASSERT_EQ(supply.Exit, 0) << supply.Err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(supply.Out.toUtf8()).object();
    // Municipality 1 itself and 2..48 make 48; 49 lies at 1 + 49 = 50 km, which is no longer under
    // 50.
    EXPECT_EQ(json["municipalities"].toArray().size(), 48);
    std::map<int, double> logs;
    for (const QJsonValue& row : json["rows"].toArray()) logs[row["diameter"].toInt()] = row["logs"].toDouble();
    // One species has 29 diameters, a third of the 87 lines that the log file has for three
    // species.
    ASSERT_EQ(logs.size(), 29u);

    const TRun resource = Run({"resource", "1", "--species", "0", "--supply", "reach", "--km", "50", "--format", "json"});
    ASSERT_EQ(resource.Exit, 0) << resource.Err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(resource.Out.toUtf8()).object()["rows"].toArray();
    // The resource table has fewer diameters than the supply, 16 against 29, so the values are
    // matched by diameter and not by row.
    ASSERT_EQ(rows.size(), 16);
    double any = 0;
    for (const QJsonValue& row : rows) {
        // The comparison is exact on purpose: both commands must report the same sum, not two
        // roundings of it.
        EXPECT_EQ(row["resource"].toDouble(), logs[row["diameter"].toInt()]) << row["diameter"].toInt();
        any += row["resource"].toDouble();
    }
    // Without this the loop above would also pass on a table of zeros.
    EXPECT_GT(any, 0);

    const TRun text = Run({"supply", "1", "--km", "50"});
    ASSERT_EQ(text.Exit, 0);
    // The selected municipality comes first with a distance of 0.0, then 2 at 1 + 2 = 3 km.
    EXPECT_TRUE(text.Out.startsWith("# 50 km: 48 municipalities\n#   1    0.0 町1\n#   2    3.0 町2\n")) << text.Out.toStdString();
    // One heading, 48 municipalities and 87 log lines make 136.
    EXPECT_EQ(text.Out.count('\n'), 1 + 48 + 87); // the reach, then the log file's lines
}

TEST_F(BatchTest, OptionWithoutValueIsABadArgument)
{
    // Run must not add its own --dir here: the words after the bare option would then be open to
    // being read as its value.
    const TRun run = Run({"check", "--dir"}, false);
    EXPECT_EQ(run.Exit, 1);
    EXPECT_TRUE(run.Err.startsWith("tembrook-batch check: option --dir needs a value\nusage: check")) << run.Err.toStdString();
}

TEST_F(BatchTest, BrokenDataFileGivesExitTwoAndTheProgramsMessage)
{
    // The distance of municipality 2 becomes a word. Changing the table and calling files.Write()
    // again puts the broken file into the region that SetUp had written.
    files.files["KukanKyori.csv"][3] = "2,町2,abc,-";
    files.Write();
    // The distances are read while the region loads, so even commands that print none of them must
    // stop, and before they print anything.
    for (const QStringList& args : {QStringList{"check"}, QStringList{"reach", "1"}, QStringList{"members", "1"}}) {
        const TRun run = Run(args);
        EXPECT_EQ(run.Exit, 2) << args.join(' ').toStdString();
        EXPECT_EQ(run.Out, "");
        // The program's message, then what is wrong.
        EXPECT_TRUE(run.Err.startsWith(QStringLiteral("ファイル \"KukanKyori.csv\" 関連のエラーです. プログラムを停止します.\n")))
            << run.Err.toStdString();
        // The offending text is quoted, so that the user can find the place in the file.
        EXPECT_TRUE(run.Err.contains(QStringLiteral("\"abc\""))) << run.Err.toStdString();
    }
}

TEST_F(BatchTest, UnreadableSawingTableOrRequirementFileGivesExitTwo)
{
    struct TCase {
        const char* File;
        QByteArray Bytes;
        QStringList Args;
    };
    // The sawing table has its header and no rows; the requirement file has a letter where a
    // number belongs. Each row runs a command that needs the file in question.
    const TCase cases[] = {
        {"Kidori.txt", "header\r\n", {"members", "1"}},
        {"Members/MNum001.txt", "0 0 0 0 x\r\n", {"resource", "1", "--species", "0"}},
    };
    for (const TCase& c : cases) {
        // Writing the region anew takes back the damage of the round before, so each command meets
        // just its own broken file.
        WriteRegion();
        Write(c.File, c.Bytes);
        const TRun run = Run(c.Args);
        EXPECT_EQ(run.Exit, 2) << c.File;
        EXPECT_EQ(run.Out, "");
        // The message must give the name with its folder, as in Members/MNum001.txt, not the bare
        // file name.
        EXPECT_TRUE(run.Err.contains(QString::fromLatin1(c.File))) << run.Err.toStdString();
    }
}

TEST_F(BatchTest, ReachPrintsTheNearbyBusinessesAndSavesTheMap)
{
    // The list on stdout and the picture come from one run, and the picture's option must add
    // nothing to the output.
    const TRun run = Run({"reach", "1", "--png", Path("reach.png")});
    EXPECT_EQ(run.Exit, 0);
    EXPECT_EQ(run.Err, "");
    // The sawmill of municipality 1 itself, the plywood mill 4 km away in 3, the
    // precut plant 3 km away in 2.
    // Five kinds, each heading followed by its businesses by distance and three
    // blank lines: the sawmill in municipality 1 itself, the plywood mill 4 km
    // away in 3, the precut plant 3 km away in 2 (both named in the catalogue).
    EXPECT_EQ(run.Out, QStringLiteral("=====  製材 （水色）  =====\n  0.0km  木材一号（カタログ有）\n\n\n\n"
                                      "=====  合板 （黒色）  =====\n  4.0km  合板工業\n\n\n\n"
                                      "=====  集成材 （緑色）  =====\n\n\n\n\n"
                                      "=====  プレカット （黄色）  =====\n  3.0km  木材一号（カタログ有）\n\n\n\n"
                                      "=====  森林組合 （赤色）  =====\n\n\n\n"));
    // The saved picture has a size of its own, 768 pixels square, whatever the size of the raster.
    const QImage map(Path("reach.png"));
    EXPECT_EQ(map.size(), QSize(768, 768));
    // The three businesses lie at 0, 3 and 4 km, so the explicit 50 km must give the same list.
    EXPECT_EQ(Run({"reach", "1", "--km", "50"}).Out, run.Out);
}

TEST_F(BatchTest, WriteFailuresGiveExitThreeAndTheFileWithTheReason)
{
    // The folder is never created. The last check of each round makes sure that the program does
    // not create it either to get its file written.
    const QString missing = Path("missing");
    struct TCase {
        QStringList Args;
        QString File;
        bool PrintsResult; // reach prints its list before saving the picture
    };
    const TCase cases[] = {
        {{"reach", "1", "--png", missing + "/r.png"}, missing + "/r.png", true},
        {{"chart", "1", "--start", "2026-04-01", "--png", missing + "/c.png"}, missing + "/c.png", false},
        {{"chart", "1", "--start", "2026-04-01", "--jwc", missing + "/c.jwc"}, missing + "/c.jwc", false},
        {{"report", "1", "--pdf", missing + "/r.pdf"}, missing + "/r.pdf", false},
    };
    for (const TCase& c : cases) {
        const TRun run = Run(c.Args);
        EXPECT_EQ(run.Exit, 3) << c.Args.join(' ').toStdString();
        // A non-empty output is expected exactly where PrintsResult is set; the other commands
        // must leave stdout empty when their file fails.
        EXPECT_EQ(!run.Out.isEmpty(), c.PrintsResult) << run.Out.toStdString();
        // The message starts with the command and the full path, so a script that runs several
        // commands can tell which file is meant.
        EXPECT_TRUE(run.Err.startsWith(QStringLiteral("tembrook-batch %1: ファイル \"%2\"").arg(c.Args[0], c.File)))
            << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains("No such file or directory")) << run.Err.toStdString();
        EXPECT_FALSE(std::filesystem::exists(missing.toStdString()));
    }
}

// A full disk (or a file-size limit where no tmpfs can be mounted): the files that
// stood there stay byte for byte, the message names the file and the system's
// reason, and the run ends with status 3.
TEST_F(BatchTest, FullDiskKeepsTheOldFilesAndGivesExitThree)
{
    testing::TFailingWrites fs;
    const QByteArray old("the picture the user made last week");
    const QString png = QString::fromStdString((fs.Dir() / "c.png").string());
    const QString jwc = QString::fromStdString((fs.Dir() / "c.jwc").string());
    const QString pdf = QString::fromStdString((fs.Dir() / "r.pdf").string());
    // The old files have to be in place before Fill, since no further write is expected to succeed
    // after it.
    for (const QString& f : {png, jwc, pdf}) ASSERT_TRUE(WriteFileAtomically(f.toStdString(), old).Ok());
    fs.Fill();

    // The first command line writes two files in one run, so neither the picture nor the drawing
    // may be touched when the run fails.
    for (const QStringList& args : {QStringList{"chart", "1", "--start", "2026-04-01", "--png", png, "--jwc", jwc},
                                    QStringList{"reach", "1", "--png", png}, QStringList{"report", "1", "--pdf", pdf}}) {
        const TRun run = Run(args);
        EXPECT_EQ(run.Exit, 3) << args.join(' ').toStdString();
        // The reason depends on how the failure is brought about, a full disk or a size limit, so
        // it is asked from the helper.
        EXPECT_TRUE(run.Err.contains(fs.Reason())) << run.Err.toStdString();
    }
    // Comparing the bytes would show a file that was truncated or half written before the error,
    // which a mere check for existence would miss.
    for (const QString& f : {png, jwc, pdf}) EXPECT_EQ(ReadFileBytes(f.toStdString()), old) << f.toStdString();
}

TEST_F(BatchTest, PrecomputeOnAFullDiskFailsAndKeepsTheOldLog)
{
    const auto logs = dir / "Logs";
    // The failing writes cover just the Logs folder; the rest of the region stays as SetUp wrote
    // it. The old log is written after this line, because a file system mounted on the folder
    // would hide what was there before.
    testing::TFailingWrites fs(logs);
    const QByteArray old("an old log the new data makes stale\r\n");
    ASSERT_TRUE(WriteFileAtomically(logs / "KNum001.txt", old).Ok());
    // An hour older than the data, the log counts as stale. A fresh one would be read from the
    // cache, and the run would not try to write it.
    std::filesystem::last_write_time(logs / "KNum001.txt",
                                     std::filesystem::last_write_time(dir / "ShichosonData.csv") - std::chrono::hours(1));
    fs.Fill();

    const TRun run = Run({"precompute", "--jobs", "1"});
    EXPECT_EQ(run.Exit, 3);
    // The summary must admit the failures; the exit status alone would not show what became of the
    // municipalities.
    EXPECT_FALSE(run.Out.contains(", 0 failed")) << run.Out.toStdString();
    EXPECT_TRUE(run.Err.contains(fs.Reason())) << run.Err.left(400).toStdString();
    EXPECT_EQ(ReadFileBytes(logs / "KNum001.txt"), old);
}

// The report writes its PDF and nothing else.
TEST_F(BatchTest, ReportWritesTwoA4Pages)
{
    const QString pdf = Path("report.pdf");
    const TRun run = Run({"report", "1", "--pdf", pdf, "--km", "50", "--start", "2027-04-01", "--species", "2"});
    EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out, "");
    // A missing tool fails the test here instead of skipping it, so pdfinfo is a requirement for
    // running these tests.
    ASSERT_FALSE(QStandardPaths::findExecutable("pdfinfo").isEmpty()) << "pdfinfo (poppler-utils) is needed";
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    // The run of blanks is the column layout of pdfinfo's output and has to match exactly.
    EXPECT_TRUE(out.contains("Pages:           2")) << out.toStdString();
    // A4 is 210 x 297 mm, which is 595 x 842 points after rounding.
    EXPECT_TRUE(out.contains("595 x 842 pts (A4)")) << out.toStdString();
}

// A bad choice exits 1 with the reason and leaves no file.
TEST_F(BatchTest, ReportRefusesBadChoices)
{
    const QString pdf = Path("report.pdf");
    struct TCase {
        QStringList Args;
        const char* Message;
    };
    // Each row has one fault, and the rest of its command line is valid, so the message must be
    // about that fault. 2027-02-30 has the right form but is no day of the calendar.
    const TCase cases[] = {
        {{"report", "180", "--pdf", pdf}, "municipality number must be 1..179, not '180'"},
        {{"report", "1"}, "--pdf is required"},
        {{"report", "1", "--pdf", pdf, "--km", "70"}, "--km must be 50, 100 or 150"},
        {{"report", "1", "--pdf", pdf, "--start", "2027-02-30"}, "--start needs a date YYYY-MM-DD, not '2027-02-30'"},
        {{"report", "1", "--pdf", pdf, "--species", "3"},
         "--species must be 0 (larch), 1 (Todo fir) or 2 (sugi), not '3'"},
    };
    for (const TCase& c : cases) {
        const TRun bad = Run(c.Args);
        EXPECT_EQ(bad.Exit, 1) << c.Message;
        EXPECT_TRUE(bad.Err.startsWith(QStringLiteral("tembrook-batch report: ") + QString::fromUtf8(c.Message) + '\n'))
            << bad.Err.toStdString();
        // The PDF is not removed between the rounds, so a file written by one bad run would also
        // show in those after it.
        EXPECT_FALSE(std::filesystem::exists(pdf.toStdString())) << c.Message;
    }
}

// A saved plan names the region, the municipality and the options; a damaged
// plan or one of a missing region writes nothing.
TEST_F(BatchTest, ReportOfAPlan)
{
    const QString pdf = Path("plan.pdf");
    TPlan plan;
    plan.RegionDir = dir;
    plan.Shichoson = 1;
    plan.ReachKm = 50;
    plan.Chakko = QDate(2027, 4, 1);
    plan.Jushu = 2;
    const QString file = Path("site.tembrook");
    ASSERT_TRUE(WritePlan(file.toStdString(), plan).Ok());
    // No --dir: the region comes from the plan alone.
    const TRun run = Run({"report", "--plan", file, "--pdf", pdf}, false);
    EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
    EXPECT_TRUE(std::filesystem::exists(pdf.toStdString()));
    // Removed so that the checks below can tell whether a refused plan wrote a PDF.
    std::filesystem::remove(pdf.toStdString());

    plan.RegionDir = dir / "gone";
    const QString gone = Path("gone.tembrook");
    ASSERT_TRUE(WritePlan(gone.toStdString(), plan).Ok());
    const QString damaged = Path("damaged.tembrook");
    // Thirty characters cut the JSON in the middle, so it cannot be parsed; the other bad plan is
    // well-formed and fails on its region.
    Write("damaged.tembrook", PlanJson(plan).left(30));
    for (const QString& bad : {gone, damaged}) {
        const TRun refused = Run({"report", "--plan", bad, "--pdf", pdf}, false);
        // Both are bad data and not bad arguments, hence 2 and not 1.
        EXPECT_EQ(refused.Exit, 2) << bad.toStdString();
        EXPECT_FALSE(refused.Err.isEmpty());
        EXPECT_FALSE(std::filesystem::exists(pdf.toStdString()));
    }
    // The plan already names the municipality and the region, so giving them again on the command
    // line is a bad argument.
    const TRun both = Run({"report", "1", "--plan", file, "--pdf", pdf});
    EXPECT_EQ(both.Exit, 1);
}

// A plan's own layers are drawn on the report's map and named in its legend,
// as the window's exported page draws them; the plan without them draws none.
TEST_F(BatchTest, ReportOfAPlanDrawsItsOwnLayers)
{
    // Unlike pdfinfo above, these tools are optional: without one of them the test is skipped.
    for (const char* tool : {"ogr2ogr", "pdftoppm", "pdftotext"})
        if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed";
    // The region declares no coordinate system: the layer counts raster columns and rows.
    Write("sites.geojson", R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},)"
                           R"("geometry":{"type":"LineString","coordinates":[[300,300],[1500,1500]]}}]})");
    const QString gpkg = Path("sites.gpkg");
    // The GeoJSON driver takes coordinates for longitude and latitude when nothing else is said;
    // -a_srs None removes that, so 300 and 1500 stay plain raster columns and rows.
    const TRun made = testing::RunProcess("ogr2ogr", {"-f", "GPKG", "-a_srs", "None", gpkg, Path("sites.geojson")});
    ASSERT_EQ(made.Exit, 0) << made.Err.toStdString();

    TPlan plan;
    plan.RegionDir = dir;
    plan.Shichoson = 1;
    plan.ReachKm = 50;
    // The plan without a layer is written before the layer is added to the same object, so the two
    // files differ in nothing else.
    const QString bare = Path("bare.tembrook");
    ASSERT_TRUE(WritePlan(bare.toStdString(), plan).Ok());
    TOwnLayer layer;
    layer.Path = gpkg;
    layer.Name = QStringLiteral("sites.gpkg");
    layer.Style.Colour = 0xFF00A0;
    layer.Style.WidthMm = 1.5f;
    plan.Layers.push_back(layer);
    const QString layered = Path("layered.tembrook");
    ASSERT_TRUE(WritePlan(layered.toStdString(), plan).Ok());

    // The layer's pink on the first page, read by poppler.
    const auto pinkOnPage = [&](const QString& planFile, const char* name) -> std::pair<int, QString> {
        const QString pdf = Path(name) + ".pdf";
        const TRun run = Run({"report", "--plan", planFile, "--pdf", pdf}, false);
        EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
        // pdftoppm adds the page number to the given name, which gives the -1.png read below; the
        // number has one digit because the report has two pages.
        EXPECT_EQ(testing::RunProcess("pdftoppm", {"-f", "1", "-l", "1", "-r", "60", "-png", pdf, Path(name)}).Exit, 0);
        QImage page(Path(name) + "-1.png");
        int pink = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                // The layer's colour 0xFF00A0 is red 255, green 0, blue 160. The bounds leave room
                // around it for edges blended with the map beneath.
                pink += c.red() > 200 && c.green() < 80 && c.blue() > 110 && c.blue() < 210;
            }
        return {pink, testing::RunProcess("pdftotext", {"-f", "1", "-l", "1", pdf, "-"}).Out};
    };
    const auto [without, bareText] = pinkOnPage(bare, "bare");
    const auto [with, layeredText] = pinkOnPage(layered, "layered");
    // Measured against the page without the layer, since the map may have some pink of its own. At
    // 60 dots per inch a line of 1.5 mm is about 3.5 pixels wide, so 100 pixels need a visible
    // length of roughly 30.
    EXPECT_GT(with, without + 100) << with << " pink pixels, " << without << " without the layer";
    EXPECT_TRUE(layeredText.contains(QStringLiteral("sites.gpkg"))) << layeredText.toStdString();
    EXPECT_FALSE(bareText.contains(QStringLiteral("sites.gpkg")));

    // A layer whose file is gone is said, and the report is still written without it.
    std::filesystem::remove(gpkg.toStdString());
    // A missing layer is a warning, not a failure: status 0, unlike a plan whose region is
    // missing, which gives 2.
    const TRun gone = Run({"report", "--plan", layered, "--pdf", Path("gone.pdf")}, false);
    EXPECT_EQ(gone.Exit, 0) << gone.Err.toStdString();
    EXPECT_TRUE(gone.Err.contains(QStringLiteral("sites.gpkg"))) << gone.Err.toStdString();
}

TEST_F(BatchTest, ChartPrintsOneLinePerBar)
{
    const TRun all = Run({"chart", "1", "--start", "2026-04-01"});
    EXPECT_EQ(all.Exit, 0);
    EXPECT_EQ(all.Err, "");
    // A line has the bar's key, its first and last day, the number of days, which may be negative,
    // and a 0 or 1 for the arrow.
    const QRegularExpression bar(R"(^\w+ \d{4}/\d\d/\d\d \d{4}/\d\d/\d\d -?\d+ [01]$)");
    const QStringList lines = all.Out.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines) EXPECT_TRUE(bar.match(line).hasMatch()) << line.toStdString();
    // The blank after the comma is deliberate: names in the list may be separated with or without
    // one, as the comparison below shows.
    const TRun fewer = Run({"chart", "1", "--start", "2026-04-01", "--uncheck", "lumber, glulam"});
    EXPECT_EQ(fewer.Exit, 0);
    EXPECT_LT(fewer.Out.split('\n', Qt::SkipEmptyParts).size(), lines.size());
    // The window's control names are aliases of the keys.
    EXPECT_EQ(Run({"chart", "1", "--start", "2026-04-01", "--uncheck", "KozoCB,GLamCB"}).Out, fewer.Out);
    // Each of the other three bars is named once by its key and once by its control name, so the
    // two outputs agree only if both forms mean the same bar.
    EXPECT_EQ(Run({"chart", "1", "--start", "2026-04-01", "--uncheck", "core-square,CoreHCB,laminae"}).Out,
              Run({"chart", "1", "--start", "2026-04-01", "--uncheck", "CoreSCB,core-flat,LaminaCB"}).Out);
}

TEST_F(BatchTest, PredictPrintsTheLogFileAndMembersAndResourceUseIt)
{
    const TRun predict = Run({"predict", "1"});
    EXPECT_EQ(predict.Exit, 0);
    EXPECT_EQ(predict.Err, "");
    QFile log(QString::fromStdString(NumberedFile(dir, "Logs", "KNum", 1, ".txt").string()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The file has CRLF line ends and stdout has LF; apart from that they must agree byte for
    // byte.
    EXPECT_EQ(predict.Out, QString::fromLatin1(log.readAll()).replace("\r\n", "\n"));
    EXPECT_EQ(predict.Out.count('\n'), 87);

    const TRun members = Run({"members", "1"});
    EXPECT_EQ(members.Exit, 0);
    EXPECT_EQ(members.Err, "");
    const QStringList lines = members.Out.split('\n', Qt::SkipEmptyParts);
    // A line begins with four indices that run 0..2, 0..2, 0..1 and 0..4, so there are 3 x 3 x 2 x
    // 5 = 90 of them, from "0 0 0 0" to "2 2 1 4".
    ASSERT_EQ(lines.size(), 90);
    EXPECT_TRUE(lines.front().startsWith("0 0 0 0 "));
    EXPECT_TRUE(lines.back().startsWith("2 2 1 4 "));

    const TRun resource = Run({"resource", "1", "--species", "0"});
    EXPECT_EQ(resource.Exit, 0);
    EXPECT_EQ(resource.Err, "");
    for (const QString& row : resource.Out.split('\n', Qt::SkipEmptyParts)) EXPECT_TRUE(row.contains('\t'));
}

// A region whose log cache cannot be kept (a read-only mount, a file where the
// Logs folder should be) still gives every command the computed prediction, and
// says once that the cache was not kept.
TEST_F(BatchTest, RegionThatCannotKeepItsCacheStillAnswers)
{
    // The reference has to be taken first, while Logs is still a folder that can be written.
    const TRun writable = Run({"predict", "1"});
    ASSERT_EQ(writable.Exit, 0) << writable.Err.toStdString();
    // A prediction of nothing but zeros would make the comparison below pass for a wrong reason.
    ASSERT_TRUE(writable.Out.contains(QRegularExpression(" [1-9]\\d*\n"))) << "the fixture predicts some logs";
    QTemporaryDir out;
    for (const bool readOnly : {false, true}) {
        // This removes the folder in the first pass and, in the second, the plain file that the
        // first pass put there. It must come before the lock, which would forbid it.
        std::filesystem::remove_all(dir / "Logs");
        if (!readOnly) Write("Logs", "not a folder");
        // The optional lets the lock start after the folder has been prepared, in the second pass
        // alone; it ends with the pass.
        std::optional<testing::TReadOnlyFolder> locked;
        if (readOnly) {
            locked.emplace(dir);
            // A skip here ends the test, but the pass with the plain file has been checked by
            // then.
            if (!locked->ReadOnly()) GTEST_SKIP() << locked->WhyNot();
        }
        const QString where = readOnly ? "read-only region: " : "Logs is a file: ";
        // The results go to a folder outside the region, so only the cache meets the obstacle and
        // the commands can still end with 0.
        const QString pdf = out.filePath("r.pdf"), gpkg = out.filePath("r.gpkg");
        for (const QStringList& args : {QStringList{"predict", "1"}, QStringList{"members", "1"},
                                        QStringList{"resource", "1", "--species", "0"},
                                        QStringList{"report", "1", "--pdf", pdf}, QStringList{"gis", "--gpkg", gpkg}}) {
            const TRun run = Run(args);
            EXPECT_EQ(run.Exit, 0) << (where + args.join(' ') + '\n' + run.Err.left(600)).toStdString();
            // The count must be exactly 1: the loss of the cache is reported, but not again for
            // each log that could not be kept.
            EXPECT_EQ(run.Err.count(QStringLiteral("キャッシュ")), 1) << (where + args.join(' ') + '\n' + run.Err.left(600)).toStdString();
            if (args[0] == "predict") EXPECT_EQ(run.Out, writable.Out) << where.toStdString();
        }
        // The program must not clear the obstacle by replacing the user's file with a folder.
        EXPECT_FALSE(std::filesystem::is_directory(dir / "Logs")) << where.toStdString();
    }
}

TEST_F(BatchTest, PrecomputeFillsTheCacheThenReadsIt)
{
    // The pattern fixes the whole line, including "0 failed", and captures how many logs were
    // computed and how many came from the cache. The seconds vary, so they are matched by form
    // alone.
    const QRegularExpression summary(
        R"(^precomputed 179 municipalities \((\d+) computed, (\d+) from the cache, 0 failed\) in \d+\.\d s with 2 jobs\n$)");
    // Logs count as fresh only when newer than the data file by the 2-second file stamps.
    std::filesystem::last_write_time(dir / "ShichosonData.csv",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    const TRun first = Run({"precompute", "--jobs", "2"});
    EXPECT_EQ(first.Exit, 0);
    EXPECT_EQ(first.Err, "");
    const auto a = summary.match(first.Out);
    ASSERT_TRUE(a.hasMatch()) << first.Out.toStdString();
    // Logs starts empty, so the first run has to compute all 179; the second must find all of them
    // in the cache.
    EXPECT_EQ(a.captured(1), "179");
    const auto b = summary.match(Run({"precompute", "--jobs", "2"}).Out);
    ASSERT_TRUE(b.hasMatch());
    EXPECT_EQ(b.captured(2), "179");
}

TEST_F(BatchTest, PrecomputeWithoutForestDataIsABadDataFile)
{
    files.files["ShichosonData.csv"] = QStringList{"<absent>"};
    files.Write();
    const TRun run = Run({"precompute"});
    // Forest data is an input, so its absence is status 2. The message is compared whole: it is
    // said once, not for each of the 179 municipalities, and no summary follows it.
    EXPECT_EQ(run.Exit, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, QStringLiteral("ShichosonData.csv がないため、収穫予測を計算できません\n"));
}

// --format csv|json, read back by python3's csv and json modules.
struct TFormatCase {
    const char* Name;
    QStringList Args;
    QStringList Keys;  // the JSON row fields the README documents
    bool Municipality; // the table belongs to municipality 1
    // The values of one text line, and of one CSV record, compared as word lists.
    QStringList (*TextValues)(const QString& line);
    // Some tables print their values in another order or form than the CSV, so each case brings
    // its own two functions; both must end in the same list of words.
    QStringList (*CsvValues)(const QStringList& record);
};

void PrintTo(const TFormatCase& c, std::ostream* out)
{
    *out << c.Args.join(' ').toStdString();
}

QStringList Words(const QString& line)
{
    // Blanks and tabs both separate values, so the tab-separated resource table needs no function
    // of its own.
    return line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

QStringList NonEmpty(const QStringList& record)
{
    // Columns that do not apply are empty in the CSV and have no word in the text: "municipalities
    // 179" is two words there, but a record with an empty kind here.
    QStringList values;
    for (const QString& v : record)
        if (!v.isEmpty()) values << v;
    return values;
}

// A nearby-list line: "  4.0km  合板工業" (the catalogue mark after the name); headings and blank lines have none.
QStringList NearbyTextValues(const QString& line)
{
    // An empty list tells the test to drop the line, so the headings do not count as rows.
    return line.startsWith(QStringLiteral("=====")) ? QStringList() : Words(line);
}

QStringList NearbyCsvValues(const QStringList& r)
{
    // kind, rank, name, distance, municipality, address, telephone, catalogue
    return {r[3] + QStringLiteral("km"), r[2] + (r[7].isEmpty() ? QString() : QStringLiteral("（カタログ有）"))};
}

class BatchFormats : public BatchTest, public ::testing::WithParamInterface<TFormatCase> {
protected:
    // Runs read_table.py KIND on the bytes and returns what it printed.
    QJsonObject Read(const char* kind, const QString& bytes)
    {
        // The output is saved in the region folder under the name of the kind, so the Python
        // script reads the bytes as a user's program would.
        const QString file = Path(kind);
        EXPECT_TRUE(WriteFileAtomically(file.toStdString(), bytes.toUtf8()).Ok());
        QProcess python;
        python.start(QStringLiteral(TEMBROOK_PYTHON), {QStringLiteral(TEMBROOK_READ_TABLE), QString::fromLatin1(kind), file});
        python.waitForFinished(60000);
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    }
};

TEST_P(BatchFormats, CsvHoldsTheTextValuesAndJsonTheDocumentedFields)
{
    const TFormatCase& c = GetParam();
    if (!QFile::exists(QStringLiteral(TEMBROOK_PYTHON))) GTEST_SKIP() << "no " TEMBROOK_PYTHON;
    const TRun text = Run(c.Args);
    ASSERT_EQ(text.Exit, 0) << text.Err.toStdString();
    // Text is the format used when none is asked for.
    EXPECT_EQ(Run(c.Args + QStringList{"--format", "text"}).Out, text.Out);
    std::vector<QStringList> textRows;
    for (const QString& line : text.Out.split('\n'))
        if (const QStringList values = c.TextValues(line); !values.isEmpty()) textRows.push_back(values);
    ASSERT_FALSE(textRows.empty());

    const TRun csv = Run(c.Args + QStringList{"--format", "csv"});
    EXPECT_EQ(csv.Exit, 0);
    EXPECT_EQ(csv.Err, "");
    // A byte order mark would become part of the first column's name for a reader that does not
    // expect one.
    EXPECT_FALSE(csv.Out.startsWith(QChar(0xFEFF)));
    const QJsonObject read = Read("csv", csv.Out);
    const QJsonArray records = read["rows"].toArray();
    // The CSV has one record more than the text has rows: its header, which is why the loop below
    // reads record r + 1.
    ASSERT_EQ(static_cast<std::size_t>(records.size()), textRows.size() + 1) << csv.Out.toStdString();
    for (std::size_t r = 0; r < textRows.size(); ++r) {
        QStringList record;
        for (const QJsonValue& v : records[static_cast<qsizetype>(r + 1)].toArray()) record << v.toString();
        EXPECT_EQ(c.CsvValues(record), textRows[r]) << r;
    }

    const TRun json = Run(c.Args + QStringList{"--format", "json"});
    EXPECT_EQ(json.Exit, 0);
    const QJsonObject checked = Read("json", json.Out);
    // The script lists what it finds wrong with the document; an empty list is the condition for
    // trusting the fields read below.
    EXPECT_TRUE(checked["problems"].toArray().isEmpty()) << json.Out.toStdString();
    const QJsonObject document = checked["document"].toObject();
    const QJsonArray rows = document["rows"].toArray();
    ASSERT_EQ(static_cast<std::size_t>(rows.size()), textRows.size());
    // The keys of a JSON object have no order that counts, so both lists are sorted before they
    // are compared.
    QStringList keys = rows[0].toObject().keys();
    QStringList expected = c.Keys;
    keys.sort();
    expected.sort();
    EXPECT_EQ(keys, expected);
    if (c.Municipality) {
        EXPECT_EQ(document["municipality"]["number"].toInt(), 1);
        EXPECT_EQ(document["municipality"]["name"].toString(), QStringLiteral("町1"));
    } else {
        // Check describes the whole region, so the field is still there but null.
        EXPECT_TRUE(document["municipality"].isNull());
    }
}

// Nearly all commands print the same values in the same order in both formats and share Words and
// NonEmpty; reach alone reorders its columns and needs a pair of its own.
INSTANTIATE_TEST_SUITE_P(
    Commands, BatchFormats,
    ::testing::Values(
        TFormatCase{"Check", {"check"}, {"item", "kind", "count"}, false, &Words, &NonEmpty},
        TFormatCase{"Reach", {"reach", "1"},
                    {"kind", "rank", "name", "distance", "municipality", "address", "telephone", "catalogue"}, true,
                    &NearbyTextValues, &NearbyCsvValues},
        TFormatCase{"Predict", {"predict", "1"}, {"species", "diameter", "logs"}, true, &Words, &NonEmpty},
        TFormatCase{"Members", {"members", "1"}, {"species", "member", "width", "depth", "capacity"}, true, &Words,
                    &NonEmpty},
        TFormatCase{"Resource", {"resource", "1", "--species", "0"}, {"diameter", "resource", "use", "ratio"}, true,
                    &Words, &NonEmpty},
        TFormatCase{"Chart", {"chart", "1", "--start", "2026-04-01"}, {"row", "from", "to", "days", "arrow"}, true, &Words,
                    &NonEmpty}),
    [](const auto& info) { return std::string(info.param.Name); });

// Failures no command line here can provoke: every exception a body throws
// ends as a message and an exit status, never as an abort.
struct TThrowing {
    const char* Name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    int (*Run)(const TBatchArgs&);
    int Exit;
    const char* Err;
};

TEST(RunBatch, EveryExceptionBecomesAMessageAndAnExitStatus)
{
    // The kind of exception decides the status: a data file gives 2, a usage error 1, anything
    // else 3, even a thrown int that has no message. FileError brings its own text, with the line
    // and the reason if it has them, and gets no command prefix. The last row throws nothing and
    // returns 9 unless --x was recognised, so it shows that the options reach the body.
    const TThrowing cases[] = {
        {"file", [](const TBatchArgs&) -> int { throw FileError("Noki.txt"); }, 2,
         "ファイル \"Noki.txt\" 関連のエラーです. プログラムを停止します.\n"},
        {"where", [](const TBatchArgs&) -> int { throw FileError("Kojo.csv", "種別が 0..4 ではありません", 7); }, 2,
         "ファイル \"Kojo.csv\" 関連のエラーです. プログラムを停止します.\n7 行目: 種別が 0..4 ではありません\n"},
        {"usage", [](const TBatchArgs&) -> int { throw TBatchUsageError("bad"); }, 1,
         "tembrook-batch usage: bad\nusage: usage N\n"},
        {"memory", [](const TBatchArgs&) -> int { throw std::bad_alloc(); }, 3, "tembrook-batch memory: std::bad_alloc\n"},
        {"other", [](const TBatchArgs&) -> int { throw 42; }, 3, "tembrook-batch other: unknown failure\n"},
        {"fine", [](const TBatchArgs& args) { return args.Has("--x") ? 0 : 9; }, 0, ""},
    };
    std::vector<TBatchCommand> commands;
    // The second field is the usage text, which is why the usage error ends with "usage: usage N".
    for (const TThrowing& c : cases) commands.push_back({c.Name, std::string(c.Name) + " N", {"--x"}, {}, c.Run});
    for (const TThrowing& c : cases) {
        ::testing::internal::CaptureStderr();
        // RunBatch is called inside the test process, so an exception that escaped it would show
        // as a failure of this test.
        const int exit = RunBatch({c.Name, "--x", "1"}, commands);
        EXPECT_EQ(exit, c.Exit) << c.Name;
        EXPECT_EQ(QString::fromStdString(::testing::internal::GetCapturedStderr()), QString::fromUtf8(c.Err)) << c.Name;
    }
}

} // namespace
} // namespace tembrook
