// tembrook-batch reach N: the selection of municipality N as a click on a
// map of the designed size (768 x 768) does it, every kind checked and the
// circle on, without the harvest prediction. Prints the nearby-business list;
// --png saves the map as shown, --pdf, --svg, --dxf and --jwc export the
// composed map page. With --harvest-map the map (picture and page) shows the
// predicted logs of every municipality in classes and the reach's outline.
#include "BatchCommand.h"

#include "app/MainLayout.h"
#include "business/BusinessLists.h"
#include "canvas/PictureFile.h"
#include "canvas/XYImage.h"
#include "export/RegionTables.h"
#include "map/BaseMap.h"
#include "map/MapExport.h"
#include "map/SelectionController.h"
#include "map/HarvestMap.h"
#include "map/ReachMap.h"
#include "platform/Message.h"

#include <algorithm>
#include <cstdio>

namespace tembrook {

namespace {
// --species and --diameters FROM-TO (mm, multiples of 20 within 0..560) of the harvest map.
THarvestMapOptions HarvestMapOptions(const TBatchArgs& args)
{
    THarvestMapOptions options;
    options.Species = args.Has("--species") ? args.Species() : -1; // all species when absent
    if (!args.Has("--diameters")) return options;
    const QStringList ends = QString::fromStdString(args.Option("--diameters")).split(u'-');
    bool fromOk = false, toOk = false;
    const int from = ends.size() == 2 ? ends[0].toInt(&fromOk) : -1, to = ends.size() == 2 ? ends[1].toInt(&toOk) : -1;
    const int last = (ClassCount - 1) * 20;
    if (!fromOk || !toOk || from < 0 || to > last || from > to || from % 20 != 0 || to % 20 != 0)
        throw TBatchUsageError("--diameters must be FROM-TO in mm, multiples of 20 within 0-560, not '" +
                               args.Option("--diameters") + "'");
    options.FirstClass = from / 20;
    options.LastClass = to / 20;
    return options;
}
} // namespace

int RunReach(const TBatchArgs& args)
{
    const int no = args.Municipality();
    const int km = args.Km();
    const TTableFormat format = args.Format();
    const bool harvestMap = args.HasFlag("--harvest-map");
    if (!harvestMap && (args.Has("--species") || args.Has("--diameters")))
        throw TBatchUsageError("--species and --diameters go with --harvest-map");
    const THarvestMapOptions harvest = HarvestMapOptions(args);

    TStatusPanels status;
    const auto region = LoadBatchRegion(args.Dir(), status);
    // The pages draw the outlines: a raster that cannot be traced fails before anything is printed.
    const std::vector<std::string> pageOptions = DrawingPageOptions();
    if (std::any_of(pageOptions.begin(), pageOptions.end(), [&args](const std::string& o) { return args.Has(o); }))
        RequireTracedBorders(*region);
    TXYImage mapImg(DesignMapSize, DesignMapSize);
    TXYImage tempImg(DesignMapSize, DesignMapSize);
    TBusinessLists lists;
    TSelectionController session(*region, mapImg, tempImg, status, lists);
    QObject::connect(&session, &TSelectionController::Warning, [](const QString& message) { ShowMessage(message); });
    // The screen's picture is only wanted for --png; the pages paint the scene themselves.
    session.SetPainting(args.Has(PictureOption));
    // The start state (base map and overlay) before the click, as in the program.
    session.ArrangeMap();
    session.SetReachIndex(region->Radii.IndexOf(km).value_or(region->Radii.DefaultIndex()));
    session.SelectNumber(no);
    if (harvestMap) {
        std::vector<int> all;
        for (int m = 1; m <= region->Municipalities; ++m) all.push_back(m);
        PredictBatchMunicipalities(*region, all);
        session.SetHarvestMap(harvest);
    }

    // The nearby list from the selection's rows, as the main window's box shows it.
    const TBusinessRows& rows = session.Selection().Rows;
    if (format == TTableFormat::Text)
        for (const TListLine& line : NearbyListLines(*region, rows, session.State().Kinds))
            std::printf("%s\n", line.Text.toUtf8().constData());
    else
        PrintTable(format, NearbyListTable(*region, rows, session.State().Kinds));
    if (args.Has(PictureOption)) {
        const auto saved = SavePictureFile(mapImg.Picture(), args.Option(PictureOption), "PNG");
        if (!saved) throw TBatchFailure(saved.Error());
    }
    const TMapScene scene = session.Scene();
    for (const std::string& option : pageOptions) {
        if (!args.Has(option)) continue;
        const auto written = ExportMap(args.Option(option), scene, QDate::currentDate(), &DrawingOptionFormat(option));
        if (!written) throw TBatchFailure(written.Error());
    }
    return BatchExitOk;
}

} // namespace tembrook
