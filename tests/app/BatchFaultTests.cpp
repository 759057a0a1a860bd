// Faults found by running the programs against odd outputs and regions: a
// device or pipe named as an output, two spellings of one output, a file-size
// limit on standard output, a plan or argument beyond a declared region's
// counts, a declared region whose geometry is wrong, a module that is a pipe,
// and a region without its raster.
#include "BatchFixture.h"

#include "model/RegionDeclaration.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <csignal>
#include <thread>

namespace tembrook {
namespace {

namespace fs = std::filesystem;

// Callers fill this with designated initializers, which must follow the order of declaration;
// reordering the fields breaks those calls.
struct TRunOptions {
    QString StdoutFile;                 // standard output to this file; captured when empty
    rlim_t FileSizeLimit = 0;           // RLIMIT_FSIZE of the process, 0 for none
    QMap<QString, QString> Environment; // added to the test's own
    int Seconds = 60;                   // killed and reported as waiting after this
};

// Runs any of the programs to its end and collects exit status and output. Unlike the fixture's
// Run, as used here, it can redirect standard output, limit file sizes and set the environment.
testing::TRun RunProgram(const QString& program, const QStringList& args, const TRunOptions& options = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TEMBROOK_SPREADSHEET", "builtin");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The caller's entries go in last, so they win over the two defaults above.
    for (auto it = options.Environment.begin(); it != options.Environment.end(); ++it) env.insert(it.key(), it.value());
    process.setProcessEnvironment(env);
    // With a redirected standard output nothing arrives through the pipe, so Out stays empty; Err
    // is still captured.
    if (!options.StdoutFile.isEmpty()) process.setStandardOutputFile(options.StdoutFile);
    // A limit of 0 is false here and installs no modifier. The modifier runs in the child before
    // the program starts, so the limit and the signal setting do not touch the test process.
    if (const rlim_t limit = options.FileSizeLimit)
        // The signal left as the shell leaves it: the program must ignore it itself.
        process.setChildProcessModifier([limit] {
            std::signal(SIGXFSZ, SIG_DFL);
            // The soft and the hard limit are both set, so an unprivileged program cannot raise
            // its own limit again.
            const rlimit rl{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &rl);
        });
    process.start(program, args);
    testing::TRun run;
    if (!process.waitForFinished(options.Seconds * 1000)) {
        // The second wait reaps the killed process before the QProcess is destroyed. The run is
        // returned with its default values, and the test is already marked as failed.
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << args.join(' ').toStdString() << ": still running after " << options.Seconds << " s";
        return run;
    }
    // A crash or a death by signal becomes -1, which cannot be confused with an exit status of 0
    // to 255.
    run.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Uses lstat, so a symbolic link put in the device's place does not pass for the device. A missing
// file also gives false.
bool IsCharacterDevice(const fs::path& file)
{
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// ---- Outputs that name a device ----

class BatchOutputDevice : public BatchTest {
protected:
    // A copy of /dev/null (minor 3) or /dev/full (minor 7) in the test's folder.
    QString Device(const char* name, unsigned minor)
    {
        const fs::path node = fs::path(out.path().toStdString()) / name;
        // Each round of the loop asks for the same names again, and mknod fails on an existing
        // path. Removing the old node also gives each writer a fresh one.
        fs::remove(node);
        // Failure is reported as a null string, and errno is left for the caller's message.
        if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) return {};
        return QString::fromStdString(node.string());
    }
    QTemporaryDir out;
};

// Every file option of every command: written into the device, the device left as it was.
TEST_F(BatchOutputDevice, EveryWriterWritesIntoADeviceAndNeverReplacesIt)
{
    if (::geteuid() != 0) GTEST_SKIP() << "not root: cannot make a device node (mknod)";
    // OUT stands for the path under test and is replaced twice per entry. GPKG is an ordinary
    // file, needed so that gis can write its GeoPackage normally while only the GeoJSON goes to
    // the device.
    const QStringList writers[] = {
        {"reach", "7", "--png", "OUT"}, {"reach", "7", "--pdf", "OUT"}, {"reach", "7", "--svg", "OUT"},
        {"reach", "7", "--dxf", "OUT"}, {"reach", "7", "--jwc", "OUT"}, {"chart", "1", "--start", "2027-04-01", "--png", "OUT"},
        {"chart", "1", "--start", "2027-04-01", "--pdf", "OUT"}, {"chart", "1", "--start", "2027-04-01", "--svg", "OUT"},
        {"chart", "1", "--start", "2027-04-01", "--dxf", "OUT"}, {"chart", "1", "--start", "2027-04-01", "--jwc", "OUT"},
        {"gis", "--gpkg", "OUT"}, {"gis", "--gpkg", "GPKG", "--geojson", "OUT"}, {"report", "7", "--pdf", "OUT"},
    };
    for (const QStringList& writer : writers) {
        const QString null = Device("null", 3), full = Device("full", 7);
        ASSERT_FALSE(null.isEmpty()) << std::strerror(errno);
        QStringList args = writer;
        // The replacement is case-sensitive, so the option --gpkg keeps its spelling while the
        // placeholder GPKG turns into a path.
        args.replaceInStrings("GPKG", out.filePath("r.gpkg"));
        // Works on a copy, because replaceInStrings changes the list in place and args must still
        // hold OUT for the second run.
        const TRun written = Run(QStringList(args).replaceInStrings("OUT", null));
        EXPECT_EQ(written.Exit, 0) << args.join(' ').toStdString() << '\n' << written.Err.toStdString();
        EXPECT_TRUE(IsCharacterDevice(null.toStdString())) << args.join(' ').toStdString() << ": replaced";
        // Writes to the full device fail with ENOSPC, so the command must report status 3 with the
        // system's text and must not swap the node for a regular file.
        const TRun failed = Run(QStringList(args).replaceInStrings("OUT", full));
        EXPECT_EQ(failed.Exit, 3) << args.join(' ').toStdString() << '\n' << failed.Err.toStdString();
        EXPECT_TRUE(failed.Err.contains("No space left on device")) << failed.Err.toStdString();
        EXPECT_TRUE(IsCharacterDevice(full.toStdString())) << args.join(' ').toStdString() << ": replaced";
    }
    // Counted once after the loop: Device removes only its own nodes, so a temporary file left by
    // any of the writers would still be here and raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path().toStdString()), fs::directory_iterator()), 3)
        << "null, full and r.gpkg: no temporary file left";
}

// ---- gis: its two outputs spelled differently ----

TEST_F(BatchTest, GisRefusesOneFileNamedTwiceWhateverTheSpelling)
{
    QTemporaryDir out;
    const fs::path folder = out.path().toStdString();
    // The folder has to exist, or the path sub/../same.x could not be resolved by the file system.
    fs::create_directories(folder / "sub");
    // The link dangles, since same.x is not there yet. The two names must be recognised as one
    // file before either output exists.
    fs::create_symlink("same.x", folder / "link.x");
    const struct {
        QString Gpkg, GeoJson;
    } cases[] = {
        {"same.x", "./same.x"},
        {"same.x", QString::fromStdString((folder / "same.x").string())},
        {"same.x", "sub/../same.x"},
        {"same.x", "link.x"},
        {"./sub/../same.x", "same.x"},
    };
    for (const auto& c : cases) {
        QProcess process;
        // The relative spellings only mean the same file when the program runs inside this folder,
        // which RunProgram has no option for; hence the process is set up by hand.
        process.setWorkingDirectory(out.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.start(TEMBROOK_BATCH, {"gis", "--gpkg", c.Gpkg, "--geojson", c.GeoJson, "--dir", Path(".")});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 1) << c.Gpkg.toStdString() << " / " << c.GeoJson.toStdString();
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains("name the same file"));
        // Checked after each case, so a run that wrote first and refused afterwards would fail
        // here.
        EXPECT_FALSE(fs::exists(folder / "same.x")) << "nothing written";
    }
}

// ---- Standard output under a file-size limit, and on a full device ----

// The shell's `ulimit -f` with standard output redirected to a file: the
// answer does not fit, and the program says so with status 3 instead of dying
// of SIGXFSZ with a cut file.
TEST_F(BatchTest, FileSizeLimitOnStandardOutputIsAFailedWriteForEveryCommandKind)
{
    QTemporaryDir out;
    const QStringList commands[] = {
        {"check"},           {"help"}, {"--version"}, {"help", "reach"}, {"reach", "7"}, {"reach", "7", "--format", "json"},
        {"woodshed", "--kind", "0"}, {"members", "7"}, {"predict", "7", "--format", "csv"},
    };
    for (const QStringList& command : commands) {
        // The one file serves all commands, because QProcess truncates it when a run starts.
        const QString file = out.filePath("o.txt");
        QStringList args = command;
        // The help and version commands read no region and get no --dir. Testing the first word
        // alone also covers "help reach".
        if (command.front() != "help" && command.front() != "--version") args << "--dir" << Path(".");
        // Four bytes are less than any of these answers, so the write fails with EFBIG. Standard
        // error is a pipe, which the file-size limit does not cover, so the message still gets
        // through.
        const TRun run = RunProgram(TEMBROOK_BATCH, args, {.StdoutFile = file, .FileSizeLimit = 4});
        EXPECT_EQ(run.Exit, 3) << command.join(' ').toStdString() << '\n' << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains("standard output could not be written: File too large"))
            << command.join(' ').toStdString() << '\n' << run.Err.toStdString();
    }
}

// The other programs' --help (the package makes its manual pages from it) and --version.
TEST(ProgramOutput, HelpAndVersionOnAFullDeviceFailWithTheSystemsReason)
{
    const struct {
        QString Program;
        QStringList Args;
    } cases[] = {
        {TEMBROOK_PROGRAM, {"--help"}},          {TEMBROOK_PROGRAM, {"--version"}},
        {TEMBROOK_MAKE_REGION, {"--help"}},      {TEMBROOK_MAKE_REGION, {"--version"}},
        {TEMBROOK_BATCH, {"--help"}},            {TEMBROOK_BATCH, {"--version"}},
    };
    for (const auto& c : cases) {
        // Such short texts can sit in a buffer until the program ends, so the failure may only
        // show when the output is flushed; the exit status must still reflect it.
        const TRun full = RunProgram(c.Program, c.Args, {.StdoutFile = "/dev/full"});
        EXPECT_EQ(full.Exit, 3) << c.Program.toStdString() << ' ' << c.Args.join(' ').toStdString();
        EXPECT_TRUE(full.Err.contains("standard output could not be written: No space left on device")) << full.Err.toStdString();
        // The counterpart that must succeed: a FileSizeLimit of 0 sets no limit and /dev/null
        // accepts everything, so status 3 above comes from the full device and not from the
        // arguments.
        const TRun limited = RunProgram(c.Program, c.Args, {.StdoutFile = "/dev/null", .FileSizeLimit = 0});
        EXPECT_EQ(limited.Exit, 0) << c.Program.toStdString() << ' ' << c.Args.join(' ').toStdString();
    }
}

// Covers the JSON form of a command's answer on a full device; the size-limit test above runs
// woodshed in its default format.
TEST_F(BatchTest, JsonOnAFullDeviceGivesTheSystemsReason)
{
    const TRun run = RunProgram(TEMBROOK_BATCH, {"woodshed", "--kind", "0", "--format", "json", "--dir", Path(".")},
                                {.StdoutFile = "/dev/full"});
    EXPECT_EQ(run.Exit, 3);
    EXPECT_TRUE(run.Err.contains("standard output could not be written: No space left on device")) << run.Err.toStdString();
}

// ---- A declared region with fewer municipalities ----

class BatchDeclaredRegion : public BatchTest {
protected:
    void SetUp() override
    {
        // The base set-up must come first, because Declare changes the fixture's files and writes
        // the region anew.
        BatchTest::SetUp();
        Declare(R"({"municipalities": 20, "subprefectures": 2, "crs": "EPSG:6680",
                    "geotransform": [-70000, 100, 0, 50000, 0, -100]})");
    }

