/*
 * Sums the predicted logs of the municipalities around a centre and breaks the sum down by
 * species, class and member. ReachSet chooses the members by road distance, ReachSupply adds up
 * their KeibetsuNum, and Contributions goes back to the region for each member's part. The figures
 * are read as they stand in the region, so predictions must be stored before these functions are
 * called.
 */
#include "supply/ReachSupply.h"

#include <algorithm>
#include <limits>

namespace tembrook {

bool WithinReach(const TRegion& region, int no, int m, int km)
{
    if (!IsMunicipality(no) || !IsMunicipality(m)) return false;
    // The limit is exclusive: at km 50 a distance of 50.0 is outside and 49.9 inside. The centre
    // belongs to its reach even at km 0.
    return m == no || region.Kukankyori[no][m] < km;
}

std::vector<TReachMember> ReachSet(const TRegion& region, int no, int km)
{
    std::vector<TReachMember> members;
    if (!region.HasMunicipality(no)) return members;
    members.push_back({no, 0.0});
    // A declared region's table holds zeros past its last municipality: never count them.
    for (int m = 1; m <= region.Municipalities; ++m)
        if (m != no && region.Kukankyori[no][m] < km) members.push_back({m, region.Kukankyori[no][m]});
    // Sorting starts after the centre, so it stays first whatever the distances. Members were
    // added by rising number, and the stable sort keeps that order among equal distances.
    std::stable_sort(members.begin() + 1, members.end(),
                     [](const TReachMember& a, const TReachMember& b) { return a.Distance < b.Distance; });
    return members;
}

TSupplyNum SupplyOf(const TKeibetsuNum& keibetsu)
{
    TSupplyNum logs{};
    for (std::size_t s = 0; s < logs.size(); ++s)
        for (std::size_t d = 0; d < logs[s].size(); ++d) logs[s][d] = keibetsu[s][d];
    return logs;
}

TReachSupply ReachSupply(const TRegion& region, int no, int km)
{
    TReachSupply supply;
    supply.No = no;
    supply.Km = km;
    supply.Members = ReachSet(region, no, km);
    for (const TReachMember& member : supply.Members) {
        const TKeibetsuNum& k = region.ShichosonData[static_cast<std::size_t>(member.No)].KeibetsuNum;
        for (std::size_t s = 0; s < k.size(); ++s)
            for (std::size_t d = 0; d < k[s].size(); ++d) supply.Logs[s][d] += k[s][d];
    }
    return supply;
}

std::int64_t SpeciesLogs(const TSupplyNum& logs, int species, int firstClass, int lastClass)
{
    if (species < 0 || species >= SpeciesCount) return 0;
    std::int64_t sum = 0;
    // Classes outside the table are cut off, so -3 to 40 sums 0 to 28. A first class above the
    // last gives 0.
    for (int d = std::max(0, firstClass); d <= std::min(ClassCount - 1, lastClass); ++d)
        sum += logs[static_cast<std::size_t>(species)][static_cast<std::size_t>(d)];
    return sum;
}

TSpeciesLogs SpeciesTotals(const TSupplyNum& logs)
{
    TSpeciesLogs totals{};
    for (int s = 0; s < SpeciesCount; ++s) totals[static_cast<std::size_t>(s)] = SpeciesLogs(logs, s);
    return totals;
}

TKeibetsuNum ClampedKeibetsu(const TSupplyNum& logs)
{
    TKeibetsuNum keibetsu{};
    constexpr std::int64_t largest = std::numeric_limits<int>::max();
    // Negative sums become 0 and those beyond int its maximum, since a plain cast could change the
    // value.
    for (std::size_t s = 0; s < logs.size(); ++s)
        for (std::size_t d = 0; d < logs[s].size(); ++d)
            keibetsu[s][d] = static_cast<int>(std::clamp<std::int64_t>(logs[s][d], 0, largest));
    return keibetsu;
}

std::vector<TContribution> Contributions(const TRegion& region, const TReachSupply& supply)
{
    std::vector<TContribution> rows;
    std::int64_t reachTotal = 0;
    for (const TReachMember& member : supply.Members) {
        TContribution row;
        row.No = member.No;
        row.Distance = member.Distance;
        row.Logs = SpeciesTotals(SupplyOf(region.ShichosonData[static_cast<std::size_t>(member.No)].KeibetsuNum));
        for (std::int64_t logs : row.Logs) row.Total += logs;
        reachTotal += row.Total;
        rows.push_back(row);
    }
    // Shares need the finished total, hence the second pass: 300 of 1200 logs gives 25.0. The test
    // avoids dividing by zero when nothing is predicted.
    for (TContribution& row : rows) row.Share = reachTotal > 0 ? 100.0 * double(row.Total) / double(reachTotal) : 0.0;
    // Members come ordered by distance, so a stable sort keeps nearer ones first among equals.
    std::stable_sort(rows.begin(), rows.end(), [](const TContribution& a, const TContribution& b) { return a.Total > b.Total; });
    return rows;
}

} // namespace tembrook
