// tembrook-batch report N --pdf FILE: the two-page municipality report of N
// with its harvest predicted and the saved member requirements; with --plan,
// the region, municipality, options and requirements of a saved plan.
#include "BatchCommand.h"

#include "gis/OwnLayerLoad.h"
#include "map/ReachMap.h"
#include "plan/Plan.h"
#include "platform/Message.h"
#include "report/ReportPages.h"

namespace tembrook {

namespace {
// The plan's report: its numbers stand unless an option is given.
int RunPlanReport(const TBatchArgs& args, const std::string& pdf)
{
    if (!args.Positional.empty() || args.Has("--dir"))
        throw TBatchUsageError("--plan names the region and the municipality: give neither N nor --dir");
    const std::filesystem::path file = args.Required("--plan");
    const auto plan = ReadPlan(file);
    if (!plan) {
        ShowMessage(plan.Error());
        return BatchExitBadDataFile;
    }
    const TPlan& p = plan.Value();
    if (!IsMunicipality(p.Shichoson)) {
        ShowMessage(QStringLiteral("計画に市町村が選ばれていません."));
        return BatchExitBadDataFile;
    }
    // The plan's kinds, species and start as the window's report takes them; an option overrides.
    TReportOptions options = ReportOptionsOf(p, QDate::currentDate());
    if (args.Has("--km")) options.Km = args.Km(RegionRadii(p.RegionDir)); // the plan's region, not --dir
    options.Species = args.Species(p.Jushu);
    if (args.Has("--start")) options.Start = args.Date("--start");
    std::error_code ec;
    if (!std::filesystem::is_directory(p.RegionDir, ec)) {
        ShowMessage(QStringLiteral("計画ファイル \"%1\" の地域フォルダ \"%2\" がありません.")
                        .arg(QString::fromStdString(file.string()), QString::fromStdString(p.RegionDir.string())));
        return BatchExitBadDataFile;
    }
    TStatusPanels status;
    const auto region = LoadBatchRegion(p.RegionDir, status);
    if (const auto fits = CheckPlanFitsRegion(p, *region, file); !fits) {
        ShowMessage(fits.Error());
        return BatchExitBadDataFile;
    }
    RequireTracedBorders(*region);
    // The plan's own layers read from their files, as the window reads them when
    // it opens the plan; one that cannot be read is said and left undrawn.
    for (const QString& message : LoadOwnLayers(*region, options.Layers)) ShowMessage(message);
    // The municipality and its reach (the supply section) in one load, as for N.
    PredictBatchMunicipalities(*region, ReachNumbers(*region, p.Shichoson, options.Km));
    auto data = LoadBatchRequirements(*region, p.Shichoson);
    if (!data) return BatchExitBadDataFile;
    if (p.Members) data->Members = *p.Members;
    const auto report = BuildReport(*region, p.Shichoson, *data, options);
    if (!report) throw TBatchFailure(report.Error());
    const auto written = WriteReportPdf(pdf, report.Value());
    if (!written) throw TBatchFailure(written.Error());
    return BatchExitOk;
}
} // namespace

int RunReport(const TBatchArgs& args)
{
    const std::string pdf = args.Required("--pdf");
    if (args.Has("--plan")) return RunPlanReport(args, pdf);
    const int no = args.Municipality();
    TReportOptions options;
    options.Km = args.Km();
    options.Species = args.Species(0);
    options.Date = QDate::currentDate();
    options.Start = args.Has("--start") ? args.Date("--start") : DefaultReportStart(options.Date);

    TStatusPanels status;
    const auto region = LoadBatchRegion(args.Dir(), status);
    RequireTracedBorders(*region);
    // No and its reach (for the supply section) in one load, so a cache that cannot be kept is said once.
    PredictBatchMunicipalities(*region, ReachNumbers(*region, no, options.Km));
    const auto data = LoadBatchRequirements(*region, no);
    if (!data) return BatchExitBadDataFile;
    const auto report = BuildReport(*region, no, *data, options);
    if (!report) throw TBatchFailure(report.Error());
    const auto written = WriteReportPdf(pdf, report.Value());
    if (!written) throw TBatchFailure(written.Error());
    return BatchExitOk;
}

} // namespace tembrook
