// make_osm_roads MUNICIPALITIES OUT.osm [NODES]: the benchmark's road network
// as files, for timing `tembrook-batch import` from outside. Beside OUT.osm it
// writes OUT.osm.pbf when osmium (osmium-tool) is there.
#include "OsmRoadGrid.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: make_osm_roads MUNICIPALITIES OUT.osm [NODES (default 1000000)]\n");
        return 1;
    }
    try {
        const long nodes = argc == 4 ? std::stol(argv[3]) : 1000000;
        const std::filesystem::path osm = argv[2];
        const auto grid = tembrook::bench::WriteOsmRoadGrid(argv[1], osm, nodes);
        std::printf("%s: %ld nodes, %ld ways, %ld segments\n", osm.c_str(), grid.Nodes, grid.Ways, grid.Segments);
        std::string reason;
        const std::filesystem::path pbf = osm.string() + ".pbf";
        if (tembrook::bench::ConvertOsmToPbf(osm, pbf, reason)) std::printf("%s\n", pbf.c_str());
        else std::fprintf(stderr, "no .osm.pbf: %s\n", reason.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_osm_roads: %s\n", e.what());
        return 2;
    }
    return 0;
}