    // The fixture cut to its first 20 municipalities in 2 subprefectures, with declaration.
    void Declare(const char* declaration)
    {
        // Numbers start at 1, so 21 entries are kept for 20 municipalities: entry 0 and entries 1
        // to 20.
        files.files["ShichosonName.csv"] = files.files["ShichosonName.csv"].mid(0, 21);
        files.files["ShichosonCode.csv"] = files.files["ShichosonCode.csv"].mid(0, 21);
        files.files["KukanKyori.csv"] = files.files["KukanKyori.csv"].mid(0, 22);
        auto& noki = files.files["Noki.txt"];
        // Takes out entries 3 to 14, twelve in all, which is the step from the fixture's 14
        // subprefectures down to 2. What follows them moves up.
        if (noki.size() > 10) noki = noki.mid(0, 3) + noki.mid(15);
        WriteRegion();
        Write("Region.json", declaration);
        QByteArray raster = FixtureRaster();
        // Looks at one byte in four and clears the numbers above 20, so that the raster names no
        // municipality beyond the declared count. The cast matters where char is signed: 150 would
        // read as -106 and escape the comparison.
        for (qsizetype i = 70; i < raster.size(); i += 4)
            if (static_cast<std::uint8_t>(raster[i]) > 20) raster[i] = 0;
        Write("ZelmoraNo.bmp", raster);
    }
};

