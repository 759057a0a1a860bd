// tembrook-batch report N --pdf FILE: the two-page municipality report of N
// with its harvest predicted and the saved member requirements.
#include "BatchCommand.h"

#include "map/ReachMap.h"
#include "members/Buzai.h"
#include "platform/Message.h"
#include "platform/TextFile.h"
#include "report/ReportPages.h"

namespace tembrook {

namespace {
int KmOf(const std::string& km)
{
    for (int threshold : ReachThresholds)
        if (km == std::to_string(threshold)) return threshold;
    throw TBatchUsageError("--km must be 50, 100 or 150");
}

int SpeciesOf(const std::string& text)
{
    const auto species = ParseInteger(QString::fromStdString(text));
    if (!species || *species < 0 || *species >= SpeciesCount)
        throw TBatchUsageError("--species must be 0 (larch), 1 (Todo fir) or 2 (sugi), not '" + text + "'");
    return *species;
}
} // namespace

int RunReport(const TBatchArgs& args)
{
    const int no = args.Municipality();
    const std::string pdf = args.Required("--pdf");
    TReportOptions options;
    options.Km = KmOf(args.Option("--km", "100"));
    options.Species = SpeciesOf(args.Option("--species", "0"));
    options.Date = QDate::currentDate();
    options.Start = args.Has("--start") ? args.Date("--start") : DefaultReportStart(options.Date);

    const auto region = LoadPredictedRegion(args.Dir(), no);
    TBuzaiData data;
    const auto loaded = LoadBuzai(*region, no, data);
    if (!loaded) {
        ShowMessage(loaded.Error());
        return BatchExitBadDataFile;
    }
    const auto report = BuildReport(*region, no, data, options);
    if (!report) throw TBatchFailure(report.Error());
    const auto written = WriteReportPdf(pdf, report.Value());
    if (!written) throw TBatchFailure(written.Error());
    return BatchExitOk;
}

} // namespace tembrook
