// tembrook-batch resource: the resource-status table of one municipality and
// species as its window shows it, using the saved member requirements.
#include "BatchCommand.h"

#include "export/RegionTables.h"
#include "members/Buzai.h"
#include "members/Shigen.h"
#include "supply/ReachSupply.h"

#include <cstdio>

namespace tembrook {

int RunResource(const TBatchArgs& args)
{
    const int no = args.Municipality();
    const TTableFormat format = args.Format();
    const int species = args.Species();
    const std::string supplyFrom = args.Option("--supply", "own");
    if (supplyFrom != "own" && supplyFrom != "reach") throw TBatchUsageError("--supply must be own or reach");
    const bool reach = supplyFrom == "reach";
    if (!reach && args.Has("--km")) throw TBatchUsageError("--km goes with --supply reach");
    const int km = args.Km();
    TStatusPanels status;
    const auto region = reach ? LoadBatchRegion(args.Dir(), status, TRasterUse::TablesOnly) : LoadPredictedRegion(args.Dir(), no);
    // The reach's predictions, no's among them, in one load.
    if (reach) PredictBatchMunicipalities(*region, ReachNumbers(*region, no, km));
    const auto data = LoadBatchRequirements(*region, no);
    if (!data) return BatchExitBadDataFile;
    // The municipality's own logs, or those of every municipality within km of it.
    const TKeibetsuNum resource = reach ? ClampedKeibetsu(ReachSupply(*region, no, km).Logs)
                                        : region->ShichosonData[static_cast<std::size_t>(no)].KeibetsuNum;
    if (format != TTableFormat::Text) {
        TTable table = ShigenGridTable(*region, no, resource, data->Members, data->Kidori, species);
        if (reach) table.Title += QStringLiteral("（%1km圏）").arg(km);
        PrintTable(format, table);
        return BatchExitOk;
    }
    TGridText table = ShigenTable(resource, data->Members, data->Kidori, species);
    table.erase(table.begin());  // the rows without the grid's header
    for (const QString& line : AlignedLines(table)) std::printf("%s\n", line.toUtf8().constData());
    return BatchExitOk;
}

} // namespace tembrook
