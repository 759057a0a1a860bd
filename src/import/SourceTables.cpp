/*
 * Turns two CSV sources, one of forest stands and one of businesses, into the CSV text of the
 * region's own tables. Both take the same path: the file is decoded into lines, the header gives
 * each column's position by name, and each remaining non-blank line is checked and becomes at most
 * one output row, in source order. A bad value throws TImportError and ends the whole table, while
 * rows that belong to no imported municipality only lead to a warning. The text is built in memory
 * and returned to the caller. Both tables take subprefecture and municipality details from the
 * same TSourceRegion.
 */
#include "import/SourceTables.h"

#include "model/RegionFileWrite.h"
#include "import/ImportError.h"
#include "gdal/GdalHandles.h"
#include "model/Region.h"
#include "model/RegionLoaders.h"
#include "platform/TextFile.h"

#include <QStringDecoder>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <array>
#include <cmath>
#include <map>

namespace tembrook {

namespace {

using region::CsvLine;

// Column positions by header name; a missing required one is an error on line 1.
struct TColumns {
    std::map<QString, qsizetype> At;
    // Gives -1 for a name the header lacks, so one lookup serves required and optional columns. An
    // optional position must be tested before it is used as an index.
    qsizetype operator()(const char* name) const
    {
        auto it = At.find(QString::fromLatin1(name));
        return it == At.end() ? -1 : it->second;
    }
};

TColumns HeaderColumns(const QStringList& lines, const QString& file, std::initializer_list<const char*> required)
{
    if (lines.isEmpty()) throw TImportError(file, 0, QStringLiteral("ファイルが空です (見出しの行が必要です)"));
    TColumns c;
    const QStringList header = SplitCsv(lines[0]);
    // A byte-order mark that survived decoding would stick to the first name and hide that column,
    // so it is removed. emplace keeps the first of two equal names: with "code,age,code" the code
    // is read from position 0.
    for (qsizetype i = 0; i < header.size(); ++i) c.At.emplace(header[i].trimmed().remove(QChar(0xFEFF)), i);
    for (const char* name : required)
        if (c(name) < 0) throw TImportError(file, 1, QStringLiteral("列 %1 がありません").arg(QLatin1String(name)));
    return c;
}

bool IsBlank(const QString& line) { return line.trimmed().isEmpty(); }

} // namespace

namespace {

// Walks the bytes as Shift-JIS would pair them and returns the index of the first that cannot
// belong, or nothing when all fit, as in an empty file. Only byte ranges are tested, not whether a
// pair has a character assigned: 0x83 0x41 passes, while 0x83 0x0A returns the index of 0x83.
std::optional<qsizetype> FirstNonShiftJisByte(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) continue; // ASCII, half-width katakana
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        // A lead byte at the very end has no partner, so it is reported as well.
        if (!lead || i + 1 >= bytes.size()) return i;
        const auto t = static_cast<unsigned char>(bytes[i + 1]);
        if (t < 0x40 || t == 0x7F || t > 0xFC) return i;
        // The second byte of a pair may look like ASCII or like another lead byte, so it is
        // consumed here and not judged on its own.
        ++i;
    }
    return std::nullopt;
}

} // namespace

QStringList ReadSourceLines(const std::filesystem::path& path)
{
    const QString file = SourceName(path);
    const auto read = ReadDataFile(path);
    if (!read) throw TImportError(file, 0, QStringLiteral("ファイルを読めません: %1").arg(read.Error()));
    const QByteArray* bytes = &read.Value();
    QString text;
    // The marks are those of UTF-8 and of UTF-16 in both byte orders. Without this branch a UTF-16
    // file would fail below, since neither 0xFF nor 0xFE can start a Shift-JIS character.
    if (bytes->startsWith("\xEF\xBB\xBF") || bytes->startsWith("\xFF\xFE") || bytes->startsWith("\xFE\xFF")) {
        text = DecodeText(*bytes);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoder does its work when its result is converted to QString, so hasError may be
        // asked only after this assignment.
        text = utf8(*bytes);
        if (utf8.hasError()) {
            // Not UTF-8: Shift-JIS, when every byte fits it. Anything else (Windows-1252,
            // say) would be read as wrong characters without a word.
            if (const auto bad = FirstNonShiftJisByte(*bytes)) {
                const int line = static_cast<int>(bytes->left(*bad).count('\n')) + 1;
                throw TImportError(file, line, QStringLiteral("文字コードが UTF-8 でも Shift-JIS でもありません (ファイルの %1 バイト目, 0x%2). UTF-8 で保存し直してください")
                                                   .arg(*bad + 1)
                                                   .arg(static_cast<unsigned char>((*bytes)[*bad]), 2, 16, QLatin1Char('0')));
            }
            text = DecodeText(*bytes);
        }
    }
    return SplitLines(text);
}

