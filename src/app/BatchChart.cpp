// tembrook-batch chart: the process chart of one municipality for a given
// construction start, printed bar by bar and optionally saved as a picture
// and as a drawing file.
#include "BatchCommand.h"

#include "canvas/PictureFile.h"
#include "chart/KoteiChart.h"
#include "chart/KoteiExport.h"
#include "export/RegionTables.h"

#include <cstdio>

namespace tembrook {

namespace {
// Members to leave out of the chart: the row keys the chart prints (the window's
// check box names are taken too, as earlier versions documented them).
TKoteiChecks ParseUnchecked(const QStringList& names)
{
    TKoteiChecks checks;
    const struct {
        const char* Key;
        const char* CheckBox;
        bool TKoteiChecks::*Check;
    } members[] = {{"kozo", "KozoCB", &TKoteiChecks::Kozo},       {"cores", "CoreSCB", &TKoteiChecks::CoreS},
                   {"coreh", "CoreHCB", &TKoteiChecks::CoreH},    {"lamina", "LaminaCB", &TKoteiChecks::Lamina},
                   {"glam", "GLamCB", &TKoteiChecks::GLam}};
    for (const QString& n : names) {
        bool known = false;
        for (const auto& m : members)
            if (n.compare(QLatin1String(m.Key), Qt::CaseInsensitive) == 0 || n == QLatin1String(m.CheckBox)) {
                checks.*m.Check = false;
                known = true;
            }
        if (!known)
            throw TBatchUsageError("--uncheck: unknown member '" + n.toStdString() +
                                   "'; give kozo (structural lumber), cores (core-dried square timber), coreh "
                                   "(core-dried flat timber), lamina (laminae) or glam (glulam), comma-separated");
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

    TStatusPanels status;
    const auto region = LoadBatchRegion(args.Dir(), status);

    TXYImage image(ChartWidthPx, ChartHeightPx);
    TKoteiChart chart(image, region->ZendoNoki, region->ShichosonData[no].GenbokuNoki);
    // A drawing file that cannot be written throws TJwcWriteError (exit status 3).
    const std::vector<TKoteiBarSpec> bars = args.Has("--jwc")
                                                ? chart.KoteiDrawRecorded(start, checks, args.Option("--jwc"))
                                                : chart.KoteiDraw(start, checks);

    // Files first, so that a failed run prints no result.
    if (args.Has("--png")) {
        const auto saved = SavePictureFile(image.Picture(), args.Option("--png"), "PNG");
        if (!saved) throw TBatchFailure(saved.Error());
    }
    for (const char* option : {"--pdf", "--svg", "--dxf"}) {
        if (!args.Has(option)) continue;
        const auto written = ExportKotei(args.Option(option), chart, start, checks,
                                         KoteiCaption(region->ShichosonData[no].Name));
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
