/*
 * Produces a municipality's log counts by species and size class, either by parsing a cached text
 * file or by running two yield books in a spreadsheet application. PredictHarvestLogs makes that
 * choice: a fresh, whole cache file is returned at once, otherwise both book runs add their stands
 * into one shared table that is then written back as the cache. The cache's source stamp has to be
 * taken before the books run, and the table has to start at zero because the runs only add.
 * PredictHarvest wraps this and is the step that stores the result in the region.
 */
#include "harvest/PredictHarvest.h"

#include "harvest/BuiltinSpreadsheet.h"
#include "harvest/LibreOfficeSpreadsheet.h"
#include "harvest/YieldBook.h"
#include "model/RegionLoaders.h"
#include "platform/CacheStamp.h"
#include "platform/DosStamp.h"
#include "platform/FileWrite.h"
#include "platform/NumberStream.h"
#include "platform/Round.h"
#include "platform/TextFile.h"
#include "platform/UserMessages.h"

#include <QTime>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tembrook {

namespace {

// Used only where a stand has no positive TreesPerHa of its own; such a value takes precedence.
constexpr double PlantingDensity = 2500; // trees per ha written to every run

QString TimeText() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }

[[noreturn]] void FailLog(const QString& message) { throw THarvestError(message.toStdString()); }

// The log in bytes when the file holds all 87 lines, else the reason it does not.
TResult<TKeibetsuNum> ReadHarvestLog(const std::filesystem::path& path)
{
    const QString shown = QString::fromStdString(path.string());
    const auto bytes = ReadDataFile(path);
    if (!bytes) return Failure(QStringLiteral("収穫予測ファイル \"%1\" を読めません: %2").arg(shown, bytes.Error()));
    // On failure the parser's error is the bare number of the broken line, which fills the %2 of
    // the message below.
    auto parsed = ParseHarvestLog(bytes.Value());
    if (!parsed)
        return Failure(QStringLiteral("収穫予測ファイル \"%1\" の %2 行目が読めません. ファイルを削除すると再計算します.")
                           .arg(shown)
                           .arg(parsed.Error()));
    return parsed;
}

// Quits the application however the run ends.
class TQuitGuard {
public:
    // Holds a reference only, so the application must outlive the guard. Quit is noexcept, which
    // lets the destructor run while another exception is unwinding.
    explicit TQuitGuard(TSpreadsheetApplication& app) : app(app) {}
    ~TQuitGuard() { app.Quit(); }
    TQuitGuard(const TQuitGuard&) = delete;
    TQuitGuard& operator=(const TQuitGuard&) = delete;

private:
    TSpreadsheetApplication& app;
};

std::string Lower(std::string s)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

std::optional<TSpreadsheet> ParseSpreadsheet(const std::string& name)
{
    const std::string lower = Lower(name);
    if (lower == "builtin") return TSpreadsheet::Builtin;
    if (lower == "libreoffice") return TSpreadsheet::LibreOffice;
    return std::nullopt;
}

TSpreadsheet SpreadsheetFromEnvironment()
{
    const char* value = std::getenv("TEMBROOK_SPREADSHEET");
    // A variable that is set but empty counts as unset, so it does not reach the exception below.
    if (value == nullptr || *value == '\0') return TSpreadsheet::Builtin;
    if (auto parsed = ParseSpreadsheet(value)) return *parsed;
    throw std::invalid_argument(std::string("TEMBROOK_SPREADSHEET must be builtin or libreoffice, not '") + value + "'");
}

std::unique_ptr<TSpreadsheetApplication> CreateSpreadsheetApplication(const THarvestSettings& settings)
{
    if (settings.CreateApplication) return settings.CreateApplication();
    switch (settings.Application) {
    case TSpreadsheet::LibreOffice: return CreateLibreOfficeSpreadsheet(LibreOfficeBridgeFile(settings.WorkbookDir));
    // Leaves the switch rather than returning, so the built-in application is also the result for
    // a value outside the enumerators.
    case TSpreadsheet::Builtin: break;
    }
    return CreateBuiltinSpreadsheet();
}

// No species code is served by both kinds, so running the two books over the same stands counts no
// stand twice. The fir book serves two species, which land in separate rows of the table.
std::optional<int> YieldBookSpecies(int kind, int jushuCode)
{
    if (kind == 0) {
        if (jushuCode == 17) return 0;
    } else if (kind == 1) {
        if (jushuCode == 23 || jushuCode == 25) return 1;
        if (jushuCode == 2) return 2;
    }
    return std::nullopt;
}