namespace {

// What a forest register can hold; beyond these a value is a typing or unit
// error, and the prediction would saturate (logs are counted in 32 bits).
constexpr double MaxStandHectares = 10000;
constexpr int MaxStandAge = 300;
constexpr int MaxSpeciesCode = 999;
// Surveyed stand areas may exceed the map's area of the municipality a little.
constexpr double AreaSlack = 1.1;

// An optional stand value: empty for the model's default, else a number within first..last.
QString StandValue(const QStringList& f, qsizetype column, const char* name, double first, double last, const QString& file, int line)
{
    // Short lines are allowed here because the required width of a line does not cover the
    // optional columns.
    if (column < 0 || column >= f.size() || f[column].trimmed().isEmpty()) return {};
    const QString text = f[column].trimmed();
    const auto value = ParseReal(text);
    // NaN compares false with both limits and would slip through the range test, hence the
    // separate isfinite.
    if (!value || !std::isfinite(*value) || *value < first || *value > last)
        throw TImportError(file, line, QStringLiteral("%1 \"%2\" は %3..%4 の数ではありません").arg(QLatin1String(name), text).arg(first).arg(last));
    // The trimmed source text is returned, not the parsed number, so the table shows the value as
    // it was typed.
    return text;
}

} // namespace

TForestTables ForestTables(const TSourceRegion& region, const std::filesystem::path& forests, QStringList& warnings)
{
    const QString file = SourceName(forests);
    const QStringList lines = ReadSourceLines(forests);
    const TColumns col = HeaderColumns(lines, file, {"code", "area_ha", "species_code", "age"});
    // One more than the highest required position, so that every required index is valid in a line
    // this long. With the header code,area_ha,species_code,age the positions are 0 to 3 and a line
    // needs 4 items.
    const qsizetype need = std::max({col("code"), col("area_ha"), col("species_code"), col("age")}) + 1;
    const bool standValues = col("site_index") >= 0 || col("trees_per_ha") >= 0;
    // These three vectors run in parallel, indexed by municipality number minus 1. This relies on
    // the numbers in region.Municipalities running from 1 to its size.
    std::vector<int> count(region.Municipalities.size(), 0);
    std::vector<double> hectares(region.Municipalities.size(), 0);
    std::vector<int> lastLine(region.Municipalities.size(), 0);
    // The same four key columns open both tables, so a stand's row in Stands can be matched to its
    // row in Data.
    const QStringList key = {QStringLiteral("振興局番号"), QStringLiteral("振興局内番号"), QStringLiteral("林班"), QStringLiteral("小班")};
    TForestTables tables;
    tables.Data = CsvLine(key + QStringList{QStringLiteral("面積(ha)"), QStringLiteral("樹種コード"), QStringLiteral("林齢")});
    if (standValues) tables.Stands = CsvLine(key + QStringList{QStringLiteral("地位指数"), QStringLiteral("植栽本数")});
    int leftOut = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        if (IsBlank(lines[i])) continue;
        const QStringList f = SplitCsv(lines[i]);
        if (f.size() < need) throw TImportError(file, line, QStringLiteral("項目が %1 個しかありません (%2 個必要)").arg(f.size()).arg(need));
        const QString code = f[col("code")].trimmed();
        const TSourceMunicipality* m = region.ByCode(code);
        // Comes before the other fields are examined, so a bad area or age in a left-out
        // municipality does not stop the import.
        if (!m && region.LeftOut.contains(code)) { ++leftOut; continue; }
        if (!m) throw TImportError(file, line, QStringLiteral("コード %1 は地域の市町村ではありません").arg(code));
        const QString area = f[col("area_ha")].trimmed();
        const auto ha = ParseReal(area);
        // An area of exactly 0 is refused, one of exactly MaxStandHectares is accepted.
        if (!ha || !std::isfinite(*ha) || *ha <= 0 || *ha > MaxStandHectares)
            throw TImportError(file, line, QStringLiteral("area_ha \"%1\" は面積 (0 を超え %2 ha まで) ではありません").arg(area).arg(MaxStandHectares));
        const auto species = ParseInteger(f[col("species_code")]);
        if (!species || *species < 0 || *species > MaxSpeciesCode)
            throw TImportError(file, line, QStringLiteral("species_code \"%1\" は 0..%2 の整数ではありません").arg(f[col("species_code")]).arg(MaxSpeciesCode));
        const auto age = ParseInteger(f[col("age")]);
        if (!age || *age < 0 || *age > MaxStandAge)
            throw TImportError(file, line, QStringLiteral("age \"%1\" は 0..%2 年の整数ではありません").arg(f[col("age")]).arg(MaxStandAge));
        const QString siteIndex = StandValue(f, col("site_index"), "site_index", MinSiteIndex, MaxSiteIndex, file, line);
        const QString treesPerHa = StandValue(f, col("trees_per_ha"), "trees_per_ha", MinTreesPerHa, MaxTreesPerHa, file, line);
        const std::size_t at = static_cast<std::size_t>(m->Number - 1);
        int& k = count[at];
        // Merging stands would change the prediction; the model holds no more, so stop.
        if (++k > MaxHan)
            throw TImportError(file, line, QStringLiteral("市町村 %1 %2 の小班が %3 を超えます. 扱えるのは %3 までです").arg(m->Code, m->Name).arg(MaxHan));
        hectares[at] += *ha;
        lastLine[at] = line;
        // The third key is the running number k and the fourth is the constant 1, so each source
        // line becomes a unit of its own.
        const QStringList stand = {QString::number(m->Subprefecture), QString::number(m->NumberInSub), QString::number(k), QStringLiteral("1")};
        tables.Data += CsvLine(stand + QStringList{area, QString::number(*species), QString::number(*age)});
        if (standValues) tables.Stands += CsvLine(stand + QStringList{siteIndex, treesPerHa});
    }
    // The totals are known only after the last line, so this check follows the loop. It reports
    // the last line added to the municipality.
    for (const auto& m : region.Municipalities) {
        const std::size_t at = static_cast<std::size_t>(m.Number - 1);
        // Dividing by 1e4 turns square metres into hectares. A shape of 1,000,000 square metres is
        // 100 ha, and with AreaSlack its stands may add up to about 110 ha.
        const double land = m.Shape->get_Area() / 1e4;
        if (hectares[at] > land * AreaSlack)
            throw TImportError(file, lastLine[at], QStringLiteral("市町村 %1 %2 の小班の面積の合計 %3 ha が, 市町村の面積 %4 ha を超えます")
                                                       .arg(m.Code, m.Name)
                                                       .arg(hectares[at], 0, 'f', 1)
                                                       .arg(land, 0, 'f', 1));
    }
    if (leftOut > 0) warnings << QStringLiteral("%1: 除いた市町村の小班 %2 行を読み飛ばしました").arg(file).arg(leftOut);
    return tables;
}

