/*
 * Builds the demo region from the options and writes its files into one folder. A single plan is
 * carried through the land, town, name, road and river passes; stands, businesses and catalogues
 * are then derived from it, and the tables, the raster and the catalogue pictures are written
 * last. Each pass is handed the plan as the earlier ones left it, so their order is part of the
 * result.
 */
#include "RegionGenerator.h"

#include "Businesses.h"
#include "Catalogs.h"
#include "Forests.h"
#include "Names.h"
#include "Raster.h"
#include "Rivers.h"
#include "Roads.h"
#include "Tables.h"
#include "Terrain.h"
#include "TownFiles.h"
#include "Towns.h"
#include "Writers.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace tembrook::region {

void GenerateRegion(const std::filesystem::path& dir, const TRegionOptions& options)
{
    // The empty entry makes dir itself; a folder that already exists is no error.
    std::error_code ec;
    for (const char* sub : {"", "Maps", "Logs", "Members", "catalogs"}) {
        std::filesystem::create_directories(dir / sub, ec);
        if (ec) throw std::runtime_error("cannot create " + (dir / sub).string() + ": " + ec.message());
    }

    // Only the variable's presence counts, so even an empty value turns timing on. The lines go to
    // stderr, which the generator tests expect to stay empty.
    const bool timing = std::getenv("TEMBROOK_REGION_TIMING") != nullptr;
    auto last = std::chrono::steady_clock::now();
    std::clock_t lastCpu = std::clock();
    // Reports the wall and CPU time since the previous mark, so a label names the work just before
    // it.
    auto mark = [&](const char* step) {
        const auto now = std::chrono::steady_clock::now();
        const std::clock_t cpu = std::clock();
        if (timing)
            std::fprintf(stderr, "%-12s %6.0f ms (cpu %6.0f ms)\n", step, std::chrono::duration<double, std::milli>(now - last).count(),
                         1000.0 * double(cpu - lastCpu) / CLOCKS_PER_SEC);
        last = now;
        lastCpu = cpu;
    };
    TPlan plan;
    plan.Seed = options.Seed;
    BuildLand(plan);
    mark("land");
    GrowTowns(plan);
    mark("towns");
    OrganiseTowns(plan);
    TNameMaker names(plan.Seed);
    NameTowns(plan, names);
    mark("names");
    BuildRoads(plan);
    mark("roads");
    BuildRivers(plan);
    mark("rivers");

    // Made once and used twice, so the counts behind the businesses and the rows of
    // ShichosonData.csv come from the same stands.
    const std::vector<TStand> stands = MakeStands(plan);
    const std::vector<TBusiness> businesses = MakeBusinesses(plan, StandCounts(stands), names);
    const std::vector<TCatalogue> catalogues = MakeCatalogues(plan, businesses);
    mark("tables");

    WriteRegionFile(dir / "ShichosonName.csv", ShiftJis(ShichosonNameText(plan)));
    WriteRegionFile(dir / "ShichosonCode.csv", ShiftJis(ShichosonCodeText(plan)));
    WriteRegionFile(dir / "Noki.txt", ShiftJis(NokiText(plan)));
    WriteRegionFile(dir / "ShichosonData.csv", ShiftJis(ShichosonDataText(plan, stands)));
    WriteRegionFile(dir / "KukanKyori.csv", ShiftJis(KukanKyoriText(plan, options.FullMatrix)));
    WriteRegionFile(dir / "Kojo.csv", ShiftJis(KojoText(plan, businesses)));
    WriteRegionFile(dir / "Catalog.csv", ShiftJis(CatalogText(plan, businesses, catalogues)));
    WriteRegionFile(dir / "Kidori.txt", ShiftJis(KidoriText()));
    WriteRegionFile(dir / "ZelmoraNo.bmp", MakeRaster(plan));
    mark("files");
    // The number is zero-padded, 7 giving 0007.JPG. Business is an index into businesses, so that
    // vector must keep its order once the catalogues are made.
    for (const TCatalogue& c : catalogues) {
        const auto file = dir / "catalogs" / QString::asprintf("%.4d.JPG", c.No).toStdString();
        WriteRegionFile(file, RenderCatalogue(plan, businesses[static_cast<std::size_t>(c.Business)], c));
    }
    mark("catalogues");
}

} // namespace tembrook::region