TResult<TKeibetsuNum> ParseHarvestLog(const QByteArray& bytes)
{
    TKeibetsuNum counts{};
    qsizetype pos = 0;
    int line = 0;
    for (auto& species : counts) {
        for (int& count : species) {
            ++line;
            const auto failure = Failure(QString::number(line));
            qsizetype end = pos;
            while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
            if (end >= bytes.size()) return failure; // the line has no line end: the file was cut
            TNumberStream in(bytes.mid(pos, end - pos));
            const auto k = in.NextInteger();
            // Each read depends on the one before, so n is empty if any of the three integers is
            // missing. The first two are read only to get past them; their values are not compared
            // with the line's position.
            const auto d = k ? in.NextInteger() : std::nullopt;
            const auto n = d ? in.NextInteger() : std::nullopt;
            if (!n) return failure;
            count = *n;
            // Steps over CR LF as one line end and over a lone CR or LF as well. For "0 100
            // 12" with CR LF, end stops 16 bytes after pos and the next line starts at pos + 18.
            // The size test keeps a CR in the last byte from reading past the end.
            pos = end + ((bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1);
        }
    }
    return counts;
}

TResult<> WriteHarvestLog(const std::filesystem::path& path, const TKeibetsuNum& keibetsuNum,
                          const std::optional<TCacheSources>& sources)
{
    // With an error code a folder that cannot be created comes back as a Failure, which lets
    // PredictHarvestLogs keep the computed counts instead of failing the prediction.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec)
        return Failure(QStringLiteral("フォルダ \"%1\" を作成できません: %2")
                           .arg(QString::fromStdString(path.parent_path().string()), QString::fromStdString(ec.message())));
    return WriteCacheFile(path, FormatHarvestLog(keibetsuNum), sources);
}

QByteArray FormatHarvestLog(const TKeibetsuNum& keibetsuNum)
{
    QByteArray text;
    char line[64];
    for (int k = 0; k < SpeciesCount; ++k) {
        for (int i = 0; i < ClassCount; ++i) {
            // The second column is the class's lower bound, so class 5 is written as 100 and class
            // 28 as 560. The longest line, with an 11-character negative count, takes 19 bytes, so
            // the buffer never truncates and n is the exact length to append.
            const int n = std::snprintf(line, sizeof line, "%d %3d %10d\r\n", k, i * 20,
                                        keibetsuNum[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)]);
            text.append(line, n);
        }
    }
    return text;
}

void RunYieldBook(int kind, const TShichoson& shichoson, TKeibetsuNum& keibetsuNum, const THarvestSettings& settings)
{
    const TYieldBook& book = YieldBook(kind);
    const auto app = CreateSpreadsheetApplication(settings);
    // Declared between app and workbook on purpose: locals are destroyed in reverse, so the
    // workbook handle is released first, then Quit runs, then the application object goes.
    const TQuitGuard guard(*app);
    const auto workbook = app->Open(settings.WorkbookDir / book.FileName, true);
    app->SetVisible(false);
    // Stands are numbered from 1, so HanData[0] is not part of the sum.
    for (int j = 1; j <= shichoson.HanNum; ++j) {
        const THan& han = shichoson.HanData[j];
        const auto species = YieldBookSpecies(kind, han.JushuCode);
        if (!species) continue;
        const auto input = workbook->Worksheet(book.InputSheet);
        // The book stays open across stands and keeps what was last written, so all four input
        // cells are set again for each stand. Leaving one out would carry over the previous
        // stand's value.
        input->SetCell(SiteIndexRow, InputColumn, han.SiteIndex > 0 ? han.SiteIndex : shichoson.Chiishisu);
        input->SetCell(PlantingDensityRow, InputColumn, han.TreesPerHa > 0 ? han.TreesPerHa : PlantingDensity);
        input->SetCell(InputAgeRow, InputColumn, han.Rinrei);
        const auto output = workbook->Worksheet(book.OutputSheet);
        // The output sheet has an age cell of its own, separate from the one on the input sheet;
        // both must hold the same age before the row is read.
        output->SetCell(book.AgeRow, AgeColumn, han.Rinrei);
        // Reads columns 4 to 32, one per class, after all the writes so that the values belong to
        // this stand.
        const std::vector<double> row = output->Row(book.OutputRow, OutputFirstColumn, OutputFirstColumn + ClassCount - 1);
        if (static_cast<int>(row.size()) != ClassCount) throw TSpreadsheetError("output row has the wrong length");
        auto& counts = keibetsuNum[static_cast<std::size_t>(*species)];
        for (int i = 0; i < ClassCount; ++i) {
            const double perHectare = row[static_cast<std::size_t>(i)];
            // A non-number must not turn into a silent 0 of the rounding.
            if (!std::isfinite(perHectare))
                throw TSpreadsheetError(QStringLiteral("ワークシート \"%1\" の %2 行 %3 列の値が数値ではありません")
                                            .arg(QString::fromUtf8(book.OutputSheet))
                                            .arg(book.OutputRow)
                                            .arg(OutputFirstColumn + i)
                                            .toStdString());
            int& count = counts[static_cast<std::size_t>(i)];
            // Rounding happens at every stand, so the result depends on stand order and small
            // amounts can vanish: three stands adding 0.5 each to a count of 0 leave 0, although
            // their sum is 1.5. Summing first and rounding once would give other counts.
            count = RoundHalfEven(count + perHectare * han.Menseki);
        }
    }
    // Goes from the last index down, so closing a book cannot shift the index of one still to be
    // closed. After an exception this loop is skipped and the guard's Quit alone ends the run.
    for (int n = app->WorkbookCount(); n >= 1; --n) {
        const auto open = app->Workbook(n);
        // Marks the book as having no unsaved changes, since the cells written above are scratch
        // input and should not be kept.
        open->SetSaved(true);
        open->Close();
    }
}

