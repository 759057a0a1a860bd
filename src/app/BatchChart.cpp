// tembrook-batch chart: the process chart of one municipality for a given
// construction start, printed bar by bar and optionally saved as a picture
// and as a drawing file.
#include "BatchCommand.h"

#include "canvas/PictureFile.h"
#include "chart/KoteiChart.h"
#include "chart/KoteiExport.h"
#include "export/RegionTables.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace tembrook {

namespace {
// The chart's five check boxes: the English key the batch command takes, and the
// window's control name, which still works as an alias.
struct TBarKey {
    const char* Key;
    const char* Control;
    bool TKoteiChecks::*Check;
};
constexpr TBarKey BarKeys[] = {{"lumber", "KozoCB", &TKoteiChecks::Kozo},
                               {"core-square", "CoreSCB", &TKoteiChecks::CoreS},
                               {"core-flat", "CoreHCB", &TKoteiChecks::CoreH},
                               {"laminae", "LaminaCB", &TKoteiChecks::Lamina},
                               {"glulam", "GLamCB", &TKoteiChecks::GLam}};

// The bars to leave out, by key or control name.
TKoteiChecks ParseUnchecked(const QStringList& names)
{
    TKoteiChecks checks;
    for (const QString& n : names) {
        const auto key = std::find_if(std::begin(BarKeys), std::end(BarKeys), [&n](const TBarKey& k) {
            return n == QLatin1String(k.Key) || n == QLatin1String(k.Control);
        });
        if (key == std::end(BarKeys))
            throw TBatchUsageError("unknown bar '" + n.toStdString() +
                                   "' (lumber, core-square, core-flat, laminae, glulam)");
        checks.*(key->Check) = false;
    }
    return checks;
}
} // namespace

int RunChart(const TBatchArgs& args)
{
    const int no = args.Municipality();
    const QDate start = args.Date("--start");
    const TKoteiChecks checks = ParseUnchecked(args.List("--uncheck"));
    const TTableFormat format = args.Format();
    // The sheet of the pages (--pdf, --svg, --dxf).
    const std::string paperName = args.Option("--paper", "a4");
    if (paperName != "a4" && paperName != "a3") throw TBatchUsageError("--paper must be a4 or a3");
    const TPaperSize paper = paperName == "a3" ? A3_ : A4_;

    TStatusPanels status;
    const auto region = LoadBatchRegion(args.Dir(), status);

    TXYImage image(ChartWidthPx, ChartHeightPx);
    TKoteiChart chart(image, region->ZendoNoki, region->ShichosonData[no].GenbokuNoki);
    // --jwc is the chart's own recorded drawing, not a page: a drawing file that
    // cannot be written throws TJwcWriteError (exit status 3).
    const std::string recordedOption = "--jwc";
    const std::vector<TKoteiBarSpec> bars = args.Has(recordedOption)
                                                ? chart.KoteiDrawRecorded(start, checks, args.Option(recordedOption))
                                                : chart.KoteiDraw(start, checks);

    // Files first, so that a failed run prints no result.
    if (args.Has(PictureOption)) {
        const auto saved = SavePictureFile(image.Picture(), args.Option(PictureOption), "PNG");
        if (!saved) throw TBatchFailure(saved.Error());
    }
    for (const std::string& option : DrawingPageOptions()) {
        if (!args.Has(option) || option == recordedOption) continue;
        const auto written = ExportKotei(args.Option(option), chart, start, checks,
                                         KoteiCaption(region->ShichosonData[no].Name), &DrawingOptionFormat(option),
                                         paper);
        if (!written) throw TBatchFailure(written.Error());
    }

    if (format != TTableFormat::Text) {
        PrintTable(format, KoteiBarTable(*region, no, bars));
        return BatchExitOk;
    }
    for (const TKoteiBarSpec& bar : bars)
        std::printf("%s %s %s %d %d\n", KoteiRowKey(bar.Row), DateText(bar.From).toUtf8().constData(),
                    DateText(bar.To()).toUtf8().constData(), bar.Days, bar.DrawsArrow() ? 1 : 0);
    return BatchExitOk;
}

} // namespace tembrook
