#include "import/RoadDistances.h"

#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

namespace tembrook {

namespace {

// The network's edges at each vertex, both directions (compressed rows).
struct TIncidence {
    std::vector<int> First; // vertex v's entries are First[v] .. First[v + 1] - 1
    std::vector<int> Edge;  // index into the network's edges

    explicit TIncidence(const TRoadNetwork& network) : First(network.Vertices.size() + 1, 0), Edge(network.Edges.size() * 2)
    {
        for (const auto& [a, b] : network.Edges) { ++First[static_cast<std::size_t>(a) + 1]; ++First[static_cast<std::size_t>(b) + 1]; }
        for (std::size_t v = 1; v < First.size(); ++v) First[v] += First[v - 1];
        std::vector<int> fill(First.begin(), First.end() - 1);
        for (std::size_t e = 0; e < network.Edges.size(); ++e) {
            Edge[static_cast<std::size_t>(fill[static_cast<std::size_t>(network.Edges[e].first)]++)] = static_cast<int>(e);
            Edge[static_cast<std::size_t>(fill[static_cast<std::size_t>(network.Edges[e].second)]++)] = static_cast<int>(e);
        }
    }
};

int OtherEnd(const TRoadNetwork& network, int edge, int v)
{
    const auto& [a, b] = network.Edges[static_cast<std::size_t>(edge)];
    return a == v ? b : a;
}

// Interleaves the bits of x and y (16 bits each).
std::uint64_t ZOrder(std::uint32_t x, std::uint32_t y)
{
    std::uint64_t key = 0;
    for (int bit = 0; bit < 16; ++bit) key |= static_cast<std::uint64_t>((x >> bit) & 1u) << (2 * bit) | static_cast<std::uint64_t>((y >> bit) & 1u) << (2 * bit + 1);
    return key;
}

// The network reduced to what shortest paths between the targets can use.
struct TReducedGraph {
    std::vector<int> NodeOf;                        // network vertex -> node, -1 when left out
    std::vector<std::pair<int, int>> Arcs;          // both directions
    std::vector<double> Km;                         // of each arc
    int Nodes = 0;
};

TReducedGraph Reduce(const TRoadNetwork& network, const std::vector<int>& vertexOf)
{
    const std::size_t n = network.Vertices.size();
    const TIncidence incidence(network);
    std::vector<char> target(n, 0), removed(n, 0), edgeGone(network.Edges.size(), 0);
    for (int v : vertexOf)
        if (v >= 0) target[static_cast<std::size_t>(v)] = 1;
    std::vector<int> degree(n);
    for (std::size_t v = 0; v < n; ++v) degree[v] = incidence.First[v + 1] - incidence.First[v];

    // Dead ends: a vertex of degree 1 that is no target leads nowhere a path between targets needs.
    std::vector<int> pending;
    for (std::size_t v = 0; v < n; ++v)
        if (degree[v] <= 1 && !target[v]) pending.push_back(static_cast<int>(v));
    while (!pending.empty()) {
        const int v = pending.back();
        pending.pop_back();
        if (removed[static_cast<std::size_t>(v)]) continue;
        removed[static_cast<std::size_t>(v)] = 1;
        for (int i = incidence.First[static_cast<std::size_t>(v)]; i < incidence.First[static_cast<std::size_t>(v) + 1]; ++i) {
            const int e = incidence.Edge[static_cast<std::size_t>(i)];
            if (edgeGone[static_cast<std::size_t>(e)]) continue;
            edgeGone[static_cast<std::size_t>(e)] = 1;
            const int w = OtherEnd(network, e, v);
            if (--degree[static_cast<std::size_t>(w)] <= 1 && !target[static_cast<std::size_t>(w)]) pending.push_back(w);
        }
    }

    // Nodes: the targets and every junction or end left; the rest lie inside chains.
    TReducedGraph graph;
    // Numbered along a Z-order curve over their places, so that neighbours on the
    // map are mostly neighbours in memory too: the trees then miss the caches less.
    std::vector<std::pair<std::uint64_t, int>> order;
    double minX = std::numeric_limits<double>::max(), minY = minX, maxX = -minX, maxY = -minX;
    for (const QPointF& p : network.Vertices) {
        minX = std::min(minX, p.x()), maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y()), maxY = std::max(maxY, p.y());
    }
    const double scale = 65535.0 / std::max({maxX - minX, maxY - minY, 1e-9});
    for (std::size_t v = 0; v < n; ++v)
        if (!removed[v] && (target[v] || degree[v] != 2)) {
            const auto cell = [&](double value, double low) { return static_cast<std::uint32_t>((value - low) * scale); };
            order.emplace_back(ZOrder(cell(network.Vertices[v].x(), minX), cell(network.Vertices[v].y(), minY)), static_cast<int>(v));
        }
    std::sort(order.begin(), order.end());
    graph.NodeOf.assign(n, -1);
    for (const auto& [key, v] : order) graph.NodeOf[static_cast<std::size_t>(v)] = graph.Nodes++;

