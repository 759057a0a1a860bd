#pragma once
#include <QPointF>
#include <QString>
#include <filesystem>
#include <vector>

class OGRSpatialReference;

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
// filter is an OGR attribute filter (blank: every line). Throws TImportError
// naming the file, also when the layer refuses the filter or when no road
// line is left.
TRoadNetwork ReadRoadNetwork(const std::filesystem::path& path, const QString& filter, const OGRSpatialReference& crs,
                             bool highwaysOnly);

// Lines of any line layer, moved into crs (for rivers).
std::vector<std::vector<QPointF>> ReadLines(const std::filesystem::path& path, const QString& filter, const OGRSpatialReference& crs);

} // namespace tembrook
