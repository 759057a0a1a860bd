// tembrook-batch resource: the resource-status table of one municipality and
// species as its window shows it, using the saved member requirements.
#include "BatchCommand.h"

#include "export/RegionTables.h"
#include "members/Buzai.h"
#include "members/Shigen.h"
#include "platform/Message.h"
#include "platform/TextFile.h"

#include <cstdio>

namespace tembrook {

int RunResource(const TBatchArgs& args)
{
    const int no = args.Municipality();
    const TTableFormat format = args.Format();
    const std::string speciesText = args.Required("--species");
    const auto species = ParseInteger(QString::fromStdString(speciesText));
    if (!species || *species < 0 || *species >= SpeciesCount)
        throw TBatchUsageError("--species must be 0 (larch), 1 (Todo fir) or 2 (sugi), not '" + speciesText + "'");
    const auto region = LoadPredictedRegion(args.Dir(), no);
    TBuzaiData data;
    const auto loaded = LoadBuzai(*region, no, data);
    if (!loaded) {
        ShowMessage(loaded.Error());
        return BatchExitBadDataFile;
    }
    if (format != TTableFormat::Text) {
        PrintTable(format, ShigenGridTable(*region, no, data.Members, data.Kidori, *species));
        return BatchExitOk;
    }
    const TGridText table = ShigenTable(region->ShichosonData[static_cast<std::size_t>(no)].KeibetsuNum, data.Members,
                                        data.Kidori, *species);
    for (std::size_t row = 1; row < table.size(); ++row)
        std::printf("%s\n", table[row].join(QLatin1Char('\t')).toUtf8().constData());
    return BatchExitOk;
}

} // namespace tembrook
