#pragma once
// The batch command as a library: one argument parser, one table of
// subcommands, one place that turns failures into exit statuses.
#include "canvas/DrawingFormats.h"
#include "members/Buzai.h"
#include "export/Table.h"
#include "export/TableWriters.h"
#include "model/Region.h"
#include "platform/StatusPanels.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tembrook {

// Exit statuses of every subcommand (documented in the README).
constexpr int BatchExitOk = 0;
constexpr int BatchExitBadArguments = 1; // also: unknown command, unknown option
constexpr int BatchExitBadDataFile = 2;  // a data file of the region is missing or broken
constexpr int BatchExitFailed = 3;       // a file could not be written, or a computation failed

// A wrong command line: printed with the subcommand's usage, exit status 1.
class TBatchUsageError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A failure that is neither the command line nor a data file (exit status 3).
class TBatchFailure : public std::runtime_error {
public:
    explicit TBatchFailure(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A data file the command cannot use, already reported through the messages (exit status 2).
class TBatchDataFileError : public std::runtime_error {
public:
    TBatchDataFileError() : std::runtime_error("bad data file") {}
};

// Arguments of one subcommand: positional words and --name value options.
// The typed readers throw TBatchUsageError naming the option and the bad text.
struct TBatchArgs {
    std::vector<std::string> Positional;
    std::map<std::string, std::string> Options; // "--dir" -> "DIR"
    std::vector<std::string> Flags;             // options given without a value

    bool Has(const std::string& name) const { return Options.count(name) > 0; }
    bool HasFlag(const std::string& name) const;
    std::string Option(const std::string& name, const std::string& fallback = {}) const;
    // The option's value; TBatchUsageError when it is absent.
    std::string Required(const std::string& name) const;

    // --dir, the current folder when absent.
    std::filesystem::path Dir() const;
    // The one positional argument as a municipality number 1..179 (1..N of a declared region).
    int Municipality() const;
    // The municipalities of the region in --dir: 179, or the count its Region.json declares.
    int Municipalities() const;
    // An integer option within first..last, or fallback when absent.
    int Integer(const std::string& name, int first, int last, int fallback) const;
    // A required date option, YYYY-MM-DD.
    QDate Date(const std::string& name) const;
    // The reach radii of the region in --dir: 50/100/150, or what its Region.json declares.
    TReachRadii Radii() const;
    // --km: one of radii (those of --dir when not given), their choice at start when absent.
    int Km() const;
    int Km(const TReachRadii& radii) const;
    // --species: 0 (larch), 1 (Todo fir) or 2 (sugi); fallback when absent, required without one.
    int Species(std::optional<int> fallback = std::nullopt) const;
    // A comma-separated option as trimmed, non-empty words (none when absent).
    QStringList List(const std::string& name) const;
    // --format text|csv|json, text when absent.
    TTableFormat Format() const;
};

// The reach radii of the region in dir, read from its declaration before the
// region is loaded (so a bad --km is a usage error); 50/100/150 without one.
TReachRadii RegionRadii(const std::filesystem::path& dir);

// The file options of the commands that draw a map or chart (reach, chart):
// --png saves the picture as the window shows it; every drawing format but
// PNG is an option that writes the composed page (--pdf --svg --dxf --jwc).
inline const std::string PictureOption = "--png";
std::vector<std::string> DrawingPageOptions();
// PictureOption and then the page options, for a command's option list.
std::vector<std::string> DrawingFileOptions();
// "[--png FILE] [--pdf FILE] ..." for a usage line.
std::string DrawingFileUsage();

// The format a page option names: the option decides, not the file's suffix,
// so /dev/stdout or a pipe can take a PDF.
const TDrawingFormat& DrawingOptionFormat(const std::string& option);

// Writes a table to stdout as CSV (RFC 4180, no byte-order mark) or JSON; a
// command prints its text form itself, so text stays as it always was.
void PrintTable(TTableFormat format, const TTable& table);

// One subcommand: its name, usage line, the options it accepts (besides --dir,
// which every command takes), its body and one line on what it does (for help
// and the manual page). The body returns an exit status
// and may throw; RunBatch turns the exception into a message and a status.
struct TBatchCommand {
    std::string Name;
    std::string Usage;
    std::vector<std::string> ValueOptions;
    std::vector<std::string> FlagOptions;
    int (*Run)(const TBatchArgs& args) = nullptr;
    std::string Summary;
    // Draws pictures, pages, drawings or the map: needs the GUI application object (fonts).
    bool Draws = false;
    // More for `help COMMAND`: what the command's inputs must hold.
    std::string Help;
};

// Every subcommand of tembrook-batch, in the order help lists them.
const std::vector<TBatchCommand>& BatchCommands();

// Whether the command line names a command that draws: only then does the batch
// pay for the GUI application object; a text answer needs the core one alone.
bool BatchDraws(const std::vector<std::string>& argv, const std::vector<TBatchCommand>& commands);

// Splits a subcommand's words by its option lists; TBatchUsageError for an
// unknown option, a missing value or an option given twice.
TBatchArgs ParseBatchArgs(const std::vector<std::string>& words, const TBatchCommand& command);

// Runs argv (without the program name) against the commands: help, help
// COMMAND, --version, unknown command, bad arguments, and every exception, mapped to the exit statuses
// above. Never lets an exception out. Standard output is flushed at the end; when
// it could not be written (a full disk, /dev/full) the reason goes to stderr and
// a successful command's status becomes 3.
int RunBatch(const std::vector<std::string>& argv, const std::vector<TBatchCommand>& commands);

// Whether a command uses the raster: a map, picture or outline (Map), or the
// tables alone (TablesOnly), which answer with a warning when the raster is missing or broken.
enum class TRasterUse { Map, TablesOnly };

// The region of a data directory loaded as the program's start-up loads it
// (files in the program's order, then the raster and its centres when the map
// is built in). FileError propagates to the caller; a bad raster ends a Map
// command with status 2 (TBatchDataFileError) after its message.
std::unique_ptr<TRegion> LoadBatchRegion(const std::filesystem::path& dir, TStatusPanels& status,
                                         TRasterUse use = TRasterUse::Map);

// The municipality outlines traced (or taken from their cache) before a command
// draws them: a raster too fine to trace is reported as a bad raster, status 2.
void RequireTracedBorders(const TRegion& region);

// The member requirement window's data of municipality no (sawing table,
// capacities, saved requirements); nullopt after printing why they cannot be
// read (the command then exits with status 2).
std::optional<TBuzaiData> LoadBatchRequirements(const TRegion& region, int no);

// LoadBatchRegion, then the harvest prediction of municipality no through the
// log cache, with the application named by TEMBROOK_SPREADSHEET. THarvestError
// propagates (exit status 3).
std::unique_ptr<TRegion> LoadPredictedRegion(const std::filesystem::path& dir, int no);

// The predictions of the given municipalities through the log cache (each
// computed where its log is missing or stale); THarvestError naming every failure.
void PredictBatchMunicipalities(TRegion& region, const std::vector<int>& numbers);
// The numbers of the reach of no within km (ReachSet), no first.
std::vector<int> ReachNumbers(const TRegion& region, int no, int km);

// The subcommands' bodies (Batch<Name>.cpp).
int RunCheck(const TBatchArgs& args);
int RunImport(const TBatchArgs& args);
int RunReach(const TBatchArgs& args);
int RunPredict(const TBatchArgs& args);
int RunPrecompute(const TBatchArgs& args);
int RunMembers(const TBatchArgs& args);
int RunResource(const TBatchArgs& args);
int RunChart(const TBatchArgs& args);
int RunReport(const TBatchArgs& args);
int RunGis(const TBatchArgs& args);
int RunSupply(const TBatchArgs& args);
int RunWoodshed(const TBatchArgs& args);
int RunRadii(const TBatchArgs& args);

} // namespace tembrook
