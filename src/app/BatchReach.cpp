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
    session.Options.KenikiIndex = kenikiIndex;
    // The start state (base map and overlay) before the click, as in the program.
    DrawBaseMap(*region, mapImg, true);
    session.MarkAll();
    session.SelectNumber(no);

    if (format == TTableFormat::Text)
        for (const QString& line : lists.Info2Mem.Lines()) std::printf("%s\n", line.toUtf8().constData());
    else
        PrintTable(format, NearbyListTable(*region, session.Selection().Rows, ListedKinds(lists)));
    if (args.Has("--png")) {
        const auto saved = SavePictureFile(mapImg.Picture(), args.Option("--png"), "PNG");
        if (!saved) throw TBatchFailure(saved.Error());
    }
    const TMapExportOptions exportOptions = session.ExportOptions(QDate::currentDate());
    for (const char* option : {"--pdf", "--svg", "--dxf", "--jwc"}) {
        if (!args.Has(option)) continue;
        const auto written = ExportMap(args.Option(option), *region, exportOptions);
        if (!written) throw TBatchFailure(written.Error());
    }
    return BatchExitOk;
}

} // namespace tembrook
