#include "import/RegionImport.h"

#include "demo/Tables.h" // the demo region's sawing table
#include "demo/Writers.h"
#include "import/ImportError.h"
#include "import/ImportRaster.h"
#include "import/MunicipalityPoints.h"
#include "import/RoadDistances.h"
#include "import/RoadNetwork.h"
#include "import/SourceRegion.h"
#include "import/SourceTables.h"
#include "model/RegionDeclaration.h"
#include "platform/FileWrite.h"
#include "platform/TextFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <unistd.h>

namespace tembrook {

namespace {

// Lead times of logs by month (days) written for every group when no lead-time
// file is given: slow in the snowy months and the thaw, quickest in summer.
constexpr int DefaultLogDays[12] = {55, 55, 50, 44, 30, 25, 23, 23, 26, 30, 39, 50};

QString DefaultNokiText(const TSourceRegion& region)
{
    QString text = QStringLiteral("振興局 1月 2月 3月 4月 5月 6月 7月 8月 9月 10月 11月 12月 (原木の納期:日) 既定値\r\n");
    for (int s = 1; s <= static_cast<int>(region.SubprefectureNames.size()); ++s) {
        text += QString::asprintf("%2d", s);
        for (int days : DefaultLogDays) text += QString::asprintf(" %3d", days);
        text += QStringLiteral("  ") + region.SubprefectureNames[s - 1] + QStringLiteral("\r\n");
    }
    text += QStringLiteral("50  構造材\r\n40  コアドライ正角\r\n60  コアドライ平角\r\n20  ラミナ\r\n45  集成材\r\n30  プレカット加工\r\n");
    return text;
}

// Shift-JIS as the region files are usually kept; UTF-8 with a byte-order mark
// when a name has no Shift-JIS form (the loaders read both).
QByteArray RegionText(const QString& text)
{
    bool lossless = false;
    QByteArray bytes = EncodeCp932(text, &lossless);
    return lossless ? bytes : QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString Line(const QStringList& fields) { return fields.join(QLatin1Char(',')) + QStringLiteral("\r\n"); }

QString NameText(const TSourceRegion& r)
{
    QString text = Line({QStringLiteral("番号"), QStringLiteral("市町村名")});
    for (const auto& m : r.Municipalities) text += region::CsvLine({QString::number(m.Number), m.Name});
    return text;
}

QString CodeText(const TSourceRegion& r)
{
    QString text = Line({QStringLiteral("振興局番号"), QStringLiteral("振興局名"), QStringLiteral("振興局内番号"), QStringLiteral("市町村名"), QStringLiteral("コード")});
    for (const auto& m : r.Municipalities)
        text += region::CsvLine({QString::number(m.Subprefecture), r.SubprefectureNames[m.Subprefecture - 1], QString::number(m.NumberInSub), m.Name, m.Code});
    return text;
}

QString DistanceText(const TSourceRegion& r, const std::vector<std::vector<double>>& km)
{
    QStringList header = {QStringLiteral("番号"), QStringLiteral("市町村名")};
    for (const auto& m : r.Municipalities) header << m.Name;
    QString text = region::CsvLine({QStringLiteral("市町村間の道路距離(km)")}) + region::CsvLine(header);
    const int n = static_cast<int>(r.Municipalities.size());
    for (int i = 0; i < n; ++i) {
        QStringList row = {QString::number(i + 1), r.Municipalities[static_cast<std::size_t>(i)].Name};
        for (int j = 0; j <= i; ++j) {
            const double d = km[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            row << ((i == j || d < 0) ? QStringLiteral("-") : QString::asprintf("%.1f", d));
        }
        text += region::CsvLine(row);
    }
    return text;
}

QString Sha256Of(const std::filesystem::path& path)
{
    QFile f(QString::fromStdString(path.string()));
    // Sources may be far larger than any data file, so they are hashed as a stream;
    // only a regular file, as opening a named pipe would wait for ever.
    if (!IsRegularFile(path) || !f.open(QIODevice::ReadOnly)) throw TImportError(SourceName(path), 0, QStringLiteral("cannot read the file"));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return QString::fromLatin1(hash.result().toHex());
}

class TFolderWriter {
public:
    explicit TFolderWriter(std::filesystem::path dir) : dir(std::move(dir)) {}
    void Write(const std::filesystem::path& relative, const QByteArray& bytes) const
    {
        const auto written = WriteFileAtomically(dir / relative, bytes);
        if (!written) throw TImportError(SourceName(dir / relative), 0, written.Error());
    }
    void Copy(const std::filesystem::path& from, const std::filesystem::path& relative) const
    {
        const auto bytes = ReadDataFile(from);
        if (!bytes) throw TImportError(SourceName(from), 0, QStringLiteral("cannot read the file: %1").arg(bytes.Error()));
        Write(relative, bytes.Value());
    }

private:
    std::filesystem::path dir;
};

void Import(const TImportOptions& o, const std::filesystem::path& dir, const TImportProgress& progress, TImportReport& report)
{
    auto step = [&](double share, const QString& what) { if (progress) progress(share, what); };
    const TFolderWriter out(dir);
    for (const char* sub : {"Maps", "Logs", "Members", "catalogs"}) {
        std::error_code ec;
        std::filesystem::create_directories(dir / sub, ec);
        if (ec) throw TImportError(SourceName(dir / sub), 0, QString::fromStdString(ec.message()));
    }

    step(0.02, QStringLiteral("市町村の境界を読んでいます"));
    const TSourceRegion region = ReadSourceRegion(o);
    report.Municipalities = static_cast<int>(region.Municipalities.size());
    report.Subprefectures = static_cast<int>(region.SubprefectureNames.size());

    step(0.15, QStringLiteral("小班と事業体の表を読んでいます"));
    const QString forests = ForestTableText(region, o.Forests);
    const QString businesses = BusinessTableText(region, o.Businesses, report.Warnings);

    step(0.25, QStringLiteral("市町村をラスタにしています"));
    const std::vector<std::uint8_t> numbers = RasterizeMunicipalities(region);

    step(0.35, QStringLiteral("道路網を読んでいます"));
    const TRoadNetwork roads = ReadRoadNetwork(o.Roads, o.RoadFilter, *region.Crs, true);
    report.RoadVertices = static_cast<int>(roads.Vertices.size());
    report.RoadEdges = static_cast<int>(roads.Edges.size());
    const std::vector<QPointF> points = MunicipalityPoints(region, o.TownHalls, o.CodeField);
    const std::vector<int> snapped = SnapToRoads(region, roads, points, numbers);
    for (std::size_t i = 0; i < snapped.size(); ++i)
        if (snapped[i] < 0) {
            ++report.Unreachable;
            report.Warnings << QStringLiteral("%1 %2: no road inside the municipality; its distances are \"-\"")
                                   .arg(region.Municipalities[i].Code, region.Municipalities[i].Name);
        }

    const QString routing = QStringLiteral("道路距離を計算しています");
    step(0.45, routing);
    const auto km = RoadDistances(roads, snapped, [&](double share) { step(0.45 + 0.3 * share, routing); });
    for (int i : CutOffMunicipalities(km, snapped)) {
        ++report.Unreachable;
        report.Warnings << QStringLiteral("%1 %2: its roads join no other municipality's; its distances are \"-\"")
                               .arg(region.Municipalities[static_cast<std::size_t>(i)].Code, region.Municipalities[static_cast<std::size_t>(i)].Name);
    }

    step(0.75, QStringLiteral("地図を描いています"));
    std::vector<std::vector<QPointF>> rivers;
    if (!o.Rivers.empty()) rivers = ReadLines(o.Rivers, {}, *region.Crs);
    const QByteArray raster = RegionRasterBytes(region, numbers, roads.Lines, rivers);

    step(0.85, QStringLiteral("地域データを書いています"));
    out.Write("ZelmoraNo.bmp", raster);
    out.Write("ShichosonCode.csv", RegionText(CodeText(region)));
    if (!o.LeadTimes.empty()) out.Copy(o.LeadTimes, "Noki.txt");
    else {
        out.Write("Noki.txt", RegionText(DefaultNokiText(region)));
        report.Warnings << QStringLiteral("Noki.txt: no lead-time file given; default lead times written for %1 groups").arg(report.Subprefectures);
    }
    out.Write("ShichosonData.csv", RegionText(forests));
    out.Write("KukanKyori.csv", RegionText(DistanceText(region, km)));
    out.Write("Kojo.csv", RegionText(businesses));
    if (!o.Catalogs.empty()) {
        const auto catalog = o.Catalogs / "Catalog.csv";
        out.Copy(catalog, "Catalog.csv");
        const QDir pictures(QString::fromStdString(o.Catalogs.string()));
        for (const QString& name : pictures.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.JPG"), QStringLiteral("*.jpeg")}, QDir::Files))
            out.Copy(o.Catalogs / name.toStdString(), std::filesystem::path("catalogs") / name.toStdString());
    } else {
        out.Write("Catalog.csv", RegionText(Line({QStringLiteral("番号"), QStringLiteral("企業名")})));
    }
    out.Write("Kidori.txt", region::ShiftJis(region::KidoriText()));

    TRegionDeclaration declaration;
    declaration.Municipalities = report.Municipalities;
    declaration.Subprefectures = report.Subprefectures;
    char* wkt = nullptr;
    const char* wktOptions[] = {"FORMAT=WKT2_2019", nullptr};
    region.Crs->exportToWkt(&wkt, wktOptions);
    declaration.Grid.Wkt = QString::fromUtf8(wkt);
    CPLFree(wkt);
    declaration.Grid.GeoTransform = region.GeoTransform;
    auto source = [&](const char* role, const std::filesystem::path& path) {
        if (!path.empty()) declaration.Sources.push_back({QString::fromLatin1(role), SourceName(path), Sha256Of(path)});
    };
    source("municipalities", o.Municipalities);
    source("roads", o.Roads);
    source("forests", o.Forests);
    source("businesses", o.Businesses);
    source("town-halls", o.TownHalls);
    source("rivers", o.Rivers);
    source("lead-times", o.LeadTimes);
    if (!o.Catalogs.empty()) source("catalogs", o.Catalogs / "Catalog.csv");
    out.Write(RegionDeclarationFile, RegionDeclarationBytes(declaration));
    // Last, as the demo region does: a folder with the name file is a finished region.
    out.Write("ShichosonName.csv", RegionText(NameText(region)));
    step(1.0, QStringLiteral("完了"));
}

} // namespace

TResult<TImportReport> ImportRegion(const TImportOptions& options, const TImportProgress& progress)
{
    std::error_code ec;
    if (options.Out.empty()) return Failure(QStringLiteral("no output folder given"));
    if (std::filesystem::exists(options.Out, ec))
        return Failure(QStringLiteral("%1: the folder exists already; a region is made into a new folder").arg(SourceName(options.Out)));
    const auto target = std::filesystem::absolute(options.Out, ec);
    const auto temporary = target.parent_path() / ("." + target.filename().string() + ".import-" + std::to_string(::getpid()));
    std::filesystem::remove_all(temporary, ec);
    if (!std::filesystem::create_directories(temporary, ec) || ec)
        return Failure(QStringLiteral("%1: cannot create the folder: %2").arg(SourceName(temporary), QString::fromStdString(ec.message())));
    TImportReport report;
    try {
        Import(options, temporary, progress, report);
        std::filesystem::rename(temporary, target, ec);
        if (ec) throw TImportError(SourceName(options.Out), 0, QStringLiteral("cannot rename the finished region into place: %1").arg(QString::fromStdString(ec.message())));
    } catch (const TImportError& e) {
        std::filesystem::remove_all(temporary, ec);
        return Failure(e.Text());
    } catch (const std::exception& e) {
        std::filesystem::remove_all(temporary, ec);
        return Failure(QString::fromUtf8(e.what()));
    }
    return report;
}

} // namespace tembrook
