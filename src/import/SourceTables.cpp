#include "import/SourceTables.h"

#include "demo/Writers.h"
#include "import/ImportError.h"
#include "gdal/GdalHandles.h"
#include "model/Region.h"
#include "platform/TextFile.h"

#include <QStringDecoder>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <array>
#include <map>

namespace tembrook {

namespace {

using region::CsvLine; // the region files' CSV lines, as the demo region writes them

// Column positions by header name; a missing required one is an error on line 1.
struct TColumns {
    std::map<QString, qsizetype> At;
    qsizetype operator()(const char* name) const
    {
        auto it = At.find(QString::fromLatin1(name));
        return it == At.end() ? -1 : it->second;
    }
};

TColumns HeaderColumns(const QStringList& lines, const QString& file, std::initializer_list<const char*> required)
{
    if (lines.isEmpty()) throw TImportError(file, 0, QStringLiteral("the file is empty (a header line is needed)"));
    TColumns c;
    const QStringList header = SplitCsv(lines[0]);
    for (qsizetype i = 0; i < header.size(); ++i) c.At.emplace(header[i].trimmed().remove(QChar(0xFEFF)), i);
    for (const char* name : required)
        if (c(name) < 0) throw TImportError(file, 1, QStringLiteral("missing column %1").arg(QLatin1String(name)));
    return c;
}

bool IsBlank(const QString& line) { return line.trimmed().isEmpty(); }

} // namespace

QStringList ReadSourceLines(const std::filesystem::path& path)
{
    const QString file = SourceName(path);
    const auto read = ReadDataFile(path);
    if (!read) throw TImportError(file, 0, QStringLiteral("cannot read the file: %1").arg(read.Error()));
    const QByteArray* bytes = &read.Value();
    QString text;
    if (bytes->startsWith("\xEF\xBB\xBF") || bytes->startsWith("\xFF\xFE") || bytes->startsWith("\xFE\xFF")) {
        text = DecodeText(*bytes);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8(*bytes);
        if (utf8.hasError()) text = DecodeText(*bytes); // not UTF-8: Shift-JIS
    }
    return SplitLines(text);
}

QString ForestTableText(const TSourceRegion& region, const std::filesystem::path& forests)
{
    const QString file = SourceName(forests);
    const QStringList lines = ReadSourceLines(forests);
    const TColumns col = HeaderColumns(lines, file, {"code", "area_ha", "species_code", "age"});
    const qsizetype need = std::max({col("code"), col("area_ha"), col("species_code"), col("age")}) + 1;
    std::vector<int> count(region.Municipalities.size(), 0);
    QString text = CsvLine({QStringLiteral("振興局番号"), QStringLiteral("振興局内番号"), QStringLiteral("林班"), QStringLiteral("小班"),
                            QStringLiteral("面積(ha)"), QStringLiteral("樹種コード"), QStringLiteral("林齢")});
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        if (IsBlank(lines[i])) continue;
        const QStringList f = SplitCsv(lines[i]);
        if (f.size() < need) throw TImportError(file, line, QStringLiteral("%1 fields; %2 needed").arg(f.size()).arg(need));
        const QString code = f[col("code")].trimmed();
        const TSourceMunicipality* m = region.ByCode(code);
        if (!m) throw TImportError(file, line, QStringLiteral("code %1 is no municipality of the region").arg(code));
        const QString area = f[col("area_ha")].trimmed();
        const auto hectares = ParseReal(area);
        if (!hectares || *hectares < 0) throw TImportError(file, line, QStringLiteral("area_ha \"%1\" is not an area").arg(area));
        const auto species = ParseInteger(f[col("species_code")]);
        if (!species) throw TImportError(file, line, QStringLiteral("species_code \"%1\" is not an integer").arg(f[col("species_code")]));
        const auto age = ParseInteger(f[col("age")]);
        if (!age) throw TImportError(file, line, QStringLiteral("age \"%1\" is not an integer").arg(f[col("age")]));
        int& k = count[static_cast<std::size_t>(m->Number - 1)];
        // Merging stands would change the prediction; the model holds no more, so stop.
        if (++k > MaxHan)
            throw TImportError(file, line, QStringLiteral("municipality %1 %2 has more than %3 sub-compartments; the model holds at most %3")
                                               .arg(m->Code, m->Name).arg(MaxHan));
        text += CsvLine({QString::number(m->Subprefecture), QString::number(m->NumberInSub), QString::number(k), QStringLiteral("1"), area,
                         QString::number(*species), QString::number(*age)});
    }
    return text;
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
        if (f.size() < need) throw TImportError(file, line, QStringLiteral("%1 fields; %2 needed").arg(f.size()).arg(need));
        const auto kind = ParseInteger(f[col("kind")]);
        if (!kind || *kind < 0 || *kind >= KindCount) throw TImportError(file, line, QStringLiteral("kind \"%1\" is not 0..4").arg(f[col("kind")]));
        const auto lon = ParseReal(f[col("lon")]), lat = ParseReal(f[col("lat")]);
        if (!lon || !lat || *lon < -180 || *lon > 180 || *lat < -90 || *lat > 90)
            throw TImportError(file, line, QStringLiteral("lon/lat \"%1\", \"%2\" is not a WGS 84 position").arg(f[col("lon")], f[col("lat")]));
        double x = *lon, y = *lat;
        if (!transform->Transform(1, &x, &y)) throw TImportError(file, line, QStringLiteral("the position cannot be moved into the region's coordinate system"));
        OGRPoint point(x, y);
        const TSourceMunicipality* in = nullptr;
        for (const auto& m : region.Municipalities)
            if (x >= m.Envelope.MinX && x <= m.Envelope.MaxX && y >= m.Envelope.MinY && y <= m.Envelope.MaxY && m.Shape->Contains(&point)) {
                in = &m;
                break;
            }
        const QString name = f[col("name")];
        if (!in) {
            warnings << QStringLiteral("%1:%2: business %3 at %4, %5 lies in no municipality; left out").arg(file).arg(line).arg(name).arg(*lon).arg(*lat);
            continue;
        }
        if (++perKind[static_cast<std::size_t>(*kind)] > MaxBusinesses)
            throw TImportError(file, line, QStringLiteral("more than %1 businesses of kind %2; the model holds at most %1").arg(MaxBusinesses).arg(*kind));
        QStringList row = {QString::number(*kind), QString::number(++serial), QString::number(in->Subprefecture), name, in->Name,
                           f[col("address")], f[col("telephone")], f[col("products")]};
        while (row.size() < 24) row << QString();
        QStringList kinds;
        if (col("catalogue") >= 0 && col("catalogue") < f.size())
            for (const QString& k : f[col("catalogue")].split(QLatin1Char(';'), Qt::SkipEmptyParts)) kinds << k.trimmed();
        if (kinds.size() > 5) throw TImportError(file, line, QStringLiteral("more than five product kinds"));
        for (int s = 0; s < 5; ++s) row << (s < kinds.size() ? kinds[s] : QString());
        text += CsvLine(row);
    }
    return text;
}

} // namespace tembrook
