// tembrook-batch supply N and woodshed: the logs the forests within a road
// distance can give, and the woodsheds of the plants of one kind.
#include "BatchCommand.h"

#include "harvest/BatchHarvest.h"
#include "platform/DataDir.h"
#include "platform/Message.h"
#include "supply/HarvestLogs.h"
#include "supply/SupplyTables.h"

#include <cinttypes>
#include <cstdio>
#include <set>

namespace tembrook {

// Fills the region's harvest logs in one load, which has to happen before ReachSupply or
// WoodshedTable reads them. A failed prediction ends the command through THarvestError, carrying
// all messages one per line; a cache that could not be kept is only reported, unlike in
// RunPrecompute, where it counts as a failure.
void PredictBatchMunicipalities(TRegion& region, const std::vector<int>& numbers)
{
    TStatusPanels status;
    THarvestLogs logs;
    const THarvestLoad load = logs.Load(region, numbers, status, BatchHarvestSettings({}, ProgramDataDir()));
    if (!load.Errors.isEmpty()) throw THarvestError(load.Errors.join(u'\n').toStdString());
    if (!load.CacheNotKept.isEmpty()) ShowMessage(load.CacheNotKept);
}

// The numbers come in ReachSet's order, ready to be handed to PredictBatchMunicipalities.
std::vector<int> ReachNumbers(const TRegion& region, int no, int km)
{
    std::vector<int> numbers;
    for (const TReachMember& m : ReachSet(region, no, km)) numbers.push_back(m.No);
    return numbers;
}

int RunSupply(const TBatchArgs& args)
{
    const int no = args.Municipality();
    const int km = args.Km();
    const int species = args.Has("--species") ? args.Species() : -1; // all species when absent
    const TTableFormat format = args.Format();
    TStatusPanels status;
    const auto region = LoadBatchRegion(args.Dir(), status, TRasterUse::TablesOnly);
    PredictBatchMunicipalities(*region, ReachNumbers(*region, no, km));
    const TReachSupply supply = ReachSupply(*region, no, km);
    // The table formats return before the # lines, so those appear in the text output alone.
    if (format != TTableFormat::Text) {
        PrintTable(format, SupplyLogTable(*region, supply, species));
        return BatchExitOk;
    }
    // The reach's members, then the summed logs in the lines of the log file.
    std::printf("# %d km: %zu municipalities\n", km, supply.Members.size());
    for (const TReachMember& m : supply.Members)
        std::printf("# %3d %6.1f %s\n", m.No, m.Distance,
                    region->ShichosonData[static_cast<std::size_t>(m.No)].Name.toUtf8().constData());
    for (int s = 0; s < SpeciesCount; ++s) {
        // The -1 set above turns this filter off, and every species is printed.
        if (species >= 0 && s != species) continue;
        // Classes are 20 mm apart, so d = 3 prints as 60; classes with a zero count are printed
        // too.
        for (int d = 0; d < ClassCount; ++d)
            std::printf("%d %3d %10" PRId64 "\n", s, d * 20,
                        supply.Logs[static_cast<std::size_t>(s)][static_cast<std::size_t>(d)]);
    }
    return BatchExitOk;
}

int RunWoodshed(const TBatchArgs& args)
{
    if (!args.Positional.empty()) throw TBatchUsageError("unexpected argument '" + args.Positional[0] + "'");
    // Checked before Integer, whose default of 0 is itself a valid kind and would silently stand
    // in for a missing option.
    if (!args.Has("--kind")) throw TBatchUsageError("--kind is required");
    const int kind = args.Integer("--kind", 0, KindCount - 1, 0);
    const int km = args.Km();
    const TTableFormat format = args.Format();
    TStatusPanels status;
    const auto region = LoadBatchRegion(args.Dir(), status, TRasterUse::TablesOnly);
    // Every municipality some plant of the kind can draw on.
    std::set<int> needed;
    const TKojoList& list = region->Kojo[static_cast<std::size_t>(kind)];
    // Entries are counted from 1 to Num inclusive. Reaches overlap, and the set keeps each
    // municipality once: 3, 5 and 5, 8 become 3, 5, 8.
    for (int i = 1; i <= list.Num; ++i)
        for (int m : ReachNumbers(*region, list.Spec[i].ShichosonNo, km)) needed.insert(m);
    // One load for the union, so a cache that cannot be kept is reported once and not per plant.
    PredictBatchMunicipalities(*region, {needed.begin(), needed.end()});
    const TTable table = WoodshedTable(*region, kind, km);
    if (format != TTableFormat::Text) {
        PrintTable(format, table);
        return BatchExitOk;
    }
    // Text output is the bare rows, tab-separated, without title or column names.
    for (const TTableRow& row : table.Rows) {
        QStringList cells;
        // Each cell is formatted by the column at the same position, so a row must not be longer
        // than Columns.
        for (std::size_t c = 0; c < row.size(); ++c) cells << CellText(table.Columns[c], row[c]);
        std::printf("%s\n", cells.join(u'\t').toUtf8().constData());
    }
    return BatchExitOk;
}

} // namespace tembrook
