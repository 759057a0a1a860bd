// The table of tembrook-batch subcommands: a new command or option is one row here.
#include "BatchCommand.h"

namespace tembrook {

const std::vector<TBatchCommand>& BatchCommands()
{
    static const std::vector<TBatchCommand> commands{
        {"chart",
         "chart N --start YYYY-MM-DD [--uncheck LIST] [--png FILE] [--pdf FILE] [--svg FILE] [--dxf FILE] [--jwc FILE] "
         "[--dir DIR]",
         {"--start", "--uncheck", "--png", "--pdf", "--svg", "--dxf", "--jwc"}, {}, &RunChart},
        {"check", "check [--dir DIR]", {}, {}, &RunCheck},
        {"members", "members N [--dir DIR]", {}, {}, &RunMembers},
        {"precompute", "precompute [--jobs J] [--spreadsheet builtin|libreoffice] [--dir DIR]",
         {"--jobs", "--spreadsheet"}, {}, &RunPrecompute},
        {"predict", "predict N [--spreadsheet builtin|libreoffice] [--dir DIR]", {"--spreadsheet"}, {}, &RunPredict},
        {"reach", "reach N [--km 50|100|150] [--png FILE] [--pdf FILE] [--svg FILE] [--dxf FILE] [--jwc FILE] [--dir DIR]",
         {"--km", "--png", "--pdf", "--svg", "--dxf", "--jwc"}, {}, &RunReach},
        {"resource", "resource N --species S [--dir DIR]", {"--species"}, {}, &RunResource},
    };
    return commands;
}

} // namespace tembrook
