// tembrook-batch reach N: the selection of municipality N as a click on a
// map of the designed size (768 x 768) does it, every kind checked and the
// circle on, without the harvest prediction. Prints the nearby-business list;
// --png saves the map as shown, --pdf, --svg, --dxf and --jwc export the
// composed map page.
#include "BatchCommand.h"

#include "app/MainLayout.h"
#include "business/BusinessLists.h"
#include "canvas/PictureFile.h"
#include "canvas/XYImage.h"
#include "export/RegionTables.h"
#include "map/BaseMap.h"
#include "map/MapExport.h"
#include "map/SelectionController.h"
#include "map/ReachMap.h"
#include "platform/Message.h"

#include <algorithm>
#include <cstdio>

namespace tembrook {

int RunReach(const TBatchArgs& args)
{
    const int no = args.Municipality();
    const int kenikiIndex = args.KenikiIndex();
    const TTableFormat format = args.Format();

    TStatusPanels status;
    const auto region = LoadBatchRegion(args.Dir(), status);
    TXYImage mapImg(DesignMapSize, DesignMapSize);
    TXYImage tempImg(DesignMapSize, DesignMapSize);
    TBusinessLists lists;
    TSelectionController session(*region, mapImg, tempImg, status, lists);
    QObject::connect(&session, &TSelectionController::Warning, [](const QString& message) { ShowMessage(message); });
    // The start state (base map and overlay) before the click, as in the program.
    session.ArrangeMap();
    session.SetReachIndex(kenikiIndex);
    session.SelectNumber(no);

    if (format == TTableFormat::Text)
        for (const QString& line : lists.Info2Mem.Lines()) std::printf("%s\n", line.toUtf8().constData());
    else
        PrintTable(format, NearbyListTable(*region, session.Selection(), ListedKinds(lists.Info2Mem)));
    if (args.Has("--png")) {
        const auto saved = SavePictureFile(mapImg.Picture(), args.Option("--png"), "PNG");
        if (!saved) throw TBatchFailure(saved.Error());
    }
    const TMapScene scene = session.Scene();
    for (const char* option : {"--pdf", "--svg", "--dxf", "--jwc"}) {
        if (!args.Has(option)) continue;
        const auto written = ExportMap(args.Option(option), scene, QDate::currentDate());
        if (!written) throw TBatchFailure(written.Error());
    }
    return BatchExitOk;
}

} // namespace tembrook
