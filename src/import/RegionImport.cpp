/*
 * Turns GIS sources into a complete region folder. ImportRegion prepares a work folder, runs
 * Import inside it and renames it to the target at the end. Import takes one TSourceRegion through
 * rasterising, grouping, forest and business tables, road distances and drawing, and only then
 * writes the region's files through TFolderWriter, with the text helpers laying out the tables.
 * Errors below ImportRegion travel as exceptions, which it turns into a Failure after removing the
 * work folder.
 */
#include "import/RegionImport.h"

#include "model/SawingTable.h"
#include "model/RegionFileWrite.h"
#include "import/ImportError.h"
#include "import/ImportGroups.h"
#include "import/ImportRaster.h"
#include "import/MunicipalityPoints.h"
#include "import/RoadDistances.h"
#include "import/RoadNetwork.h"
#include "import/SourceRegion.h"
#include "import/SourceTables.h"
#include "model/FileError.h"
#include "model/RegionDeclaration.h"
#include "model/RegionLoaders.h"
#include "platform/FileWrite.h"
#include "platform/TextFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace tembrook {

namespace {

// A municipality with fewer pixels than this is hard to see and to click on the map.
constexpr int FewPixels = 20;

// Shared by ImportWorkFolder, which builds names with it, and ImportWorkFolderProcess, which
// parses them. The closing dot separates the prefix from the process number, so both functions
// depend on it.
constexpr char WorkFolderPrefix[] = ".tembrook-import.";

// Lead times of logs by month (days) written for every group when no lead-time
// file is given: slow in the snowy months and the thaw, quickest in summer.
constexpr int DefaultLogDays[12] = {55, 55, 50, 44, 30, 25, 23, 23, 26, 30, 39, 50};

// Writes one row per group, numbered from 1, with the same twelve figures in each; the padding
// keeps the columns aligned, so the first row starts " 1  55  55  50". The group's name follows
// its figures. The product lines after the rows are the same for every region.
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
    // One character without a Shift-JIS form switches the whole text to UTF-8, so a file never
    // mixes the two encodings.
    bool lossless = false;
    QByteArray bytes = EncodeCp932(text, &lossless);
    return lossless ? bytes : QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// Joins the fields as they are, without quoting, so a comma inside a field would split it. It is
// used for fixed headings only; rows holding names from the sources go through region::CsvLine.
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

// Lays the distances out as a lower triangle: row i (from 0) holds its number, its name and i + 1
// cells, the last being its own "-". The third municipality's row thus has two distances and then
// "-". The header names every municipality, so it is longer than all rows but the last.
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
            // A negative distance is RoadDistances' mark for a pair with no route and is written
            // as "-", like the diagonal; others keep one decimal, 12.34 becoming 12.3.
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
    if (!IsRegularFile(path) || !f.open(QIODevice::ReadOnly)) throw TImportError(SourceName(path), 0, QStringLiteral("ファイルを読めません"));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return QString::fromLatin1(hash.result().toHex());
}

// Writes files under one root folder and turns each failed read or write into a TImportError
// naming the file, so Import needs no check after each call. Copy passes the bytes through
// unchanged, so a copied file keeps its own encoding.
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
        if (!bytes) throw TImportError(SourceName(from), 0, QStringLiteral("ファイルを読めません: %1").arg(bytes.Error()));
        Write(relative, bytes.Value());
    }

private:
    std::filesystem::path dir;
};

// The region just written, read by the program's own loaders: a file they
// refuse (a lead-time file of other groups, say) stops the import instead of
// every later command. A copied file's error names its source.
void CheckRegionLoads(const std::filesystem::path& dir, const TImportOptions& o)
{
    auto region = std::make_unique<TRegion>();
    region->Dir = dir;
    TStatusPanels status;
    try {
        LoadRegionFiles(*region, status);
    } catch (const FileError& e) {
        // The error names the file inside the work folder, which is gone once the import has
        // failed. The name is exchanged only if the user supplied that file; a default written by
        // Import keeps its region name.
        QString file = e.Name();
        if (file == QStringLiteral("Noki") && !o.LeadTimes.empty()) file = SourceName(o.LeadTimes);
        else if (file == QStringLiteral("Catalog.csv") && !o.Catalogs.empty()) file = SourceName(o.Catalogs / "Catalog.csv");
        throw TImportError(file, e.Line(), e.Reason().isEmpty() ? e.Message() : e.Reason());
    }
}