// Municipality 150 exists among the fixture's 179 but not among the 20 declared here, so a check
// against the full count would let it through.
TEST_F(BatchDeclaredRegion, NumbersBeyondTheDeclaredCountAreRefusedBeforeAnythingIsComputed)
{
    QTemporaryDir out;
    const QString plan = out.filePath("beyond.tembrook");
    QFile file(plan);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(R"({"format": "tembrook-plan", "version": 1, "region": "%1", "municipality": 150,
        "reach_km": 100, "kinds": [0], "construction_start": null, "species": 0, "members": null})")
                   .arg(Path("."))
                   .toUtf8());
    // Closing flushes the plan to disk before another process reads it.
    file.close();
    // A number inside a plan makes the plan file bad, which gives status 2 and its name; a number
    // on the command line is a bad argument, which gives status 1 and the allowed range. 21 is the
    // first number past the end.
    const struct {
        QStringList Args;
        int Exit;
        QString Says;
    } cases[] = {
        {{"report", "--plan", plan, "--pdf", out.filePath("r.pdf")}, 2, "beyond.tembrook"},
        {{"reach", "150", "--dir", Path(".")}, 1, "1..20"},
        {{"predict", "21", "--dir", Path(".")}, 1, "1..20"},
        {{"gis", "--gpkg", out.filePath("r.gpkg"), "--select", "150", "--dir", Path(".")}, 1, "1..20"},
    };
    for (const auto& c : cases) {
        const TRun run = RunProgram(TEMBROOK_BATCH, c.Args);
        EXPECT_EQ(run.Exit, c.Exit) << c.Args.join(' ').toStdString() << '\n' << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(c.Says)) << run.Err.toStdString();
    }
    // A log file for 150 would show that the prediction had been run before the number was
    // refused.
    EXPECT_FALSE(fs::exists(dir / "Logs" / "KNum150.txt"));
    EXPECT_FALSE(QFile::exists(out.filePath("r.pdf")));
}

