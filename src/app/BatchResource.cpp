// tembrook-batch resource: the resource-status table of one municipality and
// species as its window shows it, using the saved member requirements.
#include "BatchCommand.h"

#include "export/RegionTables.h"
#include "members/Buzai.h"
#include "members/Shigen.h"

#include <cstdio>

namespace tembrook {

int RunResource(const TBatchArgs& args)
{
    const int no = args.Municipality();
    const TTableFormat format = args.Format();
    const int species = args.Species();
    const auto region = LoadPredictedRegion(args.Dir(), no);
    const auto data = LoadBatchRequirements(*region, no);
    if (!data) return BatchExitBadDataFile;
    if (format != TTableFormat::Text) {
        PrintTable(format, ShigenGridTable(*region, no, data->Members, data->Kidori, species));
        return BatchExitOk;
    }
    const TGridText table = ShigenTable(region->ShichosonData[static_cast<std::size_t>(no)].KeibetsuNum, data->Members,
                                        data->Kidori, species);
    for (std::size_t row = 1; row < table.size(); ++row)
        std::printf("%s\n", table[row].join(QLatin1Char('\t')).toUtf8().constData());
    return BatchExitOk;
}

} // namespace tembrook