// Runs the steps in the order their data needs and fills report along the way. It writes only
// below dir and leaves cleaning up after an exception to ImportRegion.
void Import(const TImportOptions& o, const std::filesystem::path& dir, const TImportProgress& progress, TImportReport& report)
{
    // progress may be an empty function, and calling one would throw, hence the test. The shares
    // are fixed fractions of the whole import, from 0 to 1.
    auto step = [&](double share, const QString& what) { if (progress) progress(share, what); };
    const TFolderWriter out(dir);
    for (const char* sub : {"Maps", "Logs", "Members", "catalogs"}) {
        std::error_code ec;
        std::filesystem::create_directories(dir / sub, ec);
        if (ec) throw TImportError(SourceName(dir / sub), 0, QString::fromStdString(ec.message()));
    }

    step(0.02, QStringLiteral("市町村の境界を読んでいます"));
    TSourceRegion region = ReadSourceRegion(o);
    report.Municipalities = static_cast<int>(region.Municipalities.size());
    report.PixelMetres = region.PixelMetres();

    step(0.10, QStringLiteral("市町村をラスタにしています"));
    std::vector<std::uint8_t> numbers = RasterizeMunicipalities(region);
    // Fills in the municipalities that rasterising missed. This has to come before the grid goes
    // to AssignGroups and PixelCounts, so that both see every municipality with a pixel.
    GiveEveryMunicipalityAPixel(region, numbers, SourceName(o.Municipalities));
    AssignGroups(region, numbers, SourceName(o.Municipalities));
    // The group names and region.Notes are read only after AssignGroups has run.
    report.Subprefectures = static_cast<int>(region.SubprefectureNames.size());
    report.Warnings << region.Notes;
    const std::vector<int> pixels = PixelCounts(region, numbers);
    // Too few pixels only gives a warning and the import goes on: 19 pixels are reported, 20 are
    // not.
    for (const auto& m : region.Municipalities)
        if (const int count = pixels[static_cast<std::size_t>(m.Number - 1)]; count < FewPixels)
            report.Warnings << QStringLiteral("市町村 %1 %2 は地図で %3 画素 (一辺 %4 m) しかありません. 地図の上では小さすぎて見分けにくくなります")
                                   .arg(m.Code, m.Name)
                                   .arg(count)
                                   .arg(region.PixelMetres(), 0, 'f', 0);

    step(0.15, QStringLiteral("小班と事業体の表を読んでいます"));
    const TForestTables forests = ForestTables(region, o.Forests, report.Warnings);
    const QString businesses = BusinessTableText(region, o.Businesses, report.Warnings);

    step(0.35, QStringLiteral("道路網を読んでいます"));
    const TRoadNetwork roads = ReadRoadNetwork(o.Roads, o.RoadFilter, *region.Crs, true);
    report.RoadVertices = static_cast<int>(roads.Vertices.size());
    report.RoadEdges = static_cast<int>(roads.Edges.size());
    const std::vector<QPointF> points = MunicipalityPoints(region, o.TownHalls, o.CodeField);
    const std::vector<int> snapped = SnapToRoads(region, roads, points, numbers);
    // Municipalities without a road vertex stay in the list as -1. RoadDistances then leaves their
    // rows and columns at -1, which DistanceText writes as "-".
    for (std::size_t i = 0; i < snapped.size(); ++i)
        if (snapped[i] < 0) {
            ++report.Unreachable;
            report.Warnings << QStringLiteral("%1 %2: no road inside the municipality; its distances are \"-\"")
                                   .arg(region.Municipalities[i].Code, region.Municipalities[i].Name);
        }

    const QString routing = QStringLiteral("道路距離を計算しています");
    step(0.45, routing);
    // Maps the routing's own share of 0 to 1 onto 0.45 to 0.75 of the import, so half of the trees
    // done shows as 0.60. RoadDistances calls this from its worker threads, one call at a time
    // under a lock, so progress must not assume it runs on the thread that started the import.
    const auto km = RoadDistances(roads, snapped, [&](double share) { step(0.45 + 0.3 * share, routing); });
    // CutOffMunicipalities skips the entries that are -1 in snapped, so no municipality is counted
    // as unreachable both here and in the loop above.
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
    // A supplied table is copied unchecked at this point; whether it fits the groups shows when
    // CheckRegionLoads reads the folder.
    if (!o.LeadTimes.empty()) out.Copy(o.LeadTimes, "Noki.txt");
    else {
        out.Write("Noki.txt", RegionText(DefaultNokiText(region)));
        report.Warnings << QStringLiteral("Noki.txt: 納期の表 (--lead-times) がないため, %1 グループに既定の納期を書きました").arg(report.Subprefectures);
    }
    out.Write("ShichosonData.csv", RegionText(forests.Data));
    if (!forests.Stands.isEmpty()) out.Write(StandsFile, RegionText(forests.Stands));
    out.Write("KukanKyori.csv", RegionText(DistanceText(region, km)));
    out.Write("Kojo.csv", RegionText(businesses));
    if (!o.Catalogs.empty()) {
        const auto catalog = o.Catalogs / "Catalog.csv";
        out.Copy(catalog, "Catalog.csv");
        const QDir pictures(QString::fromStdString(o.Catalogs.string()));
        // Takes the pictures lying directly in the catalogue folder, not those in its subfolders,
        // and keeps their file names.
        for (const QString& name : pictures.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.JPG"), QStringLiteral("*.jpeg")}, QDir::Files))
            out.Copy(o.Catalogs / name.toStdString(), std::filesystem::path("catalogs") / name.toStdString());
    } else {
        // Without catalogues the table consists of its heading row alone.
        out.Write("Catalog.csv", RegionText(Line({QStringLiteral("番号"), QStringLiteral("企業名")})));
    }
    out.Write("Kidori.txt", region::ShiftJis(region::KidoriText()));

    TRegionDeclaration declaration;
    declaration.Municipalities = report.Municipalities;
    declaration.Subprefectures = report.Subprefectures;
    // exportToWkt allocates the string and leaves it to the caller, so it is copied into the
    // declaration before CPLFree releases it. The option list must end with a null pointer.
    char* wkt = nullptr;
    const char* wktOptions[] = {"FORMAT=WKT2_2019", nullptr};
    region.Crs->exportToWkt(&wkt, wktOptions);
    declaration.Grid.Wkt = QString::fromUtf8(wkt);
    CPLFree(wkt);
    declaration.Grid.GeoTransform = region.GeoTransform;
    // Adds a source with its role, absolute path and SHA-256. An empty path adds nothing, so an
    // optional source that was not given leaves no entry.
    auto source = [&](const char* role, const std::filesystem::path& path) {
        // Absolute: the record must name the file wherever the region is read from.
        if (!path.empty()) declaration.Sources.push_back({QString::fromLatin1(role), SourceName(std::filesystem::absolute(path).lexically_normal()), Sha256Of(path)});
    };
    source("municipalities", o.Municipalities);
    source("roads", o.Roads);
    source("forests", o.Forests);
    source("businesses", o.Businesses);
    source("town-halls", o.TownHalls);
    source("rivers", o.Rivers);
    source("lead-times", o.LeadTimes);
    // Only the catalogue table is recorded and hashed, not the pictures copied beside it.
    if (!o.Catalogs.empty()) source("catalogs", o.Catalogs / "Catalog.csv");
    out.Write(RegionDeclarationFile, RegionDeclarationBytes(declaration));
    // Last, as the demo region does: a folder with the name file is a finished region.
    out.Write("ShichosonName.csv", RegionText(NameText(region)));
    // Runs while the files are still in the work folder, so a region the loaders refuse never
    // appears under the target's name.
    CheckRegionLoads(dir, o);
    step(1.0, QStringLiteral("完了"));
}

} // namespace

