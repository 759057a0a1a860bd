/*
 * Divides municipalities into numbered groups, keeping the groups the source names and forming the
 * rest from the grid. Border lengths counted between neighbouring pixels become edges; parts that
 * no edge connects are bridged by flooding the grid, bordering municipalities of one district form
 * seeds, and small groups are then merged towards the wanted number. AssignGroups checks the
 * limits, orders the groups and writes numbers and names into the region. Municipality numbers run
 * from 1 and must equal the position in region.Municipalities plus one; 0 in the grid means no
 * municipality.
 */
#include "import/ImportGroups.h"

#include "import/ImportError.h"
#include "model/Region.h"

#include <algorithm>
#include <deque>
#include <map>
#include <numeric>

namespace tembrook {

namespace {

// Groups the import forms hold about this many municipalities (a subprefecture's size).
constexpr int FormedGroupSize = 15;

// Disjoint sets over 0..n-1, where slot 0 stays unused because municipalities count from 1. Find
// shortens the path as it goes: with parents 1->2->3, Find(1) returns 3 and leaves 1 pointing
// straight at 3.
struct TUnionFind {
    explicit TUnionFind(int n) : parent(static_cast<std::size_t>(n)) { std::iota(parent.begin(), parent.end(), 0); }
    int Find(int a) { return parent[a] == a ? a : parent[a] = Find(parent[a]); }
    void Join(int a, int b) { parent[Find(a)] = Find(b); }
    std::vector<int> parent;
};

// Joins parts of the formed set that no land border connects (islands, exclaves)
// to their nearest neighbours across the sea: each pixel outside the set takes
// the nearest set member (a breadth-first flood from all of them), and members
// whose floods meet become neighbours where they lie in different parts.
void BridgeTheSea(const std::vector<std::uint8_t>& numbers, const std::vector<bool>& formed, std::vector<std::vector<int>>& edges,
                  TUnionFind& parts)
{
    const int n = RasterSize;
    std::vector<std::uint8_t> label(numbers.size(), 0);
    std::deque<int> queue;
    // Pixels of municipalities outside the formed set start unlabelled like the sea, so the flood
    // also crosses them and can bridge two parts that a named group separates.
    for (std::size_t k = 0; k < numbers.size(); ++k)
        if (numbers[k] && formed[numbers[k]]) { label[k] = numbers[k]; queue.push_back(static_cast<int>(k)); }
    while (!queue.empty()) {
        const int k = queue.front();
        queue.pop_front();
        const int c = k % n, r = k / n;
        // -1 stands for a neighbour off the grid. A pixel is labelled when it is queued, so it
        // enters the queue once and keeps the label that reached it first.
        for (const int q : {c > 0 ? k - 1 : -1, c < n - 1 ? k + 1 : -1, r > 0 ? k - n : -1, r < n - 1 ? k + n : -1})
            if (q >= 0 && !label[static_cast<std::size_t>(q)]) { label[static_cast<std::size_t>(q)] = label[static_cast<std::size_t>(k)]; queue.push_back(q); }
    }
    const auto bridges = GridNeighbours(label, static_cast<int>(edges.size()) - 1);
    // Parts stay unjoined until this loop ends; joining at once would hide further bridges between
    // the same two parts. A bridge weighs 1, the least a border can, so between neighbours of
    // equal size a longer land border wins.
    for (std::size_t a = 1; a < edges.size(); ++a)
        for (std::size_t b = a + 1; b < edges.size(); ++b)
            if (bridges[a][b] > 0 && parts.Find(static_cast<int>(a)) != parts.Find(static_cast<int>(b))) {
                edges[a][b] = edges[b][a] = std::max(edges[a][b], 1);
            }
    for (std::size_t a = 1; a < edges.size(); ++a)
        for (std::size_t b = a + 1; b < edges.size(); ++b)
            if (edges[a][b] > 0 && formed[a] && formed[b]) parts.Join(static_cast<int>(a), static_cast<int>(b));
}

// Groups of the municipalities in formed (by number), each a list of numbers.
std::vector<std::vector<int>> FormGroups(const TSourceRegion& region, const std::vector<std::uint8_t>& numbers, const std::vector<bool>& formed,
                                         int wanted)
{
    const int n = static_cast<int>(region.Municipalities.size());
    auto edges = GridNeighbours(numbers, n);
    // Borders with municipalities that already have a group are cleared, so nothing merges through
    // them.
    for (int a = 1; a <= n; ++a)
        for (int b = 1; b <= n; ++b)
            if (!formed[a] || !formed[b]) edges[a][b] = 0;
    TUnionFind parts(n + 1);
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b)
            if (edges[a][b] > 0) parts.Join(a, b);
    int roots = 0;
    for (int m = 1; m <= n; ++m) roots += formed[m] && parts.Find(m) == m;
    if (roots > 1) BridgeTheSea(numbers, formed, edges, parts);

