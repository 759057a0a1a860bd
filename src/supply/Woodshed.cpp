/*
 * Works out the wood in reach of a plant and the plants of its kind in that reach. Woodshed does
 * the calculation for one plant, Woodsheds repeats it over a kind's list, and BusinessWoodsheds
 * copies the results into the figures of the business table. Plants are numbered from 1
 * throughout.
 */
#include "supply/Woodshed.h"

namespace tembrook {

TWoodshed Woodshed(const TRegion& region, int kind, int index, int km)
{
    TWoodshed shed;
    shed.Kind = kind;
    shed.Index = index;
    if (kind < 0 || kind >= KindCount) return shed;
    const TKojoList& list = region.Kojo[static_cast<std::size_t>(kind)];
    // On an early return the caller still gets Kind and Index, with all figures at zero.
    if (index < 1 || index > list.Num) return shed;
    shed.No = IsMunicipality(list.Spec[index].ShichosonNo) ? list.Spec[index].ShichosonNo : 0;
    if (shed.No == 0) return shed;
    const TReachSupply supply = ReachSupply(region, shed.No, km);
    shed.Municipalities = static_cast<int>(supply.Members.size());
    shed.Logs = SpeciesTotals(supply.Logs);
    for (std::int64_t logs : shed.Logs) shed.Total += logs;
    // Scans the plant's own line too, measured from its municipality.
    for (int i = 1; i <= list.Num; ++i)
        if (WithinReach(region, shed.No, list.Spec[i].ShichosonNo, km)) shed.Sharing.push_back(i);
    return shed;
}

std::vector<TWoodshed> Woodsheds(const TRegion& region, int kind, int km)
{
    std::vector<TWoodshed> sheds;
    if (kind < 0 || kind >= KindCount) return sheds;
    for (int i = 1; i <= region.Kojo[static_cast<std::size_t>(kind)].Num; ++i) sheds.push_back(Woodshed(region, kind, i, km));
    return sheds;
}

TBusinessWoodsheds BusinessWoodsheds(const TRegion& region, int km)
{
    TBusinessWoodsheds all;
    all.Km = km;
    for (int kind = 0; kind < KindCount; ++kind) {
        const TKojoList& list = region.Kojo[static_cast<std::size_t>(kind)];
        auto& figures = all.ByKind[static_cast<std::size_t>(kind)];
        // Sheds come in file order, so figures[0] belongs to plant 1.
        for (const TWoodshed& shed : Woodsheds(region, kind, km)) {
            TBusinessWoodshed f;
            f.HasReach = shed.No != 0;
            f.Municipalities = shed.Municipalities;
            f.Sharing = static_cast<int>(shed.Sharing.size());
            f.Logs = shed.Logs;
            f.Total = shed.Total;
            f.PerPlant = shed.PerPlant();
            // Sharing counts the plant itself; the names list only the others.
            for (int other : shed.Sharing)
                if (other != shed.Index) f.SharingNames.push_back(list.Spec[other].Name);
            figures.push_back(std::move(f));
        }
    }
    return all;
}

} // namespace tembrook
