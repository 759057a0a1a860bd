#pragma once
#include "harvest/Spreadsheet.h"
#include "model/Region.h"
#include "platform/CacheStamp.h"
#include "platform/Result.h"
#include "platform/StatusPanels.h"

#include <QByteArray>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tembrook {

// The spreadsheet application that computes the yield books.
enum class TSpreadsheet { Builtin, LibreOffice };

struct THarvestSettings {
    TSpreadsheet Application = TSpreadsheet::Builtin;
    // Folder of YieldBookLarch.xlsx / YieldBookFir.xlsx and of the LibreOffice bridge
    // script (the executable's folder in the program).
    std::filesystem::path WorkbookDir;
    // When set, used instead of Application to start each run's application (tests count starts with it).
    TSpreadsheetFactory CreateApplication;
};

// "builtin" / "libreoffice" (case-insensitive); nullopt for anything else.
std::optional<TSpreadsheet> ParseSpreadsheet(const std::string& name);

// The application chosen by the environment variable TEMBROOK_SPREADSHEET
// (builtin when unset). Throws std::invalid_argument for an unknown value.
TSpreadsheet SpreadsheetFromEnvironment();

// A new application object of the chosen kind (the start of one yield-book run).
std::unique_ptr<TSpreadsheetApplication> CreateSpreadsheetApplication(const THarvestSettings& settings);

// Whether municipality no's log file belongs to ShichosonData.csv as it is now, so
// that PredictHarvest reads it instead of running the books: a log written by this
// program records the data's size and checksum beside it (KNumNNN.txt.source) and
// is fresh exactly when they match; a log without that record is fresh when it is
// newer than the data (DOS stamps, 2-second resolution; within one stamp, the
// full modification times).
bool HarvestLogIsFresh(const TRegion& region, int no);

// What a prediction gives: the logs, and when a computed prediction could not
// be kept in the log cache (a read-only or full disk) the text that says so,
// for the caller to show once (empty when it was kept or nothing was written).
struct THarvestPrediction {
    TKeibetsuNum Logs{};
    QString CacheNotKept;
};

// The predicted logs of municipality no: read from Logs/KNumNNN.txt when that
// file is fresh, else by running both yield books and writing the file and its
// record. Writes status panels 1 and 2 meanwhile: panel 1 says "計算中" only
// while the books run, and " 終了(time)" after them; a cache read ends with
// "読込(time)". In restricted mode (no
// ShichosonData.csv) a municipality without a log file gets zeros and no file.
// A failure (spreadsheet, workbook, log file) throws THarvestError, whose
// what() names the municipality and what failed, after panel 1 has
// " 失敗(time)" appended; no log file is written (the log is written
// atomically). Reads the region only, so it may run on a worker thread;
// concurrent calls for different municipalities of one region are safe.
THarvestPrediction PredictHarvestLogs(const TRegion& region, int no, TStatusPanels& status,
                                      const THarvestSettings& settings);

// PredictHarvestLogs stored in region.ShichosonData[no].KeibetsuNum, which
// holds zeros while it runs and after a failure; returns CacheNotKept.
QString PredictHarvest(TRegion& region, int no, TStatusPanels& status, const THarvestSettings& settings);

// Which site index and planting density the yield books get for the
// municipality's stands, for the batch and the report: one value or the range
// of each, and whether they are the stands' own (Stands.csv) or the defaults:
// "地位指数 17 m・植栽本数 2500 本/ha (既定値)".
QString StandValuesText(const TShichoson& shichoson);

// The warning that a computed prediction could not be cached, with the write's reason.
QString HarvestCacheNotKeptMessage(const QString& reason);

// Species index (0 larch, 1 Todo fir, 2 sugi) that a run of book kind (0 larch, 1 fir)
// gives a sub-compartment of this species code; nullopt when the run skips it.
std::optional<int> YieldBookSpecies(int kind, int jushuCode);

// One yield-book run (kind 0 larch, 1 fir): adds the logs of the municipality's
// sub-compartments that the book serves into keibetsuNum, as a running sum
// rounded half to even after each sub-compartment.
void RunYieldBook(int kind, const TShichoson& shichoson, TKeibetsuNum& keibetsuNum, const THarvestSettings& settings);

// The counts of an 87-line log file by line position: three blank-separated
// integers per line, the third is the count, the rest of the line is skipped.
// Every one of the 87 lines must be whole, its line end included; otherwise the
// error is the number of the first broken line.
TResult<TKeibetsuNum> ParseHarvestLog(const QByteArray& bytes);

// The 87-line log file of a municipality's KeibetsuNum ("%d %3d %10d", CR LF).
QByteArray FormatHarvestLog(const TKeibetsuNum& keibetsuNum);

// Writes the log file (its Logs folder created when missing) and the record of
// its sources (none when nullopt) through the checked write path.
TResult<> WriteHarvestLog(const std::filesystem::path& path, const TKeibetsuNum& keibetsuNum,
                          const std::optional<TCacheSources>& sources = std::nullopt);

// What the all-municipality button says (it computes nothing): the predictions
// are precomputed, or the restricted-use message.
QString AllZelmoraMessage(const TRegion& region);

// A prediction that failed; what() says what failed (in Japanese, for the message box).
class THarvestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tembrook