    // Seeds: neighbours of one district (or designated city) start together.
    TUnionFind seeds(n + 1);
    const auto district = [&](int m) { return region.Municipalities[static_cast<std::size_t>(m - 1)].District; };
    // The same district is not enough: without a chain of shared edges, its municipalities start
    // in separate seeds. Bridges count as edges here.
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b)
            if (edges[a][b] > 0 && !district(a).isEmpty() && district(a) == district(b)) seeds.Join(a, b);
    std::map<int, std::vector<int>> byRoot;
    for (int m = 1; m <= n; ++m)
        if (formed[m]) byRoot[seeds.Find(m)].push_back(m);
    std::vector<std::vector<int>> groups;
    for (auto& [root, members] : byRoot) {
        // A seed above the limit could not stand as a group, so its members start singly and merge
        // like the others.
        if (static_cast<int>(members.size()) <= MaxNumberInSubprefecture) groups.push_back(members);
        else for (int m : members) groups.push_back({m});
    }

    // Smallest first, into its smallest neighbour that leaves room (the longer shared border on a tie).
    const auto border = [&](const std::vector<int>& x, const std::vector<int>& y) {
        int length = 0;
        for (int a : x)
            for (int b : y) length += edges[a][b];
        return length;
    };
    // Each pass makes one merge and then sorts afresh, as sizes and indices have changed. It can
    // stop above wanted when no neighbouring pair fits under the limit; AssignGroups checks the
    // total afterwards.
    while (static_cast<int>(groups.size()) > wanted) {
        std::vector<std::size_t> order(groups.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return groups[x].size() < groups[y].size(); });
        bool merged = false;
        for (std::size_t x : order) {
            std::size_t best = groups.size();
            int bestBorder = 0;
            for (std::size_t y = 0; y < groups.size(); ++y) {
                if (y == x || groups[x].size() + groups[y].size() > static_cast<std::size_t>(MaxNumberInSubprefecture)) continue;
                const int shared = border(groups[x], groups[y]);
                if (shared == 0) continue;
                // Size decides before border: a neighbour of 3 members with border 2 beats one of
                // 4 members with border 10.
                if (best == groups.size() || groups[y].size() < groups[best].size() ||
                    (groups[y].size() == groups[best].size() && shared > bestBorder)) {
                    best = y;
                    bestBorder = shared;
                }
            }
            if (best == groups.size()) continue;
            groups[best].insert(groups[best].end(), groups[x].begin(), groups[x].end());
            // Sorted to keep the lowest number in front, which AssignGroups orders by. The erase
            // comes last because it shifts the indices behind x, best possibly among them.
            std::sort(groups[best].begin(), groups[best].end());
            groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(x));
            merged = true;
            break;
        }
        if (!merged) break;
    }
    return groups;
}

QString LargestName(const TSourceRegion& region, const std::vector<int>& members)
{
    const TSourceMunicipality* largest = nullptr;
    // Starting below zero lets a shape of no area be chosen too. On equal areas the earlier member
    // stays.
    double area = -1;
    for (int m : members) {
        const auto& municipality = region.Municipalities[static_cast<std::size_t>(m - 1)];
        const double a = municipality.Shape->get_Area();
        if (a > area) { area = a; largest = &municipality; }
    }
    return members.size() == 1 ? largest->Name : largest->Name + QStringLiteral("ほか");
}

} // namespace

