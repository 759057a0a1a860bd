// tembrook-batch reach N: the selection of municipality N as a click on a
// 768 x 768 map does it, every kind checked and the circle on, without the
// harvest prediction. Prints the nearby-business list; --png saves the map as
// shown, --pdf, --svg, --dxf and --jwc export the composed map page.
#include "BatchCommand.h"

#include "business/BusinessLists.h"
#include "canvas/XYImage.h"
#include "map/BaseMap.h"
#include "map/MapExport.h"
#include "map/MapSession.h"
#include "map/ReachMap.h"
#include "model/Region.h"
#include "canvas/PictureFile.h"
#include "platform/TextFile.h"

#include <QImage>
#include <cstdio>
#include <stdexcept>

namespace tembrook {

namespace {
int KenikiIndexOf(const std::string& km)
{
    for (std::size_t i = 0; i < ReachThresholds.size(); ++i)
        if (km == std::to_string(ReachThresholds[i])) return static_cast<int>(i);
    throw std::invalid_argument("--km must be 50, 100 or 150");
}

int Reach(const TBatchArgs& args)
{
    if (args.Positional.size() != 1) throw std::invalid_argument("one municipality number expected");
    const std::string& number = args.Positional[0];
    const auto no = ParseInteger(QString::fromStdString(number));
    if (!no || !IsMunicipality(*no)) throw std::invalid_argument("municipality number must be 1..179");

    TStatusPanels status;
    const auto region = LoadBatchRegion(args.Option("--dir", "."), status);
    TXYImage mapImg(768, 768);
    TXYImage tempImg(768, 768);
    TBusinessLists lists;
    TMapSession session(*region, mapImg, tempImg, status, lists);
    session.Options.KenikiIndex = KenikiIndexOf(args.Option("--km", "100"));
    // The start state (base map and overlay) before the click, as in the program.
    DrawBaseMap(*region, mapImg, true);
    session.MarkAll();
    session.SelectNumber(*no);

    for (const QString& line : lists.Info2Mem.Lines()) std::printf("%s\n", line.toUtf8().constData());
    if (args.Has("--png")) {
        const auto saved = SavePictureFile(mapImg.Picture(), args.Option("--png"), "PNG");
        if (!saved) {
            std::fprintf(stderr, "tembrook-batch reach: %s\n", saved.Error().toUtf8().constData());
            return 3;
        }
    }
    const TMapExportOptions exportOptions = session.ExportOptions(QDate::currentDate());
    for (const char* option : {"--pdf", "--svg", "--dxf", "--jwc"}) {
        if (!args.Has(option)) continue;
        const auto written = ExportMap(args.Option(option), *region, exportOptions);
        if (!written) {
            std::fprintf(stderr, "tembrook-batch reach: %s\n", written.Error().toUtf8().constData());
            return 3;
        }
    }
    return 0;
}

int RunReach(const std::vector<std::string>& argv)
{
    return RunGuarded(&Reach, ParseBatchArgs(argv, {"--dir", "--km", "--png", "--pdf", "--svg", "--dxf", "--jwc"}));
}

const TBatchRegistrar registrar("reach", "reach N [--km 50|100|150] [--png FILE] [--pdf FILE] [--svg FILE] [--dxf FILE] [--jwc FILE] [--dir DIR]", &RunReach);
} // namespace

} // namespace tembrook
