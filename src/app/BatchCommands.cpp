// The table of tembrook-batch subcommands: a new command or option is one row here.
#include "BatchCommand.h"

namespace tembrook {

const std::vector<TBatchCommand>& BatchCommands()
{
    static const std::vector<TBatchCommand> commands{
        {"chart",
         "chart N --start YYYY-MM-DD [--uncheck LIST] [--png FILE] [--pdf FILE] [--svg FILE] [--dxf FILE] [--jwc FILE] "
         "[--paper a4|a3] [--format text|csv|json] [--dir DIR]",
         {"--start", "--uncheck", "--png", "--pdf", "--svg", "--dxf", "--jwc", "--paper", "--format"}, {}, &RunChart,
         "the process chart of municipality N", true},
        {"check", "check [--format text|csv|json] [--dir DIR]", {"--format"}, {}, &RunCheck,
         "load the region as the program's start-up does; print the counts"},
        {"gis",
         "gis --gpkg FILE [--geojson FILE] [--select N] [--km 50|100|150] [--world-file FILE --epsg CODE] "
         "[--dir DIR]",
         {"--gpkg", "--geojson", "--select", "--km", "--world-file", "--epsg"}, {}, &RunGis,
         "the region as GIS layers: municipalities, businesses, reach circle and classes", true},
        {"import",
         "import --out DIR --municipalities FILE --roads FILE --forests FILE.csv --businesses FILE.csv "
         "[--name-field F] [--code-field F] [--group-field F] [--town-halls FILE] [--road-filter EXPR] [--rivers FILE] "
         "[--lead-times FILE] [--catalogs DIR]",
         {"--out", "--municipalities", "--roads", "--forests", "--businesses", "--name-field", "--code-field", "--group-field",
          "--town-halls", "--road-filter", "--rivers", "--lead-times", "--catalogs"},
         {}, &RunImport, "make a new region folder from open GIS data", true},
        {"members", "members N [--format text|csv|json] [--dir DIR]", {"--format"}, {}, &RunMembers,
         "largest producible member counts of municipality N"},
        {"precompute", "precompute [--jobs J] [--spreadsheet builtin|libreoffice] [--dir DIR]",
         {"--jobs", "--spreadsheet"}, {}, &RunPrecompute,
         "harvest prediction of every municipality"},
        {"predict", "predict N [--spreadsheet builtin|libreoffice] [--format text|csv|json] [--dir DIR]",
         {"--spreadsheet", "--format"}, {}, &RunPredict,
         "harvest prediction of municipality N through the log cache"},
        {"reach",
         "reach N [--km 50|100|150] [--png FILE] [--pdf FILE] [--svg FILE] [--dxf FILE] [--jwc FILE] "
         "[--harvest-map [--species 0|1|2] [--diameters FROM-TO]] [--format text|csv|json] [--dir DIR]",
         {"--km", "--png", "--pdf", "--svg", "--dxf", "--jwc", "--format", "--species", "--diameters"}, {"--harvest-map"},
         &RunReach,
         "select municipality N; print the nearby-business list, or export its map (or its harvest map)", true},
        {"report",
         "report N|--plan PLAN --pdf FILE [--km 50|100|150] [--start YYYY-MM-DD] [--species 0|1|2] [--dir DIR]",
         {"--pdf", "--km", "--start", "--species", "--plan"}, {}, &RunReport,
         "the two-page municipality report of N, or of a saved plan, as an A4 PDF", true},
        {"resource", "resource N --species S [--supply own|reach] [--km 50|100|150] [--format text|csv|json] [--dir DIR]",
         {"--species", "--supply", "--km", "--format"}, {}, &RunResource,
         "the resource-status table of municipality N, from its own forests or from its reach"},
        {"supply", "supply N [--km 50|100|150] [--species 0|1|2] [--format text|csv|json] [--dir DIR]",
         {"--km", "--species", "--format"}, {}, &RunSupply,
         "the predicted logs of every municipality within --km of N, summed, and the reach's municipalities"},
        {"woodshed", "woodshed --kind 0..4 [--km 50|100|150] [--format text|csv|json] [--dir DIR]",
         {"--kind", "--km", "--format"}, {}, &RunWoodshed,
         "the woodshed of every plant of one kind: supply within --km and the plants sharing it"},
    };
    return commands;
}

} // namespace tembrook
