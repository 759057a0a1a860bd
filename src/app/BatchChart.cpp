// tembrook-batch chart: the process chart of one municipality for a given
// construction start, printed bar by bar and optionally saved as a picture
// and as a drawing file.
#include "BatchCommand.h"

#include "canvas/DrawJwc.h"
#include "chart/KoteiChart.h"
#include "chart/KoteiExport.h"

#include "canvas/PictureFile.h"
#include <cstdio>
#include <stdexcept>

namespace tembrook {

namespace {

int ParseMunicipality(const std::vector<std::string>& positional)
{
    if (positional.size() != 1) throw std::invalid_argument("expected one municipality number");
    const QString text = QString::fromStdString(positional[0]);
    bool ok = false;
    const int no = text.toInt(&ok);
    if (!ok || !IsMunicipality(no))
        throw std::invalid_argument("municipality number must be 1.." + std::to_string(MunicipalityCount) + ", not " +
                                    positional[0]);
    return no;
}

QDate ParseStart(const std::string& text)
{
    const QDate d = QDate::fromString(QString::fromStdString(text), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) throw std::invalid_argument("--start needs a date YYYY-MM-DD, not '" + text + "'");
    return d;
}

// LIST: comma-separated check box names to clear.
TKoteiChecks ParseUnchecked(const std::string& list)
{
    TKoteiChecks checks;
    for (const QString& name : QString::fromStdString(list).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString n = name.trimmed();
        if (n == QLatin1String("KozoCB")) checks.Kozo = false;
        else if (n == QLatin1String("CoreSCB")) checks.CoreS = false;
        else if (n == QLatin1String("CoreHCB")) checks.CoreH = false;
        else if (n == QLatin1String("LaminaCB")) checks.Lamina = false;
        else if (n == QLatin1String("GLamCB")) checks.GLam = false;
        else
            throw std::invalid_argument("unknown check box '" + n.toStdString() +
                                        "' (KozoCB, CoreSCB, CoreHCB, LaminaCB, GLamCB)");
    }
    return checks;
}

bool SavePicture(const QImage& picture, const QString& path)
{
    const auto saved = SavePictureFile(picture, path.toStdString(), "PNG");
    if (!saved) std::fprintf(stderr, "tembrook-batch chart: %s\n", saved.Error().toUtf8().constData());
    return saved.Ok();
}

int Chart(const TBatchArgs& args)
{
    const int no = ParseMunicipality(args.Positional);
    if (!args.Has("--start")) throw std::invalid_argument("--start is required");
    const QDate start = ParseStart(args.Option("--start"));
    const TKoteiChecks checks = ParseUnchecked(args.Option("--uncheck"));

    TStatusPanels status;
    const auto region = LoadBatchRegion(args.Option("--dir", "."), status);

    TXYImage image(ChartWidthPx, ChartHeightPx);
    TKoteiChart chart(image, region->ZendoNoki, region->ShichosonData[no].GenbokuNoki);
    std::vector<TKoteiBarSpec> bars;
    if (args.Has("--jwc")) {
        try {
            bars = chart.KoteiDrawRecorded(start, checks, args.Option("--jwc"));
        } catch (const TJwcWriteError& e) {
            std::fprintf(stderr, "tembrook-batch chart: %s\n", e.what());
            return 3;
        }
    } else {
        bars = chart.KoteiDraw(start, checks);
    }

    // Files first, so that a failed run prints no result.
    if (args.Has("--png") && !SavePicture(image.Picture(), QString::fromStdString(args.Option("--png")))) return 3;
    for (const char* option : {"--pdf", "--svg", "--dxf"}) {
        if (!args.Has(option)) continue;
        const auto written = ExportKotei(args.Option(option), chart, start, checks,
                                         KoteiCaption(region->ShichosonData[no].Name));
        if (!written) {
            std::fprintf(stderr, "tembrook-batch chart: %s\n", written.Error().toUtf8().constData());
            return 3;
        }
    }

    for (const TKoteiBarSpec& bar : bars)
        std::printf("%s %s %s %d %d\n", KoteiRowKey(bar.Row), DateText(bar.From).toUtf8().constData(),
                    DateText(bar.To()).toUtf8().constData(), bar.Days, bar.DrawsArrow() ? 1 : 0);
    return 0;
}

int RunChart(const std::vector<std::string>& argv)
{
    return RunGuarded(&Chart, ParseBatchArgs(argv, {"--start", "--uncheck", "--png", "--pdf", "--svg", "--dxf", "--jwc", "--dir"}));
}

const TBatchRegistrar registrar(
    "chart", "chart N --start YYYY-MM-DD [--uncheck LIST] [--png FILE] [--pdf FILE] [--svg FILE] [--dxf FILE] [--jwc FILE] [--dir DIR]", &RunChart);

} // namespace

} // namespace tembrook
