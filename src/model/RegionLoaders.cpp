/*
 * Reads the region's text tables into TRegion, one loader per file, in the order LoadRegionFiles
 * fixes. Later loaders lean on earlier ones: the declaration gives the counts, the names let other
 * tables find a municipality's number, and the subprefecture pairs and lead times are looked up
 * while the stands are read. A fault that would leave the tables inconsistent throws FileError
 * through TFilePlace with file, line and reason; lesser ones are added to LoadWarnings and loading
 * goes on. A throw leaves the region partly filled, because each loader writes straight into it.
 */
#include "model/RegionLoaders.h"

#include "model/FileError.h"
#include "model/RegionDeclaration.h"
#include "platform/NumberStream.h"
#include "platform/TextFile.h"

#include <QHash>

namespace tembrook {

namespace {

// Where a loader is in its file, so that every failure names the file, the
// line (1-based, header included; 0 when no line is to blame) and the reason.
class TFilePlace {
public:
    explicit TFilePlace(const char* fileName) : name(QString::fromLatin1(fileName)) {}

    int Line = 0;

    // Never returns, which is why the parsing methods below can dereference their result right
    // after the check.
    [[noreturn]] void Fail(const QString& reason) const { throw FileError(name, reason, Line); }
    // Line index i of the file (0 = header) is line i + 1.
    void AtIndex(qsizetype index) { Line = static_cast<int>(index) + 1; }

