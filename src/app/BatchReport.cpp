// tembrook-batch report N --pdf FILE: the two-page municipality report of N
// with its harvest predicted and the saved member requirements.
#include "BatchCommand.h"

#include "report/ReportPages.h"

namespace tembrook {

int RunReport(const TBatchArgs& args)
{
    const int no = args.Municipality();
    const std::string pdf = args.Required("--pdf");
    TReportOptions options;
    options.Km = args.Km();
    options.Species = args.Species(0);
    options.Date = QDate::currentDate();
    options.Start = args.Has("--start") ? args.Date("--start") : DefaultReportStart(options.Date);

    TStatusPanels status;
    const auto region = LoadBatchRegion(args.Dir(), status);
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