    // Each chain is walked from both of its ends and kept from the end with the smaller node.
    for (std::size_t u = 0; u < n; ++u) {
        const int from = graph.NodeOf[u];
        if (from < 0) continue;
        for (int i = incidence.First[u]; i < incidence.First[u + 1]; ++i) {
            int e = incidence.Edge[static_cast<std::size_t>(i)];
            if (edgeGone[static_cast<std::size_t>(e)]) continue;
            int v = OtherEnd(network, e, static_cast<int>(u));
            double km = network.Km[static_cast<std::size_t>(e)];
            while (graph.NodeOf[static_cast<std::size_t>(v)] < 0) {
                // Inside a chain: leave by the other live edge.
                int next = -1;
                for (int k = incidence.First[static_cast<std::size_t>(v)]; k < incidence.First[static_cast<std::size_t>(v) + 1]; ++k) {
                    const int f = incidence.Edge[static_cast<std::size_t>(k)];
                    if (f != e && !edgeGone[static_cast<std::size_t>(f)]) { next = f; break; }
                }
                e = next;
                v = OtherEnd(network, e, v);
                km += network.Km[static_cast<std::size_t>(e)];
            }
            const int to = graph.NodeOf[static_cast<std::size_t>(v)];
            if (from < to) {
                graph.Arcs.emplace_back(from, to);
                graph.Arcs.emplace_back(to, from);
                graph.Km.push_back(km);
                graph.Km.push_back(km);
            }
            // from == to: a loop, which no shortest path takes.
        }
    }
    return graph;
}

struct TAllSettled {};

// Ends a tree (by throwing) once the last vertex it must reach is settled:
// a settled vertex's distance is final.
class TStopWhenSettled : public boost::default_dijkstra_visitor {
public:
    TStopWhenSettled(const std::vector<int>& mark, int tree, int& left) : mark(&mark), tree(tree), left(&left) {}
    template <typename Vertex, typename Graph>
    void examine_vertex(Vertex u, const Graph&)
    {
        if ((*mark)[u] == tree && --*left == 0) throw TAllSettled{};
    }

private:
    const std::vector<int>* mark;
    int tree;
    int* left;
};

} // namespace

std::vector<std::vector<double>> RoadDistances(const TRoadNetwork& network, const std::vector<int>& vertexOf,
                                               const std::function<void(double share)>& progress)
{
    // 32-bit vertex and edge numbers: less memory for the trees to walk through.
    using TGraph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, double, boost::no_property, std::uint32_t, std::uint32_t>;
    const TReducedGraph reduced = Reduce(network, vertexOf);
    const TGraph graph(boost::edges_are_unsorted_multi_pass, reduced.Arcs.begin(), reduced.Arcs.end(), reduced.Km.begin(),
                       static_cast<std::size_t>(reduced.Nodes));
    const auto weight = boost::get(boost::edge_bundle, graph);

    const int count = static_cast<int>(vertexOf.size());
    std::vector<int> node(vertexOf.size(), -1);
    for (int a = 0; a < count; ++a)
        if (vertexOf[a] >= 0) node[a] = reduced.NodeOf[static_cast<std::size_t>(vertexOf[a])];
    std::vector<std::vector<double>> km(vertexOf.size(), std::vector<double>(vertexOf.size(), -1.0));

    // Tree a fills row a below the diagonal, so it needs the vertices of 0..a-1;
    // the largest trees go first so that the cores finish together.
    std::vector<int> trees;
    for (int a = count - 1; a >= 0; --a)
        if (node[a] >= 0) trees.push_back(a);
    std::atomic<std::size_t> nextTree{0};
    std::mutex reporting;
    std::size_t finished = 0;
    std::exception_ptr failure;
    auto work = [&] {
        try {
            std::vector<double> distance(static_cast<std::size_t>(reduced.Nodes));
            std::vector<int> mark(static_cast<std::size_t>(reduced.Nodes), -1);
            for (std::size_t t; (t = nextTree++) < trees.size();) {
                const int a = trees[t];
                int left = 0;
                for (int b = 0; b < a; ++b)
                    if (node[b] >= 0 && mark[static_cast<std::size_t>(node[b])] != a) { mark[static_cast<std::size_t>(node[b])] = a; ++left; }
                if (left > 0) {
                    try {
                        boost::dijkstra_shortest_paths(
                            graph, static_cast<std::uint32_t>(node[a]),
                            boost::weight_map(weight)
                                .distance_map(boost::make_iterator_property_map(distance.begin(), boost::get(boost::vertex_index, graph)))
                                .visitor(TStopWhenSettled(mark, a, left)));
                    } catch (const TAllSettled&) {
                    }
                    for (int b = 0; b < a; ++b) {
                        if (node[b] < 0) continue;
                        const double d = distance[static_cast<std::size_t>(node[b])];
                        if (d < std::numeric_limits<double>::max()) km[a][b] = d;
                    }
                }
                const std::lock_guard lock(reporting);
                ++finished;
                if (progress) progress(static_cast<double>(finished) / static_cast<double>(trees.size()));
            }
        } catch (...) {
            const std::lock_guard lock(reporting);
            if (!failure) failure = std::current_exception();
            nextTree = trees.size();
        }
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < std::min<std::size_t>(cores, trees.size()); ++i) helpers.emplace_back(work);
    work();
    for (auto& h : helpers) h.join();
    if (failure) std::rethrow_exception(failure);

    for (int a = 0; a < count; ++a) {
        if (node[a] < 0) continue;
        km[a][a] = 0;
        for (int b = 0; b < a; ++b) km[b][a] = km[a][b];
    }
    return km;
}

std::vector<int> CutOffMunicipalities(const std::vector<std::vector<double>>& km, const std::vector<int>& vertexOf)
{
    std::vector<int> cutOff;
    const int withRoads = static_cast<int>(std::count_if(vertexOf.begin(), vertexOf.end(), [](int v) { return v >= 0; }));
    if (withRoads < 2) return cutOff; // nothing else to reach
    for (std::size_t a = 0; a < vertexOf.size(); ++a) {
        if (vertexOf[a] < 0) continue;
        bool reaches = false;
        for (std::size_t b = 0; b < vertexOf.size() && !reaches; ++b) reaches = b != a && km[a][b] >= 0;
        if (!reaches) cutOff.push_back(static_cast<int>(a));
    }
    return cutOff;
}

} // namespace tembrook
