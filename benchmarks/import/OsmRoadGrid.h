#pragma once
// A prefecture-size road network as OpenStreetMap data, laid over the land of
// a region's municipality layer: a jittered grid of junctions, blocks with
// winding shape points between them (most nodes are shape points of degree
// 2), ways of a few blocks each with highway classes by row and column, dead
// ends where blocks are missing, and rivers that are no roads.
#include <filesystem>

namespace tembrook::bench {

struct TOsmRoadGrid {
    long Nodes = 0; // written (junctions and shape points; rivers included)
    long Ways = 0;  // highways and rivers
    long Segments = 0;
};

// Writes municipalities' land covered by about `nodes` nodes into osm (OSM
// XML, nodes then ways, sorted by id, as converters expect). municipalities
// is any polygon layer in a projected system. Throws std::runtime_error.
TOsmRoadGrid WriteOsmRoadGrid(const std::filesystem::path& municipalities, const std::filesystem::path& osm, long nodes);

// Converts osm into pbf with osmium; false (and the reason) when it cannot.
bool ConvertOsmToPbf(const std::filesystem::path& osm, const std::filesystem::path& pbf, std::string& reason);

} // namespace tembrook::bench
