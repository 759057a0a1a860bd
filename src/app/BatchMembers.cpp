// tembrook-batch members: the largest piece counts of every member size that a
// municipality's predicted logs yield, one "s j k l count" line per size.
#include "BatchCommand.h"

#include "export/RegionTables.h"
#include "members/Buzai.h"
#include "platform/Message.h"

#include <cstdio>

namespace tembrook {

int RunMembers(const TBatchArgs& args)
{
    const int no = args.Municipality();
    const TTableFormat format = args.Format();
    const auto region = LoadPredictedRegion(args.Dir(), no);
    const auto kidori = ReadKidori(KidoriFile(region->Dir));
    if (!kidori) {
        ShowMessage(kidori.Error());
        return BatchExitBadDataFile;
    }
    const TMembers cap = ComputeCapMembers(region->ShichosonData[static_cast<std::size_t>(no)].KeibetsuNum, kidori.Value());
    if (format != TTableFormat::Text) {
        PrintTable(format, CapMembersTable(*region, no, cap));
        return BatchExitOk;
    }
    for (int s = 0; s < SpeciesCount; ++s)
        ForEachMemberSize([&](int j, int k, int l) {
            std::printf("%d %d %d %d %d\n", s, j, k, l, MemberAt(cap[static_cast<std::size_t>(s)], j, k, l));
        });
    return BatchExitOk;
}

} // namespace tembrook