TEST_F(BatchTest, PlanThatCannotBeReadSaysWhy)
{
    QTemporaryDir out;
    const fs::path folder = out.path().toStdString();
    fs::create_directory(folder / "folder.tembrook");
    // Nobody ever writes to this pipe, so a program that simply opened it for reading would block
    // until RunProgram's time runs out.
    ASSERT_EQ(::mkfifo((folder / "pipe.tembrook").c_str(), 0600), 0);
    QFile lost(out.filePath("lost.tembrook"));
    ASSERT_TRUE(lost.open(QIODevice::WriteOnly));
    // A well-formed plan whose only trouble is the region folder it points to.
    lost.write(R"({"format": "tembrook-plan", "version": 1, "region": "no-such-region", "municipality": 7,
        "reach_km": 100, "kinds": [0], "construction_start": null, "species": 0, "members": null})");
    lost.close();
    const struct {
        const char* Plan;
        QString Reason;
    } cases[] = {
        {"missing.tembrook", QStringLiteral("ファイルがありません")},
        {"folder.tembrook", QStringLiteral("通常のファイルではありません")},
        {"pipe.tembrook", QStringLiteral("通常のファイルではありません")},
        {"lost.tembrook", QStringLiteral("の地域フォルダ")},
    };
    for (const auto& c : cases) {
        const TRun run = RunProgram(TEMBROOK_BATCH, {"report", "--plan", out.filePath(c.Plan), "--pdf", out.filePath("r.pdf")});
        EXPECT_EQ(run.Exit, 2) << c.Plan;
        EXPECT_TRUE(run.Err.contains(c.Plan)) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(c.Reason)) << c.Plan << ": " << run.Err.toStdString();
        // The reason has to be given in terms of the plan; a complaint about a region's name list
        // would mean the program had gone on to load a region.
        EXPECT_FALSE(run.Err.contains("ShichosonName.csv")) << run.Err.toStdString();
    }
}

