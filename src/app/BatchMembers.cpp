// tembrook-batch members: the largest piece counts of every member size that a
// municipality's predicted logs yield, one "s j k l count" line per size.
#include "BatchCommand.h"

#include "harvest/PredictHarvest.h"
#include "members/Buzai.h"
#include "platform/DataDir.h"
#include "platform/Message.h"

#include <cstdio>
#include <stdexcept>

namespace tembrook {

// The region of --dir with the harvest prediction of the municipality given as the
// one positional argument (through the log cache); nullptr after a reported failure.
// Shared with the resource command.
std::unique_ptr<TRegion> LoadMembersRegion(const TBatchArgs& args, int& no)
{
    if (args.Positional.size() != 1) throw std::invalid_argument("expected one municipality number");
    bool ok = false;
    no = QString::fromStdString(args.Positional[0]).toInt(&ok);
    if (!ok || !IsMunicipality(no))
        throw std::invalid_argument("municipality number must be 1.." + std::to_string(MunicipalityCount) + ", not " +
                                    args.Positional[0]);
    TStatusPanels status;
    auto region = LoadBatchRegion(args.Option("--dir", "."), status);
    region->ShichosonNo = no;
    THarvestSettings settings;
    settings.Application = SpreadsheetFromEnvironment();
    settings.WorkbookDir = ProgramDataDir();
    settings.PauseAfterCacheRead = false;
    try {
        PredictHarvest(*region, no, status, settings);
    } catch (const THarvestError& e) {
        ShowMessage(QString::fromUtf8(e.what()));
        return nullptr;
    }
    return region;
}

namespace {
int Members(const TBatchArgs& args)
{
    int no = 0;
    const auto region = LoadMembersRegion(args, no);
    if (!region) return 2;
    const auto kidori = ReadKidori(KidoriFile(region->Dir));
    if (!kidori.Value) {
        ShowMessage(kidori.Error);
        return 2;
    }
    const TMembers cap = ComputeCapMembers(region->ShichosonData[static_cast<std::size_t>(no)].KeibetsuNum, *kidori.Value);
    for (int s = 0; s < SpeciesCount; ++s)
        ForEachMemberSize([&](int j, int k, int l) {
            std::printf("%d %d %d %d %d\n", s, j, k, l, MemberAt(cap[static_cast<std::size_t>(s)], j, k, l));
        });
    return 0;
}

int RunMembers(const std::vector<std::string>& argv)
{
    return RunGuarded(&Members, ParseBatchArgs(argv, {"--dir"}));
}

const TBatchRegistrar registrar("members", "members N [--dir DIR]", &RunMembers);
} // namespace

} // namespace tembrook
