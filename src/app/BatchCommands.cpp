// The table of tembrook-batch subcommands: a new command or option is one row here.
#include "BatchCommand.h"

namespace tembrook {

const std::vector<TBatchCommand>& BatchCommands()
{
    static const std::vector<TBatchCommand> commands{
        {"chart",
         "chart N --start YYYY-MM-DD [--uncheck LIST] [--png FILE] [--pdf FILE] [--svg FILE] [--dxf FILE] [--jwc FILE] "
         "[--dir DIR]",
         {"--start", "--uncheck", "--png", "--pdf", "--svg", "--dxf", "--jwc"}, {}, &RunChart,
         "the process chart of municipality N"},
        {"check", "check [--dir DIR]", {}, {}, &RunCheck,
         "load the region as the program's start-up does; print the counts"},
        {"members", "members N [--dir DIR]", {}, {}, &RunMembers,
         "largest producible member counts of municipality N"},
        {"precompute", "precompute [--jobs J] [--spreadsheet builtin|libreoffice] [--dir DIR]",
         {"--jobs", "--spreadsheet"}, {}, &RunPrecompute,
         "harvest prediction of every municipality"},
        {"predict", "predict N [--spreadsheet builtin|libreoffice] [--dir DIR]", {"--spreadsheet"}, {}, &RunPredict,
         "harvest prediction of municipality N through the log cache"},
        {"reach", "reach N [--km 50|100|150] [--png FILE] [--pdf FILE] [--svg FILE] [--dxf FILE] [--jwc FILE] [--dir DIR]",
         {"--km", "--png", "--pdf", "--svg", "--dxf", "--jwc"}, {}, &RunReach,
         "select municipality N; print the nearby-business list, or export its map"},
        {"report", "report N --pdf FILE [--km 50|100|150] [--start YYYY-MM-DD] [--species 0|1|2] [--dir DIR]",
         {"--pdf", "--km", "--start", "--species"}, {}, &RunReport,
         "the two-page municipality report of N as an A4 PDF"},
        {"resource", "resource N --species S [--dir DIR]", {"--species"}, {}, &RunResource,
         "the resource-status table of municipality N"},
    };
    return commands;
}

} // namespace tembrook
