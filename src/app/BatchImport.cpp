// tembrook-batch import: a new region folder from open GIS sources.
#include "BatchCommand.h"

#include "import/ImportModule.h"
#include "platform/Message.h"

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace tembrook {

namespace {

// The import's progress as a percentage on standard error: one line rewritten
// in place on a terminal, else a line at each step and every tenth.
TImportProgress ImportProgressOnStderr()
{
    struct TShown {
        // No share from 0 to 1 gives -1, so the first report is never dropped as a repeat of an
        // earlier one.
        int Percent = -1;
        QString Step;
    };
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    // The last shown state sits behind a shared pointer, so copies of this callback go on from the
    // same line.
    return [terminal, shown = std::make_shared<TShown>()](double share, const QString& step) {
        const int percent = static_cast<int>(share * 100);
        if (percent == shown->Percent && step == shown->Step) return;
        // Off a terminal, 41 to 49 within one step print nothing more after 40; 50 or a new step
        // does.
        if (!terminal && step == shown->Step && percent / 10 == shown->Percent / 10) return;
        shown->Percent = percent;
        shown->Step = step;
        // On a terminal \r returns to the line's start and \033[K clears what a longer step name
        // left behind; the newline comes only at 100. Both formats take the same three arguments.
        std::fprintf(stderr, terminal ? "\r%3d %% %s\033[K%s" : "%3d %% %s%s", percent, step.toUtf8().constData(),
                     terminal && percent < 100 ? "" : "\n");
        std::fflush(stderr);
    };
}

} // namespace

int RunImport(const TBatchArgs& args)
{
    if (!args.Positional.empty()) throw TBatchUsageError("unexpected argument '" + args.Positional[0] + "'");
    TImportOptions o;
    o.Out = args.Required("--out");
    o.Municipalities = args.Required("--municipalities");
    o.Roads = args.Required("--roads");
    o.Forests = args.Required("--forests");
    o.Businesses = args.Required("--businesses");
    // Optional settings that are absent become empty strings.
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
    // Has tells a blank filter from an absent option, which would both reach the importer as no
    // filter text.
    if (args.Has("--road-filter") && o.RoadFilter.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("--road-filter: the filter is empty; leave the option out to keep every road"));
        return BatchExitBadDataFile;
    }
    const auto imported = ImportRegionOnDemand(o, ImportProgressOnStderr());
    if (!imported) {
        ShowMessage(imported.Error());
        return BatchExitBadDataFile;
    }
    const TImportReport& r = imported.Value();
    // Warnings leave the exit status at 0.
    for (const QString& warning : r.Warnings) ShowMessage(warning);
    // The counts go to standard output and the progress to standard error, so redirecting one
    // leaves out the other.
    std::printf("municipalities %d\nsubprefectures %d\nroad vertices %d\nroad segments %d\nwithout roads %d\npixel metres %.1f\n",
                r.Municipalities, r.Subprefectures, r.RoadVertices, r.RoadEdges, r.Unreachable, r.PixelMetres);
    return BatchExitOk;
}

} // namespace tembrook
