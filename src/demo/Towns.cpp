/*
 * Divides the towns into subprefectures, decides their kinds and renumbers them. Cluster grows the
 * groups from far-apart seeds over the border graph; OrganiseTowns then scores the towns, derives
 * kinds and order from the scores, and rewrites both the town list and the pixel map. The towns
 * must already be grown, with number k stored at index k - 1. All random draws come from one
 * generator, so changing their number or order changes the result for a given seed.
 */
#include "Towns.h"

#include "Random.h"
#include "Terrain.h"

#include <algorithm>
#include <cmath>

namespace tembrook::region {

namespace {

constexpr int CityCount = 35;
constexpr int VillageCount = 15;
constexpr int MaxPerSubprefecture = 30;

double Gap(const TTown& a, const TTown& b) { return std::hypot(a.CenterX - b.CenterX, a.CenterY - b.CenterY); }

// Subprefecture 0-based of each town (index No - 1), grown over the border graph.
std::vector<int> Cluster(const TPlan& plan, TRandom& rng)
{
    const auto& towns = plan.Towns;
    // Borders are measured in pixels: a shared length of 3 is ignored, 4 links the two towns.
    // FindNeighbours gives a pair with A < B, so the link is entered in both directions.
    std::vector<std::vector<int>> adjacent(TownCount);
    for (const TNeighbours& n : FindNeighbours(plan.Terrain))
        if (n.Shared >= 4) { adjacent[n.A - 1].push_back(n.B - 1); adjacent[n.B - 1].push_back(n.A - 1); }

    // Seeds far apart (farthest-point order from a random mainland town).
    std::vector<int> mainland;
    for (int i = 0; i < TownCount; ++i)
        if (towns[i].Island == 0) mainland.push_back(i);
    std::vector<int> seeds = {rng.Pick(mainland)};
    while (static_cast<int>(seeds.size()) < SubprefectureCount) {
        int best = -1;
        double bestGap = -1;
        for (int i : mainland) {
            double nearest = 1e9;
            for (int s : seeds) nearest = std::min(nearest, Gap(towns[i], towns[s]));
            // The random factor shortens a gap by up to a fifth, which varies the seeds. A town
            // already chosen has gap 0 and loses to any town away from the seeds.
            nearest *= rng.Real(0.8, 1.0);
            if (nearest > bestGap) { bestGap = nearest; best = i; }
        }
        seeds.push_back(best);
    }

    std::vector<int> cluster(TownCount, -1);
    std::vector<double> weight(SubprefectureCount, 0);
    std::vector<int> members(SubprefectureCount, 0);
    std::vector<double> appetite(SubprefectureCount);
    for (int c = 0; c < SubprefectureCount; ++c) {
        cluster[seeds[c]] = c;
        weight[c] = towns[seeds[c]].Area;
        members[c] = 1;
        appetite[c] = rng.Real(0.7, 1.4); // some subprefectures end up larger
    }
    // Each pass hands one town to one group, so the loop ends once no group below the cap has a
    // free mainland neighbour.
    for (;;) {
        int chosen = -1, take = -1;
        double lightest = 1e18;
        for (int c = 0; c < SubprefectureCount; ++c) {
            if (members[c] >= MaxPerSubprefecture) continue;
            // The nearest unassigned neighbour of any member.
            int candidate = -1;
            double best = 1e18;
            for (int i = 0; i < TownCount; ++i) {
                if (cluster[i] != c) continue;
                for (int j : adjacent[i])
                    if (cluster[j] < 0 && towns[j].Island == 0) {
                        // The distance runs to the group's seed, not to the bordering member,
                        // which favours compact groups.
                        const double d = Gap(towns[j], towns[seeds[c]]);
                        if (d < best) { best = d; candidate = j; }
                    }
            }
            if (candidate < 0) continue;
            // The group lightest for its appetite grows next: area 1000 at appetite 1.25 counts as
            // 800 and goes before area 900 at appetite 1.0.
            const double w = weight[c] / appetite[c];
            if (w < lightest) { lightest = w; chosen = c; take = candidate; }
        }
        if (chosen < 0) break;
        cluster[take] = chosen;
        weight[chosen] += towns[take].Area;
        ++members[chosen];
    }
    // Islands (and anything left over) join the subprefecture of the nearest assigned town.
    for (int i = 0; i < TownCount; ++i) {
        if (cluster[i] >= 0) continue;
        double best = 1e18;
        for (int j = 0; j < TownCount; ++j)
            if (cluster[j] >= 0 && towns[j].Island == 0 && Gap(towns[i], towns[j]) < best) {
                best = Gap(towns[i], towns[j]);
                cluster[i] = cluster[j];
            }
    }
    return cluster;
}

} // namespace

void OrganiseTowns(TPlan& plan)
{
    TRandom rng = TRandom::ForPart(plan.Seed, 41);
    std::vector<int> cluster = Cluster(plan, rng);
    std::vector<TTown>& towns = plan.Towns;

    // Kinds: the most built-up become cities, a few of the least villages.
    std::vector<int> order(TownCount);
    for (int i = 0; i < TownCount; ++i) order[i] = i;
    std::vector<double> urban(TownCount);
    // Size counts against a town: an area of 6000 takes off 0.1, which the random bonus of up to
    // 0.15 can outweigh.
    for (int i = 0; i < TownCount; ++i) urban[i] = towns[i].Urban + rng.Real(0, 0.15) - towns[i].Area / 60000.0;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return urban[a] > urban[b] || (urban[a] == urban[b] && a < b); });
    for (int k = 0; k < TownCount; ++k) towns[order[k]].Kind = k < CityCount ? TSettlement::City : TSettlement::Town;
    // The 15 villages are drawn from the 45 lowest scores. With 179 towns these begin at place
    // 134, past the 35 cities, so no city is overwritten.
    std::vector<int> remote(order.end() - 3 * VillageCount, order.end());
    rng.Shuffle(remote);
    for (int k = 0; k < VillageCount; ++k) towns[remote[k]].Kind = TSettlement::Village;

    // Subprefectures numbered west to east by their mean position.
    std::vector<double> meanX(SubprefectureCount, 0);
    std::vector<int> count(SubprefectureCount, 0);
    for (int i = 0; i < TownCount; ++i) { meanX[cluster[i]] += towns[i].CenterX; ++count[cluster[i]]; }
    std::vector<int> subOrder(SubprefectureCount);
    for (int c = 0; c < SubprefectureCount; ++c) { subOrder[c] = c; meanX[c] /= std::max(1, count[c]); }
    std::sort(subOrder.begin(), subOrder.end(), [&](int a, int b) { return meanX[a] < meanX[b]; });

    std::vector<int> finalOrder; // old index in numbering order
    for (int s = 0; s < SubprefectureCount; ++s) {
        const int c = subOrder[s];
        std::vector<int> inSub;
        for (int i = 0; i < TownCount; ++i)
            if (cluster[i] == c) inSub.push_back(i);
        // Cities first (most built-up first), then the rest outward from the first city.
        std::sort(inSub.begin(), inSub.end(), [&](int a, int b) { return urban[a] > urban[b]; });
        // A group holds at least its seed, so front() exists. Cities are the top scores overall,
        // so the hub is a city whenever the group has one.
        const TTown& hub = towns[inSub.front()];
        std::stable_sort(inSub.begin(), inSub.end(), [&](int a, int b) {
            const bool ca = towns[a].Kind == TSettlement::City, cb = towns[b].Kind == TSettlement::City;
            if (ca != cb) return ca;
            if (ca) return urban[a] > urban[b];
            return Gap(towns[a], hub) < Gap(towns[b], hub);
        });
        int number = 0;
        for (int i : inSub) {
            towns[i].Subprefecture = s + 1;
            towns[i].NumberInSub = ++number;
            finalOrder.push_back(i);
        }
    }

    // Maps old numbers to new ones. Entry 0 stays 0, so pixels holding 0 keep it, and a byte is
    // wide enough for 179.
    std::vector<std::uint8_t> renumber(TownCount + 1, 0);
    std::vector<TTown> sorted;
    for (int k = 0; k < TownCount; ++k) {
        TTown t = towns[finalOrder[k]];
        // The old number is the key here, so this must come before t.No is replaced.
        renumber[t.No] = static_cast<std::uint8_t>(k + 1);
        t.No = k + 1;
        sorted.push_back(t);
    }
    // From here on cluster, urban and finalOrder no longer match the list, since they hold old
    // indices.
    towns = std::move(sorted);
    for (auto& m : plan.Terrain.Town) m = renumber[m];
}

} // namespace tembrook::region
