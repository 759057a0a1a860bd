// tembrook-batch check: loads the region as start-up does and prints its counts.
#include "BatchCommand.h"

#include "export/RegionTables.h"
#include "model/RegionDeclaration.h"

#include <cstdio>

namespace tembrook {

int RunCheck(const TBatchArgs& args)
{
    const TTableFormat format = args.Format();
    TStatusPanels status;
    const auto region = LoadBatchRegion(args.Dir(), status);
    if (format != TTableFormat::Text) {
        PrintTable(format, CheckTable(*region));
        return BatchExitOk;
    }
    int subCompartments = 0;
    for (int m = 1; m <= region->Municipalities; ++m) subCompartments += region->ShichosonData[m].HanNum;
    int catalogues = 0;
    for (const auto& entry : region->Catalog)
        if (!entry.Name.isEmpty() || entry.No != 0) ++catalogues;
    std::printf("municipalities %d\n", region->Municipalities);
    std::printf("sub-compartments %d\n", subCompartments);
    for (int k = 0; k < KindCount; ++k) std::printf("businesses %d %d\n", k, region->Kojo[static_cast<std::size_t>(k)].Num);
    std::printf("catalogues %d\n", catalogues);
    std::printf("restricted %d\n", region->RestrictedMode ? 1 : 0);
    return BatchExitOk;
}

int RunRadii(const TBatchArgs& args)
{
    // The declaration alone: quick enough for shell completion, and a broken one is said as the loader says it.
    const auto declaration = ReadRegionDeclaration(args.Dir());
    const TReachRadii radii = declaration ? declaration->Radii.value_or(DefaultReachRadii) : DefaultReachRadii;
    std::printf("%s\n", radii.Text(QStringLiteral(" ")).toUtf8().constData());
    return BatchExitOk;
}

} // namespace tembrook
