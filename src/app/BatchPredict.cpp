// tembrook-batch predict N: the harvest prediction of one municipality through
// the log cache, printed as the log file holds it.
#include "BatchCommand.h"

#include "export/RegionTables.h"
#include "harvest/BatchHarvest.h"
#include "harvest/PredictHarvest.h"
#include "model/RegionLoaders.h"
#include "platform/DataDir.h"
#include "platform/Message.h"
#include "platform/TextFile.h"

#include <cstdio>

namespace tembrook {

int RunPredict(const TBatchArgs& args)
{
    const int no = args.Municipality();
    const TTableFormat format = args.Format();
    const THarvestSettings settings = BatchHarvestSettings(args.Option("--spreadsheet"),
                                                           ProgramDataDir());
    TStatusPanels status;
    const auto region = LoadBatchRegion(args.Dir(), status, TRasterUse::TablesOnly);
    if (const QString warning = PredictHarvest(*region, no, status, settings); !warning.isEmpty()) ShowMessage(warning);
    // A region whose stands carry their own site index or density: say what the
    // books were given, beside the table (standard error keeps the table as it was).
    std::error_code ec;
    if (std::filesystem::exists(region->File(StandsFile), ec)) {
        const TShichoson& shichoson = region->ShichosonData[static_cast<std::size_t>(no)];
        ShowMessage(QStringLiteral("%1(#%2): %3").arg(shichoson.Name).arg(no).arg(StandValuesText(shichoson)));
    }
    if (format != TTableFormat::Text) {
        PrintTable(format, HarvestLogTable(*region, no));
        return BatchExitOk;
    }
    // The log file's lines, as the program cached them (LF line ends on stdout); when
    // the cache could not be kept, or holds other counts, the lines it would hold.
    const auto& counts = region->ShichosonData[static_cast<std::size_t>(no)].KeibetsuNum;
    const auto bytes = ReadFileBytes(NumberedFile(region->Dir, "Logs", "KNum", no, ".txt"));
    const auto cached = bytes ? ParseHarvestLog(*bytes) : TResult<TKeibetsuNum>(Failure({}));
    const QStringList lines = SplitLines(DecodeText(cached && cached.Value() == counts ? *bytes : FormatHarvestLog(counts)));
    for (const QString& line : lines) std::printf("%s\n", line.toUtf8().constData());
    return BatchExitOk;
}

} // namespace tembrook
