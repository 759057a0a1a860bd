#pragma once
#include "import/SourceRegion.h"

#include <QPointF>
#include <vector>

namespace tembrook {

// The road lines in the grid's coordinate system: lines that share a vertex
// are joined there.
struct TRoadNetwork {
    std::vector<QPointF> Vertices;                          // metres
    std::vector<std::pair<int, int>> Edges;                 // vertex indices
    std::vector<double> Km;                                 // length of each edge
    std::vector<std::vector<QPointF>> Lines;                // for drawing
};

// Reads a line layer (an OpenStreetMap file: its ways with a highway tag).
// filter is an OGR attribute filter; throws TImportError naming the file.
TRoadNetwork ReadRoadNetwork(const std::filesystem::path& path, const QString& filter, const OGRSpatialReference& crs,
                             bool highwaysOnly);

// Lines of any line layer, moved into crs (for rivers).
std::vector<std::vector<QPointF>> ReadLines(const std::filesystem::path& path, const QString& filter, const OGRSpatialReference& crs);

// Shortest road distances in km between the given vertices (-1: none; a
// negative vertex has no road), [a][b] for a, b in 0..size-1.
std::vector<std::vector<double>> RoadDistances(const TRoadNetwork& network, const std::vector<int>& vertexOf);

} // namespace tembrook
