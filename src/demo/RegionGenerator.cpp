/*
 * Turns a seed into an invented region in memory, then writes that region to a folder. MakeRegion
 * runs its stages on one shared plan, and the order matters: roads, for instance, need the town
 * centres and kinds, and rivers need the finished land. WriteRegion renders the result without
 * changing it, and GenerateRegion chains the two.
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
#include "model/SawingTable.h"
#include "Terrain.h"
#include "TownFiles.h"
#include "Towns.h"
#include "model/RegionFileWrite.h"

#include <stdexcept>

namespace tembrook::region {

TGeneratedRegion MakeRegion(const TRegionOptions& options)
{
    TGeneratedRegion made;
    TPlan& plan = made.Plan;
    plan.Seed = options.Seed;
    BuildLand(plan);
    GrowTowns(plan);
    OrganiseTowns(plan);
    // The same name maker serves the towns here and the businesses further down, so the order of
    // these calls is part of the result.
    TNameMaker names(plan.Seed);
    NameTowns(plan, names);
    BuildRoads(plan);
    BuildRivers(plan);

    // Stands come first because their counts feed the businesses, which in turn feed the
    // catalogues.
    made.Stands = MakeStands(plan);
    made.Businesses = MakeBusinesses(plan, StandCounts(made.Stands), names);
    made.Catalogues = MakeCatalogues(plan, made.Businesses);
    return made;
}

void GenerateRegion(const std::filesystem::path& dir, const TRegionOptions& options)
{
    WriteRegion(dir, MakeRegion(options), options);
}

void WriteRegion(const std::filesystem::path& dir, const TGeneratedRegion& made, const TRegionOptions& options)
{
    std::error_code ec;
    // A folder that already exists is not an error, so a region can be written again over an
    // earlier one.
    for (const char* sub : {"", "Maps", "Logs", "Members", "catalogs"}) {
        std::filesystem::create_directories(dir / sub, ec);
        if (ec) throw std::runtime_error("cannot create " + (dir / sub).string() + ": " + ec.message());
    }
    const TPlan& plan = made.Plan;
    const std::vector<TStand>& stands = made.Stands;
    const std::vector<TBusiness>& businesses = made.Businesses;
    const std::vector<TCatalogue>& catalogues = made.Catalogues;

    WriteRegionFile(dir / "ZelmoraNo.bmp", MakeRaster(plan));
    for (const TCatalogue& c : catalogues) {
        // The number is padded to four digits, so catalogue 7 becomes 0007.JPG.
        const auto file = dir / "catalogs" / QString::asprintf("%.4d.JPG", c.No).toStdString();
        // Business is an index into businesses, so both lists must belong to the same region.
        WriteRegionFile(file, RenderCatalogue(plan, businesses[static_cast<std::size_t>(c.Business)], c));
    }
    WriteRegionFile(dir / "ShichosonCode.csv", ShiftJis(ShichosonCodeText(plan)));
    WriteRegionFile(dir / "Noki.txt", ShiftJis(NokiText(plan)));
    WriteRegionFile(dir / "ShichosonData.csv", ShiftJis(ShichosonDataText(plan, stands)));
    WriteRegionFile(dir / "KukanKyori.csv", ShiftJis(KukanKyoriText(plan, options.FullMatrix)));
    WriteRegionFile(dir / "Kojo.csv", ShiftJis(KojoText(plan, businesses)));
    WriteRegionFile(dir / "Catalog.csv", ShiftJis(CatalogText(plan, businesses, catalogues)));
    WriteRegionFile(dir / "Kidori.txt", ShiftJis(KidoriText()));
    // Last: a folder with the name file is taken as a finished region (the run
    // script generates only when it is missing), so a failed run is redone.
    WriteRegionFile(dir / "ShichosonName.csv", ShiftJis(ShichosonNameText(plan)));
}

} // namespace tembrook::region