std::vector<std::vector<int>> GridNeighbours(const std::vector<std::uint8_t>& numbers, int municipalities)
{
    std::vector<std::vector<int>> edges(static_cast<std::size_t>(municipalities) + 1, std::vector<int>(static_cast<std::size_t>(municipalities) + 1, 0));
    const auto meet = [&](int a, int b) {
        if (a == b || a == 0 || b == 0 || a > municipalities || b > municipalities) return;
        ++edges[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
        ++edges[static_cast<std::size_t>(b)][static_cast<std::size_t>(a)];
    };
    for (int r = 0; r < RasterSize; ++r)
        for (int c = 0; c < RasterSize; ++c) {
            const std::size_t k = static_cast<std::size_t>(r) * RasterSize + static_cast<std::size_t>(c);
            // Looking right and down counts each pixel edge once. Two 2x2 blocks side by side
            // share 2 edges, entered in both [a][b] and [b][a].
            if (c + 1 < RasterSize) meet(numbers[k], numbers[k + 1]);
            if (r + 1 < RasterSize) meet(numbers[k], numbers[k + RasterSize]);
        }
    return edges;
}

void AssignGroups(TSourceRegion& region, const std::vector<std::uint8_t>& numbers, const QString& file)
{
    const int n = static_cast<int>(region.Municipalities.size());
    // Each group as its members; a given group value names one, in order of its first code.
    std::map<QString, std::vector<int>> named;
    std::vector<bool> formed(static_cast<std::size_t>(n) + 1, false);
    int formedCount = 0;
    for (const auto& m : region.Municipalities) {
        if (m.Group.isEmpty()) { formed[static_cast<std::size_t>(m.Number)] = true; ++formedCount; }
        else named[m.Group].push_back(m.Number);
    }
    struct TGroup {
        QString Name;
        std::vector<int> Members;
    };
    std::vector<TGroup> groups;
    for (auto& [name, members] : named) groups.push_back({name, members});
    if (formedCount > 0) {
        const int room = SubprefectureCount - static_cast<int>(groups.size());
        // Rounds up: 40 municipalities make (40 + 14) / 15 = 3 groups, or 2 if the named groups
        // leave room for 2. With no room at all, 1 is still passed below, and the check on the
        // total then throws.
        const int wanted = std::min(room, std::max(1, (formedCount + FormedGroupSize - 1) / FormedGroupSize));
        QStringList said;
        for (auto& members : FormGroups(region, numbers, formed, std::max(wanted, 1))) {
            groups.push_back({LargestName(region, members), members});
            said << QStringLiteral("%1 (%2)").arg(groups.back().Name).arg(members.size());
        }
        region.Notes << QStringLiteral("%1: グループの値がない %2 市町村を, 隣り合う市町村どうしで %3 のグループにまとめました: %4")
                            .arg(file).arg(formedCount).arg(said.size()).arg(said.join(QStringLiteral(", ")));
    }
    if (static_cast<int>(groups.size()) > SubprefectureCount)
        throw TImportError(file, 0, QStringLiteral("グループ (振興局) が %1 あります. 扱えるのは %2 までです").arg(groups.size()).arg(SubprefectureCount));
    // Members are in ascending number, so front() is the lowest and no two groups tie.
    std::sort(groups.begin(), groups.end(), [](const TGroup& a, const TGroup& b) { return a.Members.front() < b.Members.front(); });
    region.SubprefectureNames.clear();
    for (std::size_t s = 0; s < groups.size(); ++s) {
        const TGroup& g = groups[s];
        if (static_cast<int>(g.Members.size()) > MaxNumberInSubprefecture)
            throw TImportError(file, 0, QStringLiteral("グループ %1 に市町村が %2 あります. 一つのグループに扱えるのは %3 までです")
                                            .arg(g.Name).arg(g.Members.size()).arg(MaxNumberInSubprefecture));
        region.SubprefectureNames << g.Name;
        int k = 0;
        for (int m : g.Members) {
            auto& municipality = region.Municipalities[static_cast<std::size_t>(m - 1)];
            // Both numbers start at 1: members 4, 9 and 11 of the third group get Subprefecture 3
            // and NumberInSub 1, 2 and 3.
            municipality.Subprefecture = static_cast<int>(s) + 1;
            municipality.NumberInSub = ++k;
        }
    }
}

} // namespace tembrook
