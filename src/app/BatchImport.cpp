// tembrook-batch import: a new region folder from open GIS sources.
#include "BatchCommand.h"

#include "import/ImportModule.h"
#include "platform/Message.h"

#include <cstdio>

namespace tembrook {

int RunImport(const TBatchArgs& args)
{
    if (!args.Positional.empty()) throw TBatchUsageError("unexpected argument '" + args.Positional[0] + "'");
    TImportOptions o;
    o.Out = args.Required("--out");
    o.Municipalities = args.Required("--municipalities");
    o.Roads = args.Required("--roads");
    o.Forests = args.Required("--forests");
    o.Businesses = args.Required("--businesses");
    o.NameField = QString::fromStdString(args.Option("--name-field"));
    o.CodeField = QString::fromStdString(args.Option("--code-field"));
    o.GroupField = QString::fromStdString(args.Option("--group-field"));
    o.Where = QString::fromStdString(args.Option("--where"));
    o.KeepWards = args.HasFlag("--keep-wards");
    o.LeaveOutEmpty = args.HasFlag("--leave-out-empty");
    o.TownHalls = args.Option("--town-halls");
    o.RoadFilter = QString::fromStdString(args.Option("--road-filter"));
    o.Rivers = args.Option("--rivers");
    o.LeadTimes = args.Option("--lead-times");
    o.Catalogs = args.Option("--catalogs");
    const auto imported = ImportRegionOnDemand(o);
    if (!imported) {
        ShowMessage(imported.Error());
        return BatchExitBadDataFile;
    }
    const TImportReport& r = imported.Value();
    for (const QString& warning : r.Warnings) ShowMessage(warning);
    std::printf("municipalities %d\nsubprefectures %d\nroad vertices %d\nroad segments %d\nwithout roads %d\npixel metres %.1f\n",
                r.Municipalities, r.Subprefectures, r.RoadVertices, r.RoadEdges, r.Unreachable, r.PixelMetres);
    return BatchExitOk;
}

} // namespace tembrook