namespace {
// The stands' site index and density (Stands.csv) change the prediction too: a
// log records that file when the region has it, so adding, changing or removing
// it makes the log stale.
std::optional<TCacheSources> HarvestLogSources(const TRegion& region)
{
    std::vector<std::filesystem::path> sources{region.File("ShichosonData.csv")};
    std::error_code ec;
    // The error code keeps exists from throwing; a file that cannot be checked is treated as
    // absent.
    if (std::filesystem::exists(region.File(StandsFile), ec)) sources.push_back(region.File(StandsFile));
    return StampSources(sources);
}
} // namespace

bool HarvestLogIsFresh(const TRegion& region, int no)
{
    const auto log = NumberedFile(region.Dir, "Logs", "KNum", no, ".txt");
    // A log that records its source belongs to that source's bytes alone; an older
    // log (or one without a readable source) goes by the files' times.
    if (const auto sources = HarvestLogSources(region)) {
        // A record that can be compared settles the answer either way; file times are consulted
        // only when there is none.
        switch (CompareCacheRecord(log, *sources)) {
        case TCacheRecord::Matches: return true;
        case TCacheRecord::Differs: return false;
        case TCacheRecord::Unrecorded: break;
        }
    }
    return CacheIsFresh(log, region.File("ShichosonData.csv"));
}

THarvestPrediction PredictHarvestLogs(const TRegion& region, int no, TStatusPanels& status,
                                      const THarvestSettings& settings)
{
    QString cacheNotKept;
    // Checked before the array is indexed and before a panel is written, so a bad number leaves
    // the status untouched. It also lies outside the try block, so this message is not wrapped.
    if (!IsMunicipality(no)) throw THarvestError("PredictHarvest: no municipality " + std::to_string(no));
    const TShichoson& shichoson = region.ShichosonData[static_cast<std::size_t>(no)];
    const QString town = QStringLiteral(" ") + shichoson.Name + QStringLiteral("(#") + QString::number(no) + QStringLiteral(")");
    // Says "計算中" only while the books really run; a cache read just says it read.
    status.Set(1, town + QStringLiteral("の収穫予測(") + TimeText() + QStringLiteral(")....."));
    status.Set(2, QStringLiteral(" 小班数: ") + QString::number(shichoson.HanNum));

    const auto logFile = NumberedFile(region.Dir, "Logs", "KNum", no, ".txt");
    // Must start at zero because RunYieldBook adds to it; the zeros are also the answer in
    // restricted mode when no fresh log exists.
    TKeibetsuNum logs{};
    try {
        // A fresh log that is cut short or damaged is computed again where the books can run.
        const auto cached = HarvestLogIsFresh(region, no) ? ReadHarvestLog(logFile) : TResult<TKeibetsuNum>(Failure({}));
        // The result has three meanings: a value is a whole fresh log, an error with text is a
        // fresh log that could not be read, and an empty error means there was no fresh log to
        // try.
        if (cached) {
            logs = cached.Value();
            status.Set(1, town + QStringLiteral("の収穫予測読込(") + TimeText() + QStringLiteral(")"));
            return {logs, cacheNotKept};
        } else if (region.RestrictedMode) {
            // Restricted mode cannot recompute, so an unreadable log is an error here, while a
            // missing or stale one falls through to zeros. The throw is caught below, which adds
            // the municipality's name.
            if (!cached.Error().isEmpty()) FailLog(cached.Error());
            // Without the sub-compartment data the books would predict zeros, and a
            // log of zeros would later pass for a real prediction: write nothing.
        } else {
            status.Set(1, town + QStringLiteral("の収穫予測計算中(") + TimeText() + QStringLiteral(")....."));
            // Stamped before the books run: the record names the data the prediction used.
            const auto sources = HarvestLogSources(region);
            // Each run starts and ends its own application; the second adds to the table the first
            // has filled. If either throws, the write below is not reached and no partial log is
            // stored.
            RunYieldBook(0, shichoson, logs, settings);
            RunYieldBook(1, shichoson, logs, settings);
            // A region on a read-only or full disk still gets its answer; only the cache is lost.
            if (const auto written = WriteHarvestLog(logFile, logs, sources); !written)
                cacheNotKept = HarvestCacheNotKeptMessage(written.Error());
        }
    } catch (const std::exception& e) {
        // Appends to whatever panel 1 shows at that moment, so the text still tells whether
        // reading or computing failed.
        status.Set(1, status.Text(1) + QStringLiteral(" 失敗(") + TimeText() + QStringLiteral(")"));
        throw THarvestError(QStringLiteral("%1(#%2)の収穫予測に失敗しました.\n%3")
                                .arg(shichoson.Name)
                                .arg(no)
                                .arg(QString::fromUtf8(e.what()))
                                .toStdString());
    }
    // Reached after a computation or the restricted-mode zeros; a cache read has already returned
    // with its own closing text.
    status.Set(1, status.Text(1) + QStringLiteral(" 終了(") + TimeText() + QStringLiteral(")"));
    return {logs, cacheNotKept};
}

