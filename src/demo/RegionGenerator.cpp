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

#include <stdexcept>

namespace tembrook::region {

void GenerateRegion(const std::filesystem::path& dir, const TRegionOptions& options)
{
    std::error_code ec;
    for (const char* sub : {"", "Maps", "Logs", "Members", "catalogs"}) {
        std::filesystem::create_directories(dir / sub, ec);
        if (ec) throw std::runtime_error("cannot create " + (dir / sub).string() + ": " + ec.message());
    }

    TPlan plan;
    plan.Seed = options.Seed;
    BuildLand(plan);
    GrowTowns(plan);
    OrganiseTowns(plan);
    TNameMaker names(plan.Seed);
    NameTowns(plan, names);
    BuildRoads(plan);
    BuildRivers(plan);

    const std::vector<TStand> stands = MakeStands(plan);
    const std::vector<TBusiness> businesses = MakeBusinesses(plan, StandCounts(stands), names);
    const std::vector<TCatalogue> catalogues = MakeCatalogues(plan, businesses);

    WriteRegionFile(dir / "ZelmoraNo.bmp", MakeRaster(plan));
    for (const TCatalogue& c : catalogues) {
        const auto file = dir / "catalogs" / QString::asprintf("%.4d.JPG", c.No).toStdString();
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
