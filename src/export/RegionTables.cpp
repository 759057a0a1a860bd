/*
 * Fills TTable objects for the lists in the windows and for the text output of the batch commands.
 * A builder starts with Titled, describes its columns through Text and Number, then adds rows
 * whose cells must stand in the same order as the columns. Business tables share BusinessColumns
 * and BusinessRow and put their own columns around them. Where a list is shown in a window, the
 * row also carries the line that shows it, so the line arithmetic here has to follow the layout of
 * that list. The region is only read.
 */
#include "export/RegionTables.h"

#include "business/KojoSelect.h"
#include "business/Seihin.h"
#include "chart/Kotei.h"
#include "members/BuzaiGrid.h"
#include "members/Shigen.h"

namespace tembrook {

namespace {
constexpr int KojoMemLastLine = KojoMemLineCount - 1;
constexpr int SeihinMemLastLine = SeihinMemLineCount - 1;
constexpr int NearbyCount = 3; // entries per block of the nearby list

// Gives an empty name for a number that is no municipality; the check must come before the index
// into ShichosonData. Titled relies on the empty result to leave the name out of the title.
QString MunicipalityName(const TRegion& region, int no)
{
    return IsMunicipality(no) ? region.ShichosonData[static_cast<std::size_t>(no)].Name : QString();
}

// A table of municipality no titled "<caption> <name>".
TTable Titled(const TRegion& region, int no, const QString& caption)
{
    // A number that is no municipality is stored as 0 and the title is then the caption alone.
    // SheetName stays the bare caption in either case, even when a builder later extends the title
    // with a kind or species.
    TTable table;
    table.ShichosonNo = IsMunicipality(no) ? no : 0;
    table.ShichosonName = MunicipalityName(region, no);
    table.SheetName = caption;
    table.Title = table.ShichosonName.isEmpty() ? caption : caption + u' ' + table.ShichosonName;
    return table;
}

// A text column has no unit and passes -1 where Number passes its count of decimals. Keys go
// through fromLatin1, so they must stay within Latin-1, unlike the Japanese names.
TTableColumn Text(const char* key, const QString& name, int width)
{
    return {QString::fromLatin1(key), name, QString(), -1, width};
}

TTableColumn Number(const char* key, const QString& name, const QString& unit, int decimals, int width)
{
    return {QString::fromLatin1(key), name, unit, decimals, width};
}

const QString Pieces = QStringLiteral("本");
const QString Millimetres = QStringLiteral("mm");

// The order here is a contract with BusinessRow, which supplies one cell for each of these seven
// columns. BusinessTableRows also counts on the distance being at index 2.
std::vector<TTableColumn> BusinessColumns()
{
    return {Number("rank", QStringLiteral("順位"), QString(), 0, 6),
            Text("name", QStringLiteral("事業体名"), 30),
            Number("distance", QStringLiteral("距離"), QStringLiteral("km"), 1, 10),
            Text("municipality", QStringLiteral("所在市町村"), 14),
            Text("address", QStringLiteral("所在地"), 36),
            Text("telephone", QStringLiteral("電話"), 16),
            Text("catalogue", QStringLiteral("カタログ"), 9)};
}

// No road: the words in text and CSV, null in JSON.
TTableCell DistanceCell(const TBusinessRow& row)
{
    return row.Kyori ? TTableCell::Of(*row.Kyori) : TTableCell::NullAs(NoRoadText());
}

// The rank is the caller's choice: it restarts for each kind in the nearby list but runs through
// the whole business table. The municipality is the one where the business is located, not the one
// selected in the window.
TTableRow BusinessRow(const TRegion& region, int rank, const TBusinessRow& row)
{
    const TSpec& spec = SpecOf(region, row);
    return {TTableCell::Of(rank),
            TTableCell::Of(spec.Name),
            DistanceCell(row),
            TTableCell::Of(MunicipalityName(region, spec.ShichosonNo)),
            TTableCell::Of(spec.Shozaichi),
            TTableCell::Of(spec.Denwa),
            TTableCell::Of(row.Catalog ? QStringLiteral("有") : QString())};
}

// Returns 0 for a number that is no municipality, which lets HarvestLogTable write its full set of
// lines regardless. Species and class are not checked, so callers must keep them within
// SpeciesCount and ClassCount.
int Logs(const TRegion& region, int no, int species, int d)
{
    if (!IsMunicipality(no)) return 0;
    return region.ShichosonData[static_cast<std::size_t>(no)]
        .KeibetsuNum[static_cast<std::size_t>(species)][static_cast<std::size_t>(d)];
}
} // namespace

TTable NearbyListTable(const TRegion& region, const TBusinessRows& rows, const TKindChecks& kinds)
{
    TTable table = Titled(region, rows.ShichosonNo(), QStringLiteral("近隣事業体の一覧"));
    table.Columns = BusinessColumns();
    // The kind goes in front of the shared columns, so each row needs its kind cell inserted at
    // the front as well, or all values would sit one column off.
    table.Columns.insert(table.Columns.begin(), Text("kind", QStringLiteral("種別"), 12));
    // Without measured distances there is no nearest business, so the table keeps its columns but
    // has no rows.
    if (!rows.Measured()) return table;
    int line = 0;
    for (int k = 0; k < KindCount; ++k) {
        // A kind that is not ticked takes up no lines: skipping it here also skips the advance of
        // five below.
        if (!kinds[static_cast<std::size_t>(k)]) continue;
        int rank = 1;
        for (const TBusinessRow& business : rows.Nearest(k, NearbyCount)) {
            TTableRow row = BusinessRow(region, rank, business);
            row.insert(row.begin(), TTableCell::Of(KindName(k)));
            table.AddRow(std::move(row), line + rank);
            ++rank;
        }
        // The advance is fixed, so a kind with fewer than three entries still fills a whole block
        // and the later source lines stay right.
        line += 5; // header, three entries, separator
    }
    return table;
}

TTable BusinessTableRows(const TRegion& region, const TBusinessRows& rows, const std::vector<TBusinessRow>& shown,
                         const TBusinessWoodsheds* woodsheds)
{
    TTable table = Titled(region, rows.ShichosonNo(), QStringLiteral("事業体の表"));
    table.Columns = BusinessColumns();
    table.Columns.insert(table.Columns.begin(), Text("kind", QStringLiteral("種別"), 12));
    // These three columns exist only when woodshed figures are given, and the row loop tests the
    // same pointer so that cells and columns agree. The radius becomes part of the heading: Km 50
    // gives "50km圏の供給量".
    if (woodsheds) {
        table.Columns.push_back(Number("supply", QStringLiteral("%1km圏の供給量").arg(woodsheds->Km), Pieces, 0, 14));
        table.Columns.push_back(Number("plants", QStringLiteral("圏内同種工場数"), QString(), 0, 14));
        table.Columns.push_back(Number("per_plant", QStringLiteral("1工場あたり"), Pieces, 0, 13));
    }
    table.Columns.push_back(Text("products", QStringLiteral("製品"), 40));
    int line = 0;
    for (const TBusinessRow& business : shown) {
        TTableRow row = BusinessRow(region, line + 1, business);
        // Nothing selected: no distance was measured, so none is written.
        if (!rows.Measured()) row[2] = TTableCell::NullAs(QString());
        // Must follow the change to row[2] above, because this insertion moves the distance to
        // index 3.
        row.insert(row.begin(), TTableCell::Of(KindName(business.Kind)));
        if (woodsheds) {
            // The lookup can give null, and a woodshed found may still have no reach; both cases
            // end in the branch with empty cells.
            const TBusinessWoodshed* shed = woodsheds->Find(business.Kind, business.Index);
            if (shed && shed->HasReach) {
                row.push_back(TTableCell::Of(double(shed->Total)));
                row.push_back(TTableCell::Of(double(shed->Sharing)));
                row.push_back(TTableCell::Of(shed->PerPlant));
            } else {
                // Three default cells stand in for the three figures, so the products added next
                // still fall under their own heading.
                row.resize(row.size() + 3); // no municipality, no reach: empty, not zero
            }
        }
        row.push_back(TTableCell::Of(SpecOf(region, business).Seihin));
        table.AddRow(std::move(row), line++);
    }
    return table;
}

// Reads the kinds back from the header entries in the list itself. A kind counts as listed as soon
// as its header is there, whether or not businesses follow it.
TKindChecks ListedKinds(const TBusinessLists& lists)
{
    TKindChecks listed{};
    for (int line = 0; line < lists.Info2Mem.Count(); ++line) {
        const TListEntry entry = lists.Info2Mem.Entry(line);
        if (entry.IsHeader()) listed[static_cast<std::size_t>(entry.Kind)] = true;
    }
    return listed;
}

// The window's list begins with the header of its kind, so entry 0 tells which kind it is.
// KindWindowTable accepts the -1 given otherwise and returns a table without rows.
int ListedKind(const TBusinessLists& lists)
{
    const TListEntry header = lists.KojoMem.Entry(0);
    return header.IsHeader() ? header.Kind : -1;
}

TTable KindWindowTable(const TRegion& region, const TBusinessRows& rows, int kind, int limitKm)
{
    TTable table = Titled(region, rows.ShichosonNo(), QStringLiteral("近隣事業体の一覧"));
    // The kind is checked before its name is looked up, since ListedKind can hand over -1.
    if (kind >= 0 && kind < KindCount) table.Title += u' ' + KindName(kind);
    table.Columns = BusinessColumns();
    if (kind < 0 || kind >= KindCount || !rows.Measured()) return table;
    int f = 1;
    for (const TBusinessRow& row : KojoIchiranRows(rows, kind, limitKm)) {
        table.AddRow(BusinessRow(region, f, row), f <= KojoMemLastLine ? f : -1);
        ++f;
    }
    return table;
}

TTable SeihinListTable(const TRegion& region, const TBusinessRows& rows, int shubetsu)
{
    TTable table = Titled(region, 0, QStringLiteral("製品カタログ一覧"));
    table.Columns = {Text("name", QStringLiteral("事業体名"), 30), Text("kind", QStringLiteral("種別"), 12),
                     Text("municipality", QStringLiteral("所在市町村"), 14), Text("address", QStringLiteral("所在地"), 36),
                     Text("telephone", QStringLiteral("電話"), 16)};
    // An unknown product kind leaves the plain caption and no rows; the check has to precede the
    // index into ShubetsuName.
    if (shubetsu < 0 || shubetsu >= ShubetsuCount) return table;
    table.Title += u' ' + ShubetsuName[static_cast<std::size_t>(shubetsu)];
    int n = 1;
    for (const TBusinessRow& row : SeihinRows(region, rows, shubetsu)) {
        const TSpec& spec = SpecOf(region, row);
        // Past the window's last line the row is still exported, with -1 as its source line, as in
        // KindWindowTable.
        table.AddRow({TTableCell::Of(spec.Name), TTableCell::Of(KindName(row.Kind)),
                      TTableCell::Of(MunicipalityName(region, spec.ShichosonNo)), TTableCell::Of(spec.Shozaichi),
                      TTableCell::Of(spec.Denwa)},
                     n <= SeihinMemLastLine ? n : -1);
        ++n;
    }
    return table;
}

TTable MemberGridTable(const TRegion& region, const TBuzaiData& data, int species, bool everyRequired)
{
    TTable table = Titled(region, data.No, QStringLiteral("必要部材の設定"));
    table.Title += u' ' + SpeciesName(species);
    table.Columns = {Text("member", QStringLiteral("部材"), 12), Number("width", QStringLiteral("幅"), Millimetres, 0, 9),
                     Number("depth", QStringLiteral("せい"), Millimetres, 0, 9),
                     Number("required", QStringLiteral("必要量"), Pieces, 0, 11),
                     Number("capacity", QStringLiteral("最大量"), Pieces, 0, 11)};
    if (species < 0 || species >= SpeciesCount) return table;
    // A return inside this callback skips one size only; the walk goes on with the next.
    ForEachMemberSize([&](int j, int k, int l) {
        const int row = MemberRow(j, k, l);
        // Read before the test below because it can decide it. A size with no row height and 5
        // pieces required is listed only with everyRequired; with 0 required it is left out either
        // way.
        const int required = MemberAt(data.Members[static_cast<std::size_t>(species)], j, k, l);
        // A size the grid does not offer this species, unless a requirement file asks for it anyway.
        if (MemberRowHeight(row, species) <= 0 && !(everyRequired && required > 0)) return;
        const int capacity = MemberAt(data.capMembers[static_cast<std::size_t>(species)], j, k, l);
        TTableCell requiredCell = TTableCell::Of(required);
        // Meeting the capacity exactly is fine: 10 required of 10 raises no alert, 11 of 10 does.
        requiredCell.Alert = required > capacity;
        table.AddRow({TTableCell::Of(MemberKindName(j)),
                      TTableCell::Of(MemberWidths[static_cast<std::size_t>(k)]),
                      TTableCell::Of(MemberDepths[static_cast<std::size_t>(k)][static_cast<std::size_t>(l)]),
                      requiredCell, TTableCell::Of(capacity)},
                     row);
    });
    return table;
}

TTable ShigenGridTable(const TRegion& region, int no, const TMembers& members, const TKidori& kidori, int species)
{
    // A number that is no municipality gets a value-initialised resource instead of an index into
    // the data, and the overload below then builds the grid as usual.
    const TKeibetsuNum resource = IsMunicipality(no) ? region.ShichosonData[static_cast<std::size_t>(no)].KeibetsuNum
                                                     : TKeibetsuNum{};
    return ShigenGridTable(region, no, resource, members, kidori, species);
}

TTable ShigenGridTable(const TRegion& region, int no, const TKeibetsuNum& keibetsu, const TMembers& members,
                       const TKidori& kidori, int species)
{
    TTable table = Titled(region, no, QStringLiteral("資源の状況"));
    table.Title += u' ' + SpeciesName(species);
    table.Columns = {Number("diameter", QStringLiteral("径級"), Millimetres, 0, 9),
                     Number("resource", QStringLiteral("資源量"), Pieces, 0, 11),
                     Number("use", QStringLiteral("使用量"), Pieces, 0, 11),
                     Number("ratio", QStringLiteral("使用割合"), QStringLiteral("%"), 5, 13)};
    if (species < 0 || species >= SpeciesCount) return table;
    // The use of all classes is worked out once per species; the loop only picks out the entry for
    // its class.
    const TLogUse use = LogUse(members, kidori, species);
    for (int d = KidoriFirstClass; d <= KidoriLastClass; ++d) {
        const int resource = keibetsu[static_cast<std::size_t>(species)][static_cast<std::size_t>(d)];
        // The ratio has three cases. A resource of 200 with a use of 50 gives 25, and the cast to
        // double keeps the division from dropping to 0. No resource with some use gives the word,
        // trimmed of its padding. No resource and no use gives 0.
        const bool shortage = IsShortage(resource, use[d]);
        // The grid's " NG" (use without resource) stays a word; every other ratio is a number.
        TTableCell ratio = resource > 0 ? TTableCell::Of(static_cast<double>(use[d]) / resource * 100)
                           : use[d] > 0 ? TTableCell::Of(UseRatioText(resource, use[d]).trimmed())
                                        : TTableCell::Of(0.0);
        // The one shortage result marks both the ratio and the use, so the two cells cannot
        // disagree.
        ratio.Alert = shortage;
        TTableCell useCell = TTableCell::Of(use[d]);
        useCell.Alert = shortage;
        // Classes are 20 mm steps and grid rows start at 1: class 6 is 120 mm on row 1, class 21
        // is 420 mm on row 16.
        table.AddRow({TTableCell::Of(d * 20), TTableCell::Of(resource), useCell, ratio}, d - 5);
    }
    return table;
}

TTable HarvestTable(const TRegion& region, int no)
{
    TTable table = Titled(region, no, QStringLiteral("収穫予測"));
    // Species 0, 1 and 2 have fixed columns with fixed keys, and the rows below name the same
    // three, so a change to the species has to be made in both places.
    table.Columns = {Number("diameter", QStringLiteral("径級"), Millimetres, 0, 9),
                     Number("larch", SpeciesName(0), Pieces, 0, 12), Number("todo_fir", SpeciesName(1), Pieces, 0, 12),
                     Number("sugi", SpeciesName(2), Pieces, 0, 12)};
    // No rows at all for a number that is no municipality, whereas HarvestLogTable writes zeros in
    // that case.
    if (!IsMunicipality(no)) return table;
    for (int d = 0; d < ClassCount; ++d)
        table.AddRow({TTableCell::Of(d * 20), TTableCell::Of(Logs(region, no, 0, d)), TTableCell::Of(Logs(region, no, 1, d)),
                      TTableCell::Of(Logs(region, no, 2, d))});
    return table;
}

TTable CheckTable(const TRegion& region)
{
    TTable table = Titled(region, 0, QStringLiteral("データの確認"));
    table.Columns = {Text("item", QStringLiteral("項目"), 18), Number("kind", QStringLiteral("種別"), QString(), 0, 6),
                     Number("count", QStringLiteral("件数"), QString(), 0, 10)};
    // The kind is optional: std::nullopt leaves that cell without a number, which tells a total
    // apart from kind 0.
    const auto add = [&table](const char* item, std::optional<double> kind, double count) {
        table.AddRow({TTableCell::Of(QString::fromLatin1(item)), TTableCell{QString(), kind, false}, TTableCell::Of(count)});
    };
    int subCompartments = 0;
    // ShichosonData is indexed by municipality number, so the sum runs from 1 up to and including
    // Municipalities.
    for (int m = 1; m <= region.Municipalities; ++m) subCompartments += region.ShichosonData[static_cast<std::size_t>(m)].HanNum;
    int catalogues = 0;
    // An entry counts when it has a name or a number other than 0; only entries blank in both are
    // passed over.
    for (const TCatalogEntry& entry : region.Catalog)
        if (!entry.Name.isEmpty() || entry.No != 0) ++catalogues;
    add("municipalities", std::nullopt, region.Municipalities);
    add("sub-compartments", std::nullopt, subCompartments);
    for (int k = 0; k < KindCount; ++k) add("businesses", k, region.Kojo[static_cast<std::size_t>(k)].Num);
    add("catalogues", std::nullopt, catalogues);
    add("restricted", std::nullopt, region.RestrictedMode ? 1 : 0);
    return table;
}

TTable HarvestLogTable(const TRegion& region, int no)
{
    TTable table = Titled(region, no, QStringLiteral("収穫予測"));
    table.Columns = {Number("species", QStringLiteral("樹種"), QString(), 0, 6),
                     Number("diameter", QStringLiteral("径級"), Millimetres, 0, 9),
                     Number("logs", QStringLiteral("本数"), Pieces, 0, 12)};
    // Species is the outer loop, so all 29 classes of one species come before the next: 3 times 29
    // makes the 87 lines.
    for (int s = 0; s < SpeciesCount; ++s)
        for (int d = 0; d < ClassCount; ++d)
            table.AddRow({TTableCell::Of(s), TTableCell::Of(d * 20), TTableCell::Of(Logs(region, no, s, d))});
    return table;
}

TTable CapMembersTable(const TRegion& region, int no, const TMembers& capMembers)
{
    TTable table = Titled(region, no, QStringLiteral("最大部材量"));
    table.Columns = {Number("species", QStringLiteral("樹種"), QString(), 0, 6),
                     Number("member", QStringLiteral("部材"), QString(), 0, 6),
                     Number("width", QStringLiteral("幅番号"), QString(), 0, 7),
                     Number("depth", QStringLiteral("せい番号"), QString(), 0, 8),
                     Number("capacity", QStringLiteral("最大量"), Pieces, 0, 11)};
    // Sizes are written as plain indices and none are filtered out, unlike in MemberGridTable, so
    // the number of lines does not depend on what the grid offers a species.
    for (int s = 0; s < SpeciesCount; ++s)
        ForEachMemberSize([&](int j, int k, int l) {
            table.AddRow({TTableCell::Of(s), TTableCell::Of(j), TTableCell::Of(k), TTableCell::Of(l),
                          TTableCell::Of(MemberAt(capMembers[static_cast<std::size_t>(s)], j, k, l))});
        });
    return table;
}

TTable KoteiBarTable(const TRegion& region, int no, const std::vector<TKoteiBarSpec>& bars)
{
    TTable table = Titled(region, no, QStringLiteral("工程表"));
    table.Columns = {Text("row", QStringLiteral("工程"), 14), Text("from", QStringLiteral("開始日"), 12),
                     Text("to", QStringLiteral("終了日"), 12), Number("days", QStringLiteral("日数"), QStringLiteral("日"), 0, 8),
                     Number("arrow", QStringLiteral("矢印"), QString(), 0, 6)};
    // Rows keep the order of the bars passed in. The bars are written whatever the municipality
    // number is, as it only affects the title and the number stored in the table.
    for (const TKoteiBarSpec& bar : bars)
        table.AddRow({TTableCell::Of(QString::fromLatin1(KoteiRowKey(bar.Row))), TTableCell::Of(DateText(bar.From)),
                      TTableCell::Of(DateText(bar.To())), TTableCell::Of(bar.Days),
                      TTableCell::Of(bar.DrawsArrow() ? 1 : 0)});
    return table;
}

} // namespace tembrook