// ---- Region.json: what it declares must hold ----

struct TDeclarationCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* Name;
    QByteArray Text;       // the file's bytes; "FIFO" or "FOLDER" for those
    QStringList Command;   // run with --dir of the region
    int Exit;
    QString Says;          // on standard error
};

// GoogleTest finds this by argument type; otherwise it would describe a parameter by the raw bytes
// of the struct.
void PrintTo(const TDeclarationCase& c, std::ostream* os) { *os << c.Name; }

class BatchDeclaration : public BatchTest, public ::testing::WithParamInterface<TDeclarationCase> {};

// Puts the case's declaration into an otherwise valid region, runs one command and compares status
// and message. A refusal must also name the declaration file and leave no GeoPackage behind.
TEST_P(BatchDeclaration, IsCheckedBeforeItIsTrusted)
{
    const TDeclarationCase& c = GetParam();
    const fs::path file = dir / RegionDeclarationFile;
    // The two marker words create a pipe or a folder under the declaration's name; any other text
    // is written as the file's content.
    if (c.Text == "FIFO") ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    else if (c.Text == "FOLDER") fs::create_directory(file);
    else Write(RegionDeclarationFile, c.Text);
    QTemporaryDir out;
    // Cases are shared constants, so the placeholder is replaced in a copy of the command.
    const QStringList args = QStringList(c.Command).replaceInStrings("OUT", out.filePath("r.gpkg")) << "--dir" << Path(".");
    const TRun run = RunProgram(TEMBROOK_BATCH, args);
    EXPECT_EQ(run.Exit, c.Exit) << run.Err.toStdString();
    if (!c.Says.isEmpty()) EXPECT_TRUE(run.Err.contains(c.Says)) << run.Err.toStdString();
    if (c.Exit != 0) {
        EXPECT_TRUE(run.Err.contains(RegionDeclarationFile)) << run.Err.toStdString();
        EXPECT_FALSE(QFile::exists(out.filePath("r.gpkg")));
    }
}

// The fixture's 179 municipalities declared, placed in JGD2011 plane XII (EPSG:6680) around
// (20 km, -40 km), 100 m pixels, unless a case says otherwise.
QByteArray Declared(const char* crs, const char* transform)
{
    // The counts match the fixture, so a case fails only for its coordinate system or its
    // geotransform.
    return QStringLiteral(R"({"municipalities": 179, "subprefectures": 14, "crs": "%1", "geotransform": [%2]})")
        .arg(QString::fromUtf8(crs), QString::fromUtf8(transform))
        .toUtf8();
}

// Left edge, pixel width, row shear, top edge, column shear, pixel height, the last negative
// because rows run southward. The middle lies 900 pixels from either edge: -70000 + 900 * 100 =
// 20000 and 50000 - 900 * 100 = -40000.
const char* Placed = "-70000, 100, 0, 50000, 0, -100";