    int Integer(QStringView field) const
    {
        auto v = ParseInteger(field);
        if (!v) Fail(QStringLiteral("整数ではありません: \"%1\"").arg(field));
        return *v;
    }
    double Real(QStringView field) const
    {
        auto v = ParseReal(field);
        if (!v) Fail(QStringLiteral("数値ではありません: \"%1\"").arg(field));
        return *v;
    }
    void NeedFields(qsizetype have, qsizetype need) const
    {
        if (have < need) Fail(QStringLiteral("項目が %1 個しかありません (%2 個必要)").arg(have).arg(need));
    }
    // Resets Line to 0 first: a file that is too short has no single line to blame, so the error
    // carries just the reason.
    void NeedLines(qsizetype have, qsizetype need)
    {
        Line = 0;
        if (have < need) Fail(QStringLiteral("%1 行しかありません (%2 行必要)").arg(have).arg(need));
    }
    // The two limits differ in kind: a is held to the subprefectures this region declares, b to
    // the fixed width of the name table. Callers index ShichosonName[a][b] straight afterwards.
    void NeedSubprefecturePair(int a, int b, int subprefectures) const
    {
        if (a < 1 || a > subprefectures || b < 1 || b > MaxNumberInSubprefecture)
            Fail(QStringLiteral("振興局 %1・番号 %2 は表の範囲外です").arg(a).arg(b));
    }
    void TooMany(const char* what, int capacity) const
    {
        Fail(QStringLiteral("%1が表の上限 %2 を超えます").arg(QString::fromUtf8(what)).arg(capacity));
    }

private:
    QString name;
};

QStringList ReadLinesOrFail(const TRegion& region, const char* fileName)
{
    const auto bytes = ReadDataFile(region.File(fileName));
    if (!bytes) TFilePlace(fileName).Fail(bytes.Error());
    return SplitLines(DecodeText(bytes.Value()));
}

// A table ends at its first short line. When anything but blank lines follows,
// the file holds more than was read (garbage, a binary file, a damaged line):
// say so once, naming the first line not read. An empty table stays legal.
// Lines: a QStringList, or the views of one text.
template <typename Lines>
void WarnUnreadLines(TRegion& region, const char* fileName, const Lines& lines, qsizetype stop)
{
    for (qsizetype i = stop; i < static_cast<qsizetype>(std::size(lines)); ++i) {
        if (lines[i].trimmed().isEmpty()) continue;
        region.LoadWarnings << (QStringLiteral("ファイル \"%1\" は %2 行目で項目が足りないため, そこから先を読みませんでした.")
                        .arg(QString::fromLatin1(fileName))
                        .arg(stop + 1));
        return;
    }
}

QString UnknownName(const QString& name) { return QStringLiteral("市町村名 \"%1\" が ShichosonName.csv にありません").arg(name); }

// Name look-up over many lines: the first municipality with each name, as the
// linear scan would find it. Built on the first look-up, so a file that breaks
// before its first name costs nothing.
class TNameIndex {
public:
    // Keeps a reference to the region and copies the names at the first Find, so the names must be
    // loaded by then; later changes to them are not seen.
    explicit TNameIndex(const TRegion& region) : region(region) {}
    int Find(const QString& name)
    {
        if (index.isEmpty()) {
            index.reserve(region.Municipalities);
            // Runs downward because insert replaces an earlier entry: if municipalities 3 and 8
            // share a name, 8 goes in first and 3 overwrites it, so the lower number wins.
            for (int m = region.Municipalities; m >= 1; --m) index.insert(region.ShichosonData[m].Name, m);
        }
        // 0 means unknown; municipality numbers start at 1, so it cannot be mistaken for a match.
        return index.value(name, 0);
    }

private:
    const TRegion& region;
    QHash<QString, int> index;
};

// Line `line` of Stands.csv beside the same line of ShichosonData.csv (its
// fields in data): the same stand, and its optional site index and density.
void ReadStand(TFilePlace& at, const QStringList& stands, const TCsvFields& data, qsizetype line, THan& han)
{
    at.AtIndex(line);
    if (line >= stands.size()) at.Fail(QStringLiteral("ShichosonData.csv の %1 行目に当たる行がありません").arg(line + 1));
    const QStringList f = SplitCsv(stands[line]);
    at.NeedFields(f.size(), 6);
    // The first four columns identify the stand and must agree in both files, apart from
    // surrounding blanks. Otherwise a shifted line would give its site index and density to
    // another stand.
    for (int c = 0; c < 4; ++c)
        if (f[c].trimmed() != data[c].trimmed())
            at.Fail(QStringLiteral("ShichosonData.csv の %1 行目と小班が違います").arg(line + 1));
    // A blank field gives 0, which stands for the yield books' default, so it returns before the
    // range test. That test is negated so that a NaN would fail it as well.
    const auto value = [&](int column, double first, double last) {
        if (f[column].trimmed().isEmpty()) return 0.0;
        const double v = at.Real(f[column]);
        if (!(v >= first && v <= last)) at.Fail(QStringLiteral("%1 が %2..%3 ではありません").arg(f[column]).arg(first).arg(last));
        return v;
    };
    han.SiteIndex = value(4, MinSiteIndex, MaxSiteIndex);
    han.TreesPerHa = value(5, MinTreesPerHa, MaxTreesPerHa);
}

} // namespace

// Scans from 1 upward and returns the first match, or 0 when there is none. TNameIndex gives the
// same answer for loaders with many names to look up.
int FindMunicipality(const TRegion& region, const QString& name)
{
    for (int m = 1; m <= region.Municipalities; ++m)
        if (region.ShichosonData[m].Name == name) return m;
    return 0;
}

void LoadShichosonName(TRegion& region)
{
    const char* file = "ShichosonName.csv";
    TFilePlace at(file);
    const QStringList lines = ReadLinesOrFail(region, file);
    // One line more than there are municipalities, for the header at index 0.
    at.NeedLines(lines.size(), region.Municipalities + 1);
    for (int i = 1; i <= region.Municipalities; ++i) {
        at.AtIndex(i);
        const QStringList f = SplitCsv(lines[i]);
        at.NeedFields(f.size(), 2);
        // A number that does not match its row is only a warning: the position decides, so the
        // name on data line i goes to municipality i whatever the field says.
        if (at.Integer(f[0]) != i)
            region.LoadWarnings << QStringLiteral("ファイル \"ShichosonName.csv\" の書式が不適切です.");
        region.ShichosonData[i].Name = f[1];
        region.ShichosonData[i].Chiishisu = 17;
    }
}

// Needs the names from LoadShichosonName. Fills the pair-to-name table that LoadShichosonData
// uses, and gives each listed municipality its subprefecture, which LoadNoki uses.
void LoadShichosonCode(TRegion& region)
{
    const char* file = "ShichosonCode.csv";
    TFilePlace at(file);
    const QStringList lines = ReadLinesOrFail(region, file);
    at.NeedLines(lines.size(), region.Municipalities + 1);
    TNameIndex names(region);
    for (int line = 1; line <= region.Municipalities; ++line) {
        at.AtIndex(line);
        const QStringList f = SplitCsv(lines[line]);
        at.NeedFields(f.size(), 4);
        const int a = at.Integer(f[0]);
        const int b = at.Integer(f[2]);
        // A pair outside the tables or a name that is no municipality would
        // leave the region inconsistent: treat it as a broken file.
        at.NeedSubprefecturePair(a, b, region.Subprefectures);
        const int m = names.Find(f[3]);
        if (m == 0) at.Fail(UnknownName(f[3]));
        region.ShichosonName[a][b] = f[3];
        if (region.SubprefectureNames[a].isEmpty()) region.SubprefectureNames[a] = f[1].trimmed();
        region.ShichosonData[m].ShinkokyokuNo = a;
    }
}

void LoadNoki(TRegion& region)
{
    const char* file = "Noki";
    const auto bytes = ReadDataFile(region.File("Noki.txt"));
    if (!bytes) TFilePlace(file).Fail(bytes.Error());
    TNumberStream in(bytes.Value());
    auto fail = [&](const QString& reason) {
        TFilePlace at(file);
        at.Line = in.Line();
        at.Fail(reason);
    };
    auto next = [&]() {
        auto v = in.NextInteger();
        // fail throws, so the dereference below is reached only with a value. The reason tells a
        // file that ended too early from one holding something other than an integer.
        if (!v) fail(in.AtEnd() ? QStringLiteral("数値が足りません") : QStringLiteral("整数ではない値があります"));
        return *v;
    };
    in.SkipLine();
    for (int s = 1; s <= region.Subprefectures; ++s) {
        const int got = next();
        // The rows must come in the order 1, 2, 3 and so on. A missing or extra row is noticed
        // here before its months are stored under the wrong subprefecture.
        if (got != s) fail(QStringLiteral("振興局番号 %1 のところに %2 があります").arg(s).arg(got));
        for (int month = 1; month <= 12; ++month) region.ZendoNoki.Genboku[s][month] = next();
        // Drops whatever follows the twelve months on the line, so that the next read starts at
        // the next row.
        in.SkipLine();
    }
    // The values carry no key in the file, so the order of this list decides which number lands in
    // which field. Each is the first number on its own line.
    for (int* field : {&region.ZendoNoki.Kozozai, &region.ZendoNoki.CoreS, &region.ZendoNoki.CoreH,
                       &region.ZendoNoki.Lamina, &region.ZendoNoki.GLam, &region.ZendoNoki.Precut}) {
        *field = next();
        in.SkipLine();
    }
    // Uses the subprefecture set by LoadShichosonCode. A municipality that still has 0 there is
    // passed over and keeps the lead times it had.
    for (int m = 1; m <= region.Municipalities; ++m) {
        const int s = region.ShichosonData[m].ShinkokyokuNo;
        if (s >= 1 && s <= region.Subprefectures) region.ShichosonData[m].GenbokuNoki = region.ZendoNoki.Genboku[s];
    }
}

void LoadShichosonData(TRegion& region, TStatusPanels& status)
{
    const char* file = "ShichosonData.csv";
    std::error_code ec;
    // A missing stand table is no error: it switches the region to restricted mode and leaves the
    // sub-compartment counts as they are.
    region.RestrictedMode = !std::filesystem::exists(region.File(file), ec);
    if (region.RestrictedMode) return;
    // Lines are appended through HanNum below, so without this reset a second load would add to
    // the first.
    for (int m = 1; m <= region.Municipalities; ++m) region.ShichosonData[m].HanNum = 0;

    TFilePlace at(file);
    // The largest table (about 100 000 lines): read as views of one decoded text.
    const TResult<TTextLines> text = ReadTextLineViews(region.File(file));
    if (!text) at.Fail(text.Error());
    // A reference into text, which must therefore live as long as lines and the views are in use.
    const std::vector<QStringView>& lines = text.Value().Lines;
    TNameIndex names(region);
    int loaded = 0;
    TCsvFields f;
    // The side table, when there is one, is read line for line beside this one.
    TFilePlace standsAt(StandsFile);
    const QStringList stands = std::filesystem::exists(region.File(StandsFile), ec) ? ReadLinesOrFail(region, StandsFile) : QStringList();
    for (std::size_t line = 1; line < lines.size(); ++line) {
        at.AtIndex(static_cast<qsizetype>(line));
        f.Split(lines[line]);
        if (f.size() < 7) { // an empty or short line ends the table
            WarnUnreadLines(region, file, lines, static_cast<qsizetype>(line));
            break;
        }
        const int a = at.Integer(f[0]);
        const int b = at.Integer(f[1]);
        at.NeedSubprefecturePair(a, b, region.Subprefectures);
        const QString& name = region.ShichosonName[a][b];
        // A pair that LoadShichosonCode never filled has an empty name and is refused. It is not
        // looked up, since a municipality with an empty name could match it.
        const int m = name.isEmpty() ? 0 : names.Find(name);
        if (m == 0) at.Fail(QStringLiteral("振興局 %1・番号 %2 の市町村がありません").arg(a).arg(b));
        const double menseki = at.Real(f[4]);
        const int jushu = at.Integer(f[5]);
        int rinrei = at.Integer(f[6]);
        TShichoson& s = region.ShichosonData[m];
        // Tested before the count goes up: entry 1000 still fits, the next one fails before
        // anything is written past the table.
        if (s.HanNum >= MaxHan) at.TooMany("一市町村の小班数", MaxHan);
        s.ShinkokyokuNo = a;
        // The subprefecture on the stand line replaces the one set earlier, so the lead times are
        // copied again to keep the two in step.
        s.GenbokuNoki = region.ZendoNoki.Genboku[a];
        const int k = ++s.HanNum;
        // Ages outside the range are moved to its nearer end, without a warning: 95 becomes 80 and
        // 5 becomes 10.
        if (rinrei > 80) rinrei = 80;
        if (rinrei < 10) rinrei = 10;
        // Site index and density stay 0 here, meaning the defaults; ReadStand then fills them in
        // place when there is a side table.
        s.HanData[k] = THan{menseki, jushu, rinrei};
        if (!stands.isEmpty()) ReadStand(standsAt, stands, f, static_cast<qsizetype>(line), s.HanData[k]);
        ++loaded;
    }
    // Both files have a header, so 3 loaded stands match 4 lines. With a fifth line, index 4 is
    // the first without a partner: text there is an error, a blank line is accepted.
    if (!stands.isEmpty() && static_cast<qsizetype>(loaded) + 1 < stands.size()) {
        standsAt.AtIndex(loaded + 1);
        if (!stands[loaded + 1].trimmed().isEmpty()) standsAt.Fail(QStringLiteral("ShichosonData.csv より行が多くあります"));
    }
    status.Set(2, QStringLiteral(" 全小班数: ") + QString::number(loaded));
}

void LoadKukanKyori(TRegion& region)
{
    const char* file = "KukanKyori.csv";
    TFilePlace at(file);
    for (auto& row : region.Kukankyori) row.Fill(0.0);
    const QStringList lines = ReadLinesOrFail(region, file);
    // Two lines come before the distances, so municipality i stands at index i + 1.
    at.NeedLines(lines.size(), region.Municipalities + 2);
    TCsvFields f;
    for (int i = 1; i <= region.Municipalities; ++i) {
        at.AtIndex(i + 1);
        f.Split(lines[i + 1]);
        // The table is a lower triangle: two leading columns, then the distances to 1..i.
        // Municipality 3 needs 5 fields and reads f[2] to f[4].
        at.NeedFields(f.size(), i + 2);
        for (int j = 1; j <= i; ++j) {
            const QStringView field = f[j + 1];
            double value;
            // A dash means no road, which makes the pair unreachable; on the diagonal it is 0, the
            // distance of a municipality to itself.
            if (field == u"-") value = (j == i) ? 0.0 : NoRoadDistance;
            else value = at.Real(field);
            if (value < 0) at.Fail(QStringLiteral("距離が負です: \"%1\"").arg(field)); // a road distance is never negative
            // Stored both ways, so Distance gives the same answer whichever municipality comes
            // first.
            region.Kukankyori[i][j] = value;
            region.Kukankyori[j][i] = value;
        }
    }
}

void LoadCatalog(TRegion& region, TStatusPanels& status)
{
    const char* file = "Catalog.csv";
    TFilePlace at(file);
    // All slots are cleared because the number of entries is not kept; old ones past the new end
    // would otherwise still match in LoadKojo.
    for (auto& entry : region.Catalog) entry = TCatalogEntry{};
    const QStringList lines = ReadLinesOrFail(region, file);
    int k = 1;
    // k is both line index and catalogue slot: the header takes index 0, so the first data line
    // fills slot 1.
    for (; k < lines.size(); ++k) {
        at.AtIndex(k);
        const QStringList f = SplitCsv(lines[k]);
        if (f.size() < 15) {
            WarnUnreadLines(region, file, lines, k);
            break;
        }
        if (k > MaxCatalogs) at.TooMany("カタログ数", MaxCatalogs);
        const int no = at.Integer(f[14]);
        region.Catalog[k].Name = f[10];
        region.Catalog[k].No = no;
    }
    // k stands one past the last entry read: if line index 4 is short, 3 entries were loaded. An
    // empty file gives 0.
    status.Set(2, QStringLiteral(" 全カタログ数: ") + QString::number(k - 1));
}

void LoadKojo(TRegion& region)
{
    const char* file = "Kojo.csv";
    TFilePlace at(file);
    // Entries past Num are never written, so clearing up to Num empties the table.
    for (auto& list : region.Kojo) {
        for (int i = 1; i <= list.Num; ++i) list.Spec[i] = TSpec{};
        list.Num = 0;
    }
    const QStringList lines = ReadLinesOrFail(region, file);
    TNameIndex names(region);
    for (qsizetype line = 1; line < lines.size(); ++line) {
        at.AtIndex(line);
        const QStringList f = SplitCsv(lines[line]);
        // Column 28 is the last one read below, hence at least 29 fields.
        if (f.size() < 29) {
            WarnUnreadLines(region, file, lines, line);
            break;
        }
        const int kind = at.Integer(f[0]);
        if (kind < 0 || kind >= KindCount) at.Fail(QStringLiteral("種別 %1 が 0..4 ではありません").arg(kind));
        const int shinkokyoku = at.Integer(f[2]);
        TKojoList& list = region.Kojo[static_cast<std::size_t>(kind)];
        if (list.Num >= MaxBusinesses) at.TooMany("一種別の事業体数", MaxBusinesses);
        TSpec& spec = list.Spec[++list.Num];
        spec.Name = f[3];
        spec.Line = static_cast<int>(line);
        const int m = names.Find(f[4]);
        // An unknown municipality costs a warning, not the load: the business stays in the list
        // with number 0.
        if (m == 0) region.LoadWarnings << QStringLiteral("AreaNo Over ") + f[4];
        spec.ShichosonNo = m; // 0: no municipality; distances treat it as unreachable
        spec.ShinkokyokuNo = shinkokyoku;
        spec.Shozaichi = f[5];
        spec.Denwa = f[6];
        spec.Seihin = f[7];
        // The five product kinds are in columns 24 to 28.
        for (int s = 1; s <= 5; ++s) spec.SeihinShubetsu[s] = f[23 + s];
        spec.Catalog = false;
        // Needs the catalogue loaded first. Cleared slots hold a null name, which QString compares
        // equal to an empty one, so without the isNull test a business with an empty name would
        // count as having a catalogue entry.
        for (const auto& entry : region.Catalog)
            if (entry.Name == spec.Name && !entry.Name.isNull()) { spec.Catalog = true; break; }
    }
}

// The order matters: each step reads what earlier ones stored. With the catalogue after the
// businesses, for instance, their Catalog flags would be set from an old or empty table.
void LoadRegionFiles(TRegion& region, TStatusPanels& status)
{
    LoadRegionDeclaration(region);
    LoadShichosonName(region);
    LoadShichosonCode(region);
    LoadNoki(region);
    LoadShichosonData(region, status);
    LoadKukanKyori(region);
    LoadCatalog(region, status);
    LoadKojo(region);
}

} // namespace tembrook
