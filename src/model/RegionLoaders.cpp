#include "model/RegionLoaders.h"

#include "model/FileError.h"
#include "platform/Message.h"
#include "platform/NumberStream.h"
#include "platform/TextFile.h"

#include <QHash>

namespace tembrook {

namespace {

QStringList ReadLinesOrFail(const TRegion& region, const char* fileName)
{
    auto lines = ReadTextLines(region.File(fileName));
    if (!lines) throw FileError(QString::fromLatin1(fileName), QStringLiteral("ファイルを読めません"));
    return *lines;
}

int IntegerOrFail(QStringView field, const char* fileName)
{
    auto v = ParseInteger(field);
    if (!v) throw FileError(QString::fromLatin1(fileName), QStringLiteral("整数ではありません: \"%1\"").arg(field));
    return *v;
}

double RealOrFail(QStringView field, const char* fileName)
{
    auto v = ParseReal(field);
    if (!v) throw FileError(QString::fromLatin1(fileName), QStringLiteral("数値ではありません: \"%1\"").arg(field));
    return *v;
}

// Name look-up over many lines: the first municipality with each name, as the
// linear scan would find it. Built on the first look-up, so a file that breaks
// before its first name costs nothing.
class TNameIndex {
public:
    explicit TNameIndex(const TRegion& region) : region(region) {}
    int Find(const QString& name)
    {
        if (index.isEmpty()) {
            index.reserve(MunicipalityCount);
            for (int m = MunicipalityCount; m >= 1; --m) index.insert(region.ShichosonData[m].Name, m);
        }
        return index.value(name, 0);
    }

private:
    const TRegion& region;
    QHash<QString, int> index;
};

} // namespace

int FindShichoson(const TRegion& region, const QString& name)
{
    for (int m = 1; m <= MunicipalityCount; ++m)
        if (region.ShichosonData[m].Name == name) return m;
    return 0;
}

void LoadShichosonName(TRegion& region)
{
    const char* file = "ShichosonName.csv";
    const QStringList lines = ReadLinesOrFail(region, file);
    if (lines.size() < MunicipalityCount + 1) throw FileError(file);
    for (int i = 1; i <= MunicipalityCount; ++i) {
        const QStringList f = SplitCsv(lines[i]);
        if (f.size() < 2) throw FileError(file);
        if (IntegerOrFail(f[0], file) != i)
            ShowMessage(QStringLiteral("ファイル \"ShichosonName.csv\" の書式が不適切です."));
        region.ShichosonData[i].Name = f[1];
        region.ShichosonData[i].Chiishisu = 17;
    }
}

void LoadShichosonCode(TRegion& region)
{
    const char* file = "ShichosonCode.csv";
    const QStringList lines = ReadLinesOrFail(region, file);
    if (lines.size() < MunicipalityCount + 1) throw FileError(file);
    TNameIndex names(region);
    for (int line = 1; line <= MunicipalityCount; ++line) {
        const QStringList f = SplitCsv(lines[line]);
        if (f.size() < 4) throw FileError(file);
        const int a = IntegerOrFail(f[0], file);
        const int b = IntegerOrFail(f[2], file);
        // A pair outside the tables or a name that is no municipality would
        // leave the region inconsistent: treat it as a broken file.
        if (a < 1 || a > SubprefectureCount || b < 1 || b > MaxNumberInSubprefecture) throw FileError(file);
        const int m = names.Find(f[3]);
        if (m == 0) throw FileError(file);
        region.ShichosonName[a][b] = f[3];
        region.ShichosonData[m].ShinkokyokuNo = a;
    }
}

void LoadNoki(TRegion& region)
{
    const char* file = "Noki";
    auto bytes = ReadFileBytes(region.File("Noki.txt"));
    if (!bytes) throw FileError(file);
    TNumberStream in(*bytes);
    auto next = [&]() {
        auto v = in.NextInteger();
        if (!v) throw FileError(file);
        return *v;
    };
    in.SkipLine();
    for (int s = 1; s <= SubprefectureCount; ++s) {
        if (next() != s) throw FileError(file);
        for (int month = 1; month <= 12; ++month) region.ZendoNoki.Genboku[s][month] = next();
        in.SkipLine();
    }
    for (int* field : {&region.ZendoNoki.Kozozai, &region.ZendoNoki.CoreS, &region.ZendoNoki.CoreH,
                       &region.ZendoNoki.Lamina, &region.ZendoNoki.GLam, &region.ZendoNoki.Precut}) {
        *field = next();
        in.SkipLine();
    }
    for (int m = 1; m <= MunicipalityCount; ++m) {
        const int s = region.ShichosonData[m].ShinkokyokuNo;
        if (s >= 1 && s <= SubprefectureCount) region.ShichosonData[m].GenbokuNoki = region.ZendoNoki.Genboku[s];
    }
}

void LoadShichosonData(TRegion& region, TStatusPanels& status)
{
    const char* file = "ShichosonData.csv";
    std::error_code ec;
    region.RestrictedMode = !std::filesystem::exists(region.File(file), ec);
    if (region.RestrictedMode) return;
    for (int m = 1; m <= MunicipalityCount; ++m) region.ShichosonData[m].HanNum = 0;

    const QStringList lines = ReadLinesOrFail(region, file);
    TNameIndex names(region);
    int loaded = 0;
    TCsvFields f;
    for (qsizetype line = 1; line < lines.size(); ++line) {
        f.Split(lines[line]);
        if (f.size() < 7) break; // an empty or short line ends the table
        const int a = IntegerOrFail(f[0], file);
        const int b = IntegerOrFail(f[1], file);
        if (a < 1 || a > SubprefectureCount || b < 1 || b > MaxNumberInSubprefecture) throw FileError(file);
        const QString& name = region.ShichosonName[a][b];
        const int m = name.isEmpty() ? 0 : names.Find(name);
        if (m == 0) throw FileError(file);
        const double menseki = RealOrFail(f[4], file);
        const int jushu = IntegerOrFail(f[5], file);
        int rinrei = IntegerOrFail(f[6], file);
        TShichoson& s = region.ShichosonData[m];
        if (s.HanNum >= MaxHan) throw FileError(file); // more sub-compartments than the table holds
        s.ShinkokyokuNo = a;
        s.GenbokuNoki = region.ZendoNoki.Genboku[a];
        const int k = ++s.HanNum;
        if (rinrei > 80) rinrei = 80;
        if (rinrei < 10) rinrei = 10;
        s.HanData[k] = THan{menseki, jushu, rinrei};
        ++loaded;
    }
    status.Set(2, QStringLiteral(" 全小班数: ") + QString::number(loaded));
}

void LoadKukanKyori(TRegion& region)
{
    const char* file = "KukanKyori.csv";
    for (auto& row : region.Kukankyori) row.Fill(0.0);
    const QStringList lines = ReadLinesOrFail(region, file);
    if (lines.size() < MunicipalityCount + 2) throw FileError(file);
    TCsvFields f;
    for (int i = 1; i <= MunicipalityCount; ++i) {
        f.Split(lines[i + 1]);
        if (f.size() < i + 2) throw FileError(file);
        for (int j = 1; j <= i; ++j) {
            const QStringView field = f[j + 1];
            double value;
            if (field == u"-") value = (j == i) ? 0.0 : NoRoadDistance;
            else value = RealOrFail(field, file);
            if (value < 0) throw FileError(file); // a road distance is never negative
            region.Kukankyori[i][j] = value;
            region.Kukankyori[j][i] = value;
        }
    }
}

void LoadCatalog(TRegion& region, TStatusPanels& status)
{
    const char* file = "Catalog.csv";
    for (auto& entry : region.Catalog) entry = TCatalogEntry{};
    const QStringList lines = ReadLinesOrFail(region, file);
    int k = 1;
    for (; k < lines.size(); ++k) {
        const QStringList f = SplitCsv(lines[k]);
        if (f.size() < 15) break;
        if (k > MaxCatalogs) throw FileError(file); // more entries than the table holds
        const int no = IntegerOrFail(f[14], file);
        region.Catalog[k].Name = f[10];
        region.Catalog[k].No = no;
    }
    status.Set(2, QStringLiteral(" 全カタログ数: ") + QString::number(k - 1));
}

void LoadKojo(TRegion& region)
{
    const char* file = "Kojo.csv";
    // Entries past Num are never written, so clearing up to Num empties the table.
    for (auto& list : region.Kojo) {
        for (int i = 1; i <= list.Num; ++i) list.Spec[i] = TSpec{};
        list.Num = 0;
    }
    const QStringList lines = ReadLinesOrFail(region, file);
    TNameIndex names(region);
    for (qsizetype line = 1; line < lines.size(); ++line) {
        const QStringList f = SplitCsv(lines[line]);
        if (f.size() < 29) break;
        const int kind = IntegerOrFail(f[0], file);
        if (kind < 0 || kind >= KindCount) throw FileError(file);
        const int shinkokyoku = IntegerOrFail(f[2], file);
        TKojoList& list = region.Kojo[static_cast<std::size_t>(kind)];
        if (list.Num >= MaxBusinesses) throw FileError(file); // more businesses of a kind than the table holds
        TSpec& spec = list.Spec[++list.Num];
        spec.Name = f[3];
        const int m = names.Find(f[4]);
        if (m == 0) ShowMessage(QStringLiteral("AreaNo Over ") + f[4]);
        spec.ShichosonNo = m; // 0: no municipality; distances treat it as unreachable
        spec.ShinkokyokuNo = shinkokyoku;
        spec.Shozaichi = f[5];
        spec.Denwa = f[6];
        spec.Seihin = f[7];
        for (int s = 1; s <= 5; ++s) spec.SeihinShubetsu[s] = f[23 + s];
        spec.Catalog = false;
        for (const auto& entry : region.Catalog)
            if (entry.Name == spec.Name && !entry.Name.isNull()) { spec.Catalog = true; break; }
    }
}

void LoadRegionFiles(TRegion& region, TStatusPanels& status)
{
    LoadShichosonName(region);
    LoadShichosonCode(region);
    LoadNoki(region);
    LoadShichosonData(region, status);
    LoadKukanKyori(region);
    LoadCatalog(region, status);
    LoadKojo(region);
}

} // namespace tembrook
