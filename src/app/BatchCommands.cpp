// The table of tembrook-batch subcommands: a new command or option is one row here.
#include "BatchCommand.h"

namespace tembrook {

namespace {

// What import's sources must hold, where a user looks: help import.
std::string ImportHelp()
{
    // Adjacent literals join into one string, so each output line needs its own \n, and
    // continuation lines carry their indentation inside the quotes. Only the import row uses this
    // text, as its Help field; the row's Summary stays one line. The ranges and defaults here are
    // plain words that no code reads, so a changed limit in the importer must be repeated here by
    // hand.
    return "municipalities: polygons with a name (N03_004 or name), a code (N03_007 or code) and optionally a group\n"
           "  (--group-field, else subprefecture, else N03_002). A designated city's wards (N03_003 the city, the\n"
           "  name a ward) become the city, coded as its first ward's tens (--keep-wards: each ward, named city + ward).\n"
           "  Features without a code are skipped and counted; --where EXPR keeps only the features an OGR attribute\n"
           "  filter selects (N03_007 <> '01695'); a municipality without geometry stops the import unless\n"
           "  --leave-out-empty. Without a group value the import groups neighbouring municipalities (at most 14 groups\n"
           "  of at most 30), each named after its largest municipality. Any coordinate system: one in metres is kept,\n"
           "  any other (degrees, US feet) is reprojected to the WGS 84 UTM zone of the layer's middle.\n"
           "forests (CSV, UTF-8 or Shift-JIS): code,area_ha,species_code,age[,site_index][,trees_per_ha]\n"
           "  species_code: 17 larch (カラマツ), 23 or 25 Todo fir (トドマツ), 2 sugi (スギ); other codes (0..999) are\n"
           "  kept and not predicted. area_ha above 0 and at most 10000; age 0..300 years (predicted as 10..80).\n"
           "  site_index: metres at age 40, 1..50 (default 17); trees_per_ha: planting density, 100..20000 (default 2500);\n"
           "  an empty cell takes the default.\n"
           "businesses (CSV): kind,name,address,telephone,products,lon,lat[,catalogue]\n"
           "  kind: 0 製材 (sawmill), 1 合板 (plywood), 2 集成材 (glulam), 3 プレカット (precut), 4 森林組合 (forest owners'\n"
           "  cooperative); lon/lat in WGS 84; catalogue: up to five of the product-kind words 構造材 羽柄材 ラミナ 梱包材\n"
           "  プレカット 面材 内装材 外装材 造作材 床材 羽目板, separated by ';'.\n"
           "A CSV in any other encoding (Windows-1252, say) is refused with its line and byte.\n";
}

// The listed options, then the drawing file options, then the rest.
std::vector<std::string> WithDrawingFiles(std::vector<std::string> before, const std::vector<std::string>& after)
{
    // The first list arrives by value, so appending here changes only this function's copy. For
    // chart the result runs --start, --uncheck, then --png and the page options, then --paper and
    // --format. Because the middle part comes from DrawingFileOptions, a new drawing format
    // reaches both chart and reach without an edit to their rows.
    for (const std::string& option : DrawingFileOptions()) before.push_back(option);
    // What follows the drawing options keeps its given order; an empty second list adds nothing.
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

// --km with the radii of a region that declares none; a region's Region.json may declare others.
std::string Km()
{
    // With the radii 50, 100 and 150 this gives "[--km 50|100|150]". It is usage text only, made
    // before any --dir is known; the value itself is checked later by TBatchArgs::Km against the
    // radii of the region in use.
    return "[--km " + DefaultReachRadii.Text(QStringLiteral("|")).toStdString() + "]";
}

} // namespace

// Hands out the one table that main passes first to BatchDraws, to choose the application object,
// and then to RunBatch, to find and run the command. The rows are filled by position in the field
// order of TBatchCommand: name, usage, value options, flags, body, summary, Draws, Help. Fields
// left off the end keep their defaults, so Draws is false and Help empty, and a row with Help must
// spell out Draws too, as import does.
const std::vector<TBatchCommand>& BatchCommands()
{
    // Built on the first call, after main has begun, so constants of other source files that the
    // rows use are ready by then. Usage is only shown; the two option lists decide what the parser
    // accepts, so a new option belongs in both places. In "reach 12 --km 100 --harvest-map", --km
    // takes the next word because it is a value option, while --harvest-map is a flag and takes
    // none. --dir is in no list since every command accepts it. A command that draws text needs
    // Draws set to true, or main creates only the core application object, without fonts.
    static const std::vector<TBatchCommand> commands{
        {"chart",
         "chart N --start YYYY-MM-DD [--uncheck LIST] " + DrawingFileUsage() +
             " [--paper a4|a3] [--format text|csv|json] [--dir DIR]",
         WithDrawingFiles({"--start", "--uncheck"}, {"--paper", "--format"}), {}, &RunChart,
         "the process chart of municipality N", true},
        {"check", "check [--format text|csv|json] [--dir DIR]", {"--format"}, {}, &RunCheck,
         "load the region as the program's start-up does; print the counts"},
        {"gis",
         "gis --gpkg FILE [--geojson FILE] [--select N] " + Km() + " [--world-file FILE --epsg CODE] "
         "[--dir DIR]",
         {"--gpkg", "--geojson", "--select", "--km", "--world-file", "--epsg"}, {}, &RunGis,
         "the region as GIS layers: municipalities, businesses, reach circle and classes", true},
        {"import",
         "import --out DIR --municipalities FILE --roads FILE --forests FILE.csv --businesses FILE.csv "
         "[--name-field F] [--code-field F] [--group-field F] [--where EXPR] [--keep-wards] [--leave-out-empty] "
         "[--town-halls FILE] [--road-filter EXPR] [--rivers FILE] [--lead-times FILE] [--catalogs DIR]",
         {"--out", "--municipalities", "--roads", "--forests", "--businesses", "--name-field", "--code-field", "--group-field",
          "--where", "--town-halls", "--road-filter", "--rivers", "--lead-times", "--catalogs"},
         {"--keep-wards", "--leave-out-empty"}, &RunImport, "make a new region folder from open GIS data", true,
         ImportHelp()},
        {"members", "members N [--format text|csv|json] [--dir DIR]", {"--format"}, {}, &RunMembers,
         "largest producible member counts of municipality N"},
        {"precompute", "precompute [--jobs J] [--spreadsheet builtin|libreoffice] [--dir DIR]",
         {"--jobs", "--spreadsheet"}, {}, &RunPrecompute,
         "harvest prediction of every municipality"},
        {"predict", "predict N [--spreadsheet builtin|libreoffice] [--format text|csv|json] [--dir DIR]",
         {"--spreadsheet", "--format"}, {}, &RunPredict,
         "harvest prediction of municipality N through the log cache"},
        {"reach",
         "reach N " + Km() + " " + DrawingFileUsage() +
             " [--harvest-map [--species 0|1|2] [--diameters FROM-TO]] [--format text|csv|json] [--dir DIR]",
         WithDrawingFiles({"--km"}, {"--format", "--species", "--diameters"}), {"--harvest-map"},
         &RunReach,
         "select municipality N; print the nearby-business list, or export its map (or its harvest map)", true},
        {"radii", "radii [--dir DIR]", {}, {}, &RunRadii,
         "the region's reach radii in km (the choices of --km): 50 100 150, or what its Region.json declares"},
        {"report",
         "report N|--plan PLAN --pdf FILE " + Km() + " [--start YYYY-MM-DD] [--species 0|1|2] [--dir DIR]",
         {"--pdf", "--km", "--start", "--species", "--plan"}, {}, &RunReport,
         "the two-page municipality report of N, or of a saved plan, as an A4 PDF", true},
        {"resource", "resource N --species S [--supply own|reach] " + Km() + " [--format text|csv|json] [--dir DIR]",
         {"--species", "--supply", "--km", "--format"}, {}, &RunResource,
         "the resource-status table of municipality N, from its own forests or from its reach"},
        {"supply", "supply N " + Km() + " [--species 0|1|2] [--format text|csv|json] [--dir DIR]",
         {"--km", "--species", "--format"}, {}, &RunSupply,
         "the predicted logs of every municipality within --km of N, summed, and the reach's municipalities"},
        {"woodshed", "woodshed --kind 0..4 " + Km() + " [--format text|csv|json] [--dir DIR]",
         {"--kind", "--km", "--format"}, {}, &RunWoodshed,
         "the woodshed of every plant of one kind: supply within --km and the plants sharing it"},
    };
    // The table lives until the program ends, so callers may keep the reference or pointers to its
    // rows; later calls return the same table without building it again.
    return commands;
}

} // namespace tembrook