QString StandValuesText(const TShichoson& shichoson)
{
    // These defaults are what a municipality without stands reports.
    double siteLow = shichoson.Chiishisu, siteHigh = siteLow, treesLow = PlantingDensity, treesHigh = treesLow;
    int own = 0;
    for (int j = 1; j <= shichoson.HanNum; ++j) {
        const THan& han = shichoson.HanData[j];
        // Uses the same fallbacks as RunYieldBook; the two must change together or the text will
        // describe inputs the books did not get.
        const double site = han.SiteIndex > 0 ? han.SiteIndex : shichoson.Chiishisu;
        const double trees = han.TreesPerHa > 0 ? han.TreesPerHa : PlantingDensity;
        // The first stand replaces the defaults, so they widen the range only if some stand really
        // uses them. With a default of 17 and stands of 19 and 21 the range is 19 to 21, not 17 to
        // 21.
        if (j == 1) { siteLow = siteHigh = site; treesLow = treesHigh = trees; }
        siteLow = std::min(siteLow, site);
        siteHigh = std::max(siteHigh, site);
        treesLow = std::min(treesLow, trees);
        treesHigh = std::max(treesHigh, trees);
        // A stand counts once as having its own values even if just one of the two is set.
        own += han.SiteIndex > 0 || han.TreesPerHa > 0;
    }
    const auto range = [](double low, double high) {
        return low == high ? QString::number(low) : QStringLiteral("%1〜%2").arg(low).arg(high);
    };
    // Testing for 0 first gives a municipality without stands the default wording, although own
    // then equals HanNum too. With 10 stands of which 3 have own values, the text gives 3 and 7.
    const QString source = own == 0 ? QStringLiteral("既定値")
                           : own == shichoson.HanNum ? QStringLiteral("小班の値")
                                                     : QStringLiteral("小班の値 %1・既定値 %2").arg(own).arg(shichoson.HanNum - own);
    return QStringLiteral("地位指数 %1 m・植栽本数 %2 本/ha (%3)").arg(range(siteLow, siteHigh), range(treesLow, treesHigh), source);
}

QString HarvestCacheNotKeptMessage(const QString& reason)
{
    return QStringLiteral("収穫予測の結果は使いますが、キャッシュ (Logs フォルダ) に保存できませんでした. 次回も再計算します.\n%1")
        .arg(reason);
}

QString PredictHarvest(TRegion& region, int no, TStatusPanels& status, const THarvestSettings& settings)
{
    // The range test is needed here because PredictHarvestLogs rejects a bad number only after
    // this line.
    if (IsMunicipality(no)) region.ShichosonData[static_cast<std::size_t>(no)].KeibetsuNum = {};
    // Partial sums or a half-read log would pass for a prediction: zeros until it succeeds.
    const THarvestPrediction prediction = PredictHarvestLogs(region, no, status, settings);
    // Reached only when the prediction succeeded, which also means that no is a valid index.
    region.ShichosonData[static_cast<std::size_t>(no)].KeibetsuNum = prediction.Logs;
    return prediction.CacheNotKept;
}

QString AllZelmoraMessage(const TRegion& region)
{
    if (region.RestrictedMode) return RestrictedDataMessage();
    return QStringLiteral("収穫予測は、すべての市町村で計算済みです. 再計算が必要な場合は、「Logs]フォルダ内の該当ファイルを削除してから個別に処理してください.");
}

} // namespace tembrook