// Puts the work folder in the target's own parent, so the final rename stays within one directory:
// /data/kita and process 4321 give /data/.tembrook-import.4321.kita. The target must not end in a
// slash, as its filename would then be empty and ImportWorkFolderProcess would not recognise the
// folder.
std::filesystem::path ImportWorkFolder(const std::filesystem::path& target, long pid)
{
    return target.parent_path() / (WorkFolderPrefix + std::to_string(pid) + "." + target.filename().string());
}

// Reads the number between the prefix and the next dot. Later dots belong to the target's name, so
// ".tembrook-import.7.a.b" gives 7.
std::optional<long> ImportWorkFolderProcess(const std::string& name)
{
    const std::string prefix = WorkFolderPrefix;
    if (!name.starts_with(prefix)) return std::nullopt;
    const auto dot = name.find('.', prefix.size());
    // Refuses a name with no dot after the prefix, with nothing between the prefix and that dot,
    // or with no target name behind it.
    if (dot == std::string::npos || dot == prefix.size() || dot + 1 >= name.size()) return std::nullopt;
    long pid = 0;
    // Every character up to the dot must be a digit; "12a" makes the whole name foreign instead of
    // being read as 12.
    for (std::size_t i = prefix.size(); i < dot; ++i) {
        if (name[i] < '0' || name[i] > '9' || pid > 1'000'000'000) return std::nullopt;
        pid = pid * 10 + (name[i] - '0');
    }
    // Zero is refused because kill() takes process 0 to mean the caller's own process group, which
    // would always look alive.
    return pid > 0 ? std::optional<long>(pid) : std::nullopt;
}

namespace {

// Work folders in parent of imports whose process is gone (killed, or the
// machine stopped): removed, each named in warnings.
void RemoveStaleWorkFolders(const std::filesystem::path& parent, QStringList& warnings)
{
    std::error_code ec;
    // If parent cannot be opened, because it does not exist yet for instance, the error code makes
    // this an empty range and nothing is removed.
    for (const auto& entry : std::filesystem::directory_iterator(parent, ec)) {
        const auto pid = ImportWorkFolderProcess(entry.path().filename().string());
        // Plain files and symbolic links are left alone even when their name fits. A folder with
        // this process's own number is left to ImportRegion, which clears it itself.
        if (!pid || *pid == ::getpid() || !entry.is_directory(ec) || entry.is_symlink(ec)) continue;
        // Signal 0 delivers nothing and only asks whether the process exists. A failure other than
        // ESRCH, such as EPERM for another user's process, does not show that it is gone, so the
        // folder stays.
        if (::kill(static_cast<pid_t>(*pid), 0) == 0 || errno != ESRCH) continue; // still running (or not ours to know)
        std::error_code removed;
        std::filesystem::remove_all(entry.path(), removed);
        // A folder that cannot be removed gives a warning and does not stop the new import.
        warnings << (removed ? QStringLiteral("%1: 中断された取り込みの作業フォルダを削除できません: %2")
                                   .arg(SourceName(entry.path()), QString::fromStdString(removed.message()))
                             : QStringLiteral("%1: 中断された取り込み (プロセス %2) の作業フォルダを削除しました").arg(SourceName(entry.path())).arg(*pid));
    }
}

} // namespace

// Refuses a missing or already existing target before touching the disk, then imports into a work
// folder and renames it. The report is returned only on success; a failure carries just its text,
// so warnings gathered until then are dropped with the report.
TResult<TImportReport> ImportRegion(const TImportOptions& options, const TImportProgress& progress)
{
    std::error_code ec;
    if (options.Out.empty()) return Failure(QStringLiteral("出力フォルダ (--out) が指定されていません"));
    if (std::filesystem::exists(options.Out, ec))
        return Failure(QStringLiteral("%1: フォルダがすでにあります. 地域は新しいフォルダに作ります").arg(SourceName(options.Out)));
    // "DIR/" names DIR: without the slash, its parent holds the work folder.
    auto target = std::filesystem::absolute(options.Out, ec).lexically_normal();
    while (!target.has_filename() && target.has_relative_path()) target = target.parent_path();
    TImportReport report;
    RemoveStaleWorkFolders(target.parent_path(), report.Warnings);
    const auto temporary = ImportWorkFolder(target, ::getpid());
    // A folder with this name can only be left from an earlier process that had the same number,
    // which RemoveStaleWorkFolders passes over.
    std::filesystem::remove_all(temporary, ec);
    // create_directories returns false without an error when the folder already exists, so both
    // results are tested; the import must start in a folder it has just made. Missing parents of
    // the target are created here too.
    if (!std::filesystem::create_directories(temporary, ec) || ec)
        return Failure(QStringLiteral("%1: フォルダを作れません: %2").arg(SourceName(temporary), QString::fromStdString(ec.message())));
    try {
        Import(options, temporary, progress, report);
        // The target's name first appears with this rename, after everything is written and
        // loaded. An error is thrown so that it goes through the same cleanup as the others.
        std::filesystem::rename(temporary, target, ec);
        if (ec) throw TImportError(SourceName(options.Out), 0, QStringLiteral("できた地域のフォルダの名前を変えられません: %1").arg(QString::fromStdString(ec.message())));
    } catch (const TImportError& e) {
        // The cleanup's own error goes into ec and is not looked at, so the caller gets the reason
        // the import failed.
        std::filesystem::remove_all(temporary, ec);
        return Failure(e.Text());
    } catch (const std::exception& e) {
        std::filesystem::remove_all(temporary, ec);
        return Failure(QString::fromUtf8(e.what()));
    }
    return report;
}

} // namespace tembrook