QString BusinessTableText(const TSourceRegion& region, const std::filesystem::path& businesses, QStringList& warnings)
{
    const QString file = SourceName(businesses);
    const QStringList lines = ReadSourceLines(businesses);
    const TColumns col = HeaderColumns(lines, file, {"kind", "name", "address", "telephone", "products", "lon", "lat"});
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    const auto transform = TransformTo(wgs84, *region.Crs, file);
    QStringList header = {QStringLiteral("種別"), QStringLiteral("番号"), QStringLiteral("振興局"), QStringLiteral("企業名"), QStringLiteral("市町村"),
                          QStringLiteral("所在地"), QStringLiteral("電話"), QStringLiteral("主な製品")};
    while (header.size() < 24) header << QString();
    for (int s = 1; s <= 5; ++s) header << QStringLiteral("製品種別%1").arg(s);
    QString text = CsvLine(header);
    std::array<int, KindCount> perKind{};
    int serial = 0;
    const qsizetype need = std::max({col("kind"), col("name"), col("address"), col("telephone"), col("products"), col("lon"), col("lat")}) + 1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        if (IsBlank(lines[i])) continue;
        const QStringList f = SplitCsv(lines[i]);
        if (f.size() < need) throw TImportError(file, line, QStringLiteral("項目が %1 個しかありません (%2 個必要)").arg(f.size()).arg(need));
        const auto kind = ParseInteger(f[col("kind")]);
        if (!kind || *kind < 0 || *kind >= KindCount) throw TImportError(file, line, QStringLiteral("kind \"%1\" は 0..4 ではありません").arg(f[col("kind")]));
        const auto lon = ParseReal(f[col("lon")]), lat = ParseReal(f[col("lat")]);
        if (!lon || !lat || *lon < -180 || *lon > 180 || *lat < -90 || *lat > 90)
            throw TImportError(file, line, QStringLiteral("lon/lat \"%1\", \"%2\" は WGS 84 の経度・緯度ではありません").arg(f[col("lon")], f[col("lat")]));
        // Transform overwrites x and y in place, while lon and lat keep the source degrees for the
        // warning further down.
        double x = *lon, y = *lat;
        if (!transform->Transform(1, &x, &y)) throw TImportError(file, line, QStringLiteral("位置を地域の座標系へ変換できません"));
        OGRPoint point(x, y);
        const TSourceMunicipality* in = nullptr;
        for (const auto& m : region.Municipalities)
            if (x >= m.Envelope.MinX && x <= m.Envelope.MaxX && y >= m.Envelope.MinY && y <= m.Envelope.MaxY && m.Shape->Contains(&point)) {
                in = &m;
                break;
            }
        const QString name = f[col("name")];
        if (!in) {
            warnings << QStringLiteral("%1:%2: 事業体 %3 (%4, %5) はどの市町村にもないため除きました").arg(file).arg(line).arg(name).arg(*lon).arg(*lat);
            continue;
        }
        // Counted only after the point has found its municipality, so businesses left out do not
        // use up the limit of their kind.
        if (++perKind[static_cast<std::size_t>(*kind)] > MaxBusinesses)
            throw TImportError(file, line, QStringLiteral("種別 %2 の事業体が %1 を超えます. 扱えるのは %1 までです").arg(MaxBusinesses).arg(*kind));
        // serial runs across all kinds and rises only for rows that are written, so the numbers
        // have no gaps.
        QStringList row = {QString::number(*kind), QString::number(++serial), QString::number(in->Subprefecture), name, in->Name,
                           f[col("address")], f[col("telephone")], f[col("products")]};
        while (row.size() < 24) row << QString();
        QStringList kinds;
        // The catalogue column is optional and is not part of need, so both its presence and the
        // length of this line are tested.
        if (col("catalogue") >= 0 && col("catalogue") < f.size())
            for (const QString& k : f[col("catalogue")].split(QLatin1Char(';'), Qt::SkipEmptyParts)) kinds << k.trimmed();
        if (kinds.size() > 5) throw TImportError(file, line, QStringLiteral("製品種別が五つを超えます"));
        for (int s = 0; s < 5; ++s) row << (s < kinds.size() ? kinds[s] : QString());
        text += CsvLine(row);
    }
    return text;
}

} // namespace tembrook