// Cases that can be judged from the file alone run check; those that need the coordinate system
// itself interpreted run gis. The oversized file is 65 << 20 bytes, that is 65 MiB of blanks.
INSTANTIATE_TEST_SUITE_P(
    Variants, BatchDeclaration,
    ::testing::Values(
        TDeclarationCase{"Valid", Declared("EPSG:6680", Placed), {"gis", "--gpkg", "OUT"}, 0, {}},
        TDeclarationCase{"NamedPipe", "FIFO", {"check"}, 2, QStringLiteral("通常のファイルではありません")},
        TDeclarationCase{"Folder", "FOLDER", {"check"}, 2, QStringLiteral("通常のファイルではありません")},
        TDeclarationCase{"TooLarge", QByteArray(65 << 20, ' '), {"check"}, 2, QStringLiteral("大きすぎ")},
        TDeclarationCase{"EmptyArray", "[]", {"check"}, 2, QStringLiteral("オブジェクト")},
        TDeclarationCase{"PixelSizeZero", Declared("EPSG:6680", "-70000, 0, 0, 50000, 0, 0"), {"check"}, 2,
                         QStringLiteral("正の値")},
        TDeclarationCase{"RowsUpward", Declared("EPSG:6680", "-70000, 100, 0, 50000, 0, 100"), {"check"}, 2,
                         QStringLiteral("正の値")},
        TDeclarationCase{"DegreesForMetres", Declared("EPSG:6680", "141, 0.001, 0, 44, 0, -0.001"), {"check"}, 2,
                         QStringLiteral("メートルではありません")},
        TDeclarationCase{"NotSquare", Declared("EPSG:6680", "-70000, 100, 0, 50000, 0, -50"), {"check"}, 2,
                         QStringLiteral("正方形")},
        TDeclarationCase{"DegreeSystemOverMetres", Declared("EPSG:4326", Placed), {"gis", "--gpkg", "OUT"}, 2,
                         "not a map projection in metres"},
        TDeclarationCase{"UnreadableSystem", Declared("no such system", Placed), {"gis", "--gpkg", "OUT"}, 2,
                         "cannot be read"},
        // The same metres in plane I (Nagasaki): the region would lie in the sea far from it.
        TDeclarationCase{"OutsideTheSystemsArea", Declared("EPSG:6669", "-70000, 100, 0, 450000, 0, -100"),
                         {"gis", "--gpkg", "OUT"}, 2, "outside where its coordinate system is valid"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Modules that are not files ----

TEST_F(BatchTest, ModuleThatIsANamedPipeIsRefusedNotWaitedOn)
{
    QTemporaryDir out;
    const QString pipe = out.filePath("libtembrook_gdal.so");
    // The pipe has no writer, so opening it as a module would hang; a prompt refusal is told apart
    // from that by the time limit.
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    const TRun gis = RunProgram(TEMBROOK_BATCH, {"gis", "--gpkg", out.filePath("r.gpkg"), "--dir", Path(".")},
                                {.Environment = {{"TEMBROOK_GDAL_MODULE", pipe}}, .Seconds = 60});
    EXPECT_EQ(gis.Exit, 3) << gis.Err.toStdString();
    EXPECT_TRUE(gis.Err.contains("not a regular file")) << gis.Err.toStdString();
    // The pipe is also given for all four inputs, so reading any of them would block just the
    // same. Only a nonzero status is required here, while gis must end with 3.
    const TRun import = RunProgram(TEMBROOK_BATCH,
                                   {"import", "--out", out.filePath("region"), "--municipalities", pipe, "--roads", pipe,
                                    "--forests", pipe, "--businesses", pipe},
                                   {.Environment = {{"TEMBROOK_IMPORT_MODULE", pipe}}, .Seconds = 60});
    EXPECT_NE(import.Exit, 0);
    EXPECT_TRUE(import.Err.contains("not a regular file")) << import.Err.toStdString();
}

// ---- A region without its raster ----

TEST_F(BatchTest, CommandsThatDrawNothingAnswerWithoutTheRaster)
{
    std::filesystem::remove(dir / "ZelmoraNo.bmp");
    // These commands answer from the tables alone. They must succeed and print their result, yet
    // still mention the missing raster on standard error.
    for (const QStringList& args :
         {QStringList{"predict", "7"}, QStringList{"members", "7"}, QStringList{"resource", "7", "--species", "0"},
          QStringList{"supply", "7"}, QStringList{"woodshed", "--kind", "0"}}) {
        const TRun run = Run(args);
        EXPECT_EQ(run.Exit, 0) << args.join(' ').toStdString() << '\n' << run.Err.toStdString();
        EXPECT_FALSE(run.Out.isEmpty()) << args.join(' ').toStdString();
        EXPECT_TRUE(run.Err.contains("ZelmoraNo.bmp")) << "warned: " << run.Err.toStdString();
    }
    QTemporaryDir out;
    // These three need the raster for their drawing, so its absence is an error with status 2 and
    // not just a warning.
    for (const QStringList& args : {QStringList{"reach", "7"}, QStringList{"chart", "1", "--start", "2027-04-01"},
                                    QStringList{"report", "7", "--pdf", out.filePath("r.pdf")}}) {
        const TRun run = Run(args);
        EXPECT_EQ(run.Exit, 2) << args.join(' ').toStdString();
    }
}

} // namespace
} // namespace tembrook
