/*
 * Turns computed reaches, contributions and woodsheds into TTable values for showing and
 * exporting. Each builder sets the title, then the columns, then adds rows by position, so the
 * cells of a row must be pushed in the order in which the columns were declared. The species
 * columns come from one shared helper, and the matching cells are filled by walking the species in
 * index order. Apart from the comparison's own-municipality figures, the amounts are taken from
 * the supply and woodshed code. No state is kept between calls; the region is only read.
 */
#include "supply/SupplyTables.h"

#include "export/RegionTables.h"

#include <QJsonArray>

namespace tembrook {

namespace {
const QString Pieces = QStringLiteral("本");

// Text columns carry no unit and -1 decimals, which sets them apart from the numeric columns,
// whose decimals are 0 or 1 here.
TTableColumn Text(const char* key, const QString& name, int width)
{
    return {QString::fromLatin1(key), name, QString(), -1, width};
}

TTableColumn Number(const char* key, const QString& name, const QString& unit, int decimals, int width)
{
    return {QString::fromLatin1(key), name, unit, decimals, width};
}

// The check comes before the index, so a number that is no municipality gives a null string
// instead of a read from ShichosonData. Callers use the empty name as the sign for "none".
QString NameOf(const TRegion& region, int no)
{
    return IsMunicipality(no) ? region.ShichosonData[static_cast<std::size_t>(no)].Name : QString();
}

// A number that is no municipality is stored as 0. With caption 供給量 and a reach of 100 km around
// 北見沢町, the title becomes "供給量 北見沢町 100km圏", while the sheet name stays the bare caption.
TTable Titled(const TRegion& region, const QString& caption, int no, int km)
{
    TTable table;
    table.ShichosonNo = IsMunicipality(no) ? no : 0;
    table.ShichosonName = NameOf(region, no);
    table.SheetName = caption;
    table.Title = caption + ReachCaption(region, no, km);
    return table;
}

// Cells hold doubles, which represent whole log counts exactly up to 2^53.
TTableCell Logs(std::int64_t logs) { return TTableCell::Of(static_cast<double>(logs)); }

// Indexed by species number, so the order must match that of SpeciesName and of the Logs arrays.
// If SpeciesCount grew without a new key here, the added entry would be a null pointer.
const std::array<const char*, SpeciesCount> SpeciesKeys{"larch", "todo_fir", "sugi"};

// Appends at the current end of Columns, so it must be called at the point where the row's species
// cells will stand.
void AddSpeciesColumns(TTable& table)
{
    for (int s = 0; s < SpeciesCount; ++s)
        table.Columns.push_back(Number(SpeciesKeys[static_cast<std::size_t>(s)], SpeciesName(s), Pieces, 0, 12));
}
} // namespace

QString ReachCaption(const TRegion& region, int no, int km)
{
    const QString name = NameOf(region, no);
    // The leading space belongs to the result, since Titled appends it straight to its caption.
    // Without a name only " 100km圏" remains.
    return (name.isEmpty() ? QString() : u' ' + name) + QStringLiteral(" %1km圏").arg(km);
}

TTable SupplyLogTable(const TRegion& region, const TReachSupply& supply, int species)
{
    TTable table = Titled(region, QStringLiteral("供給量"), supply.No, supply.Km);
    table.Columns = {Number("species", QStringLiteral("樹種"), QString(), 0, 6),
                     Number("diameter", QStringLiteral("径級"), QStringLiteral("mm"), 0, 9),
                     Number("logs", QStringLiteral("本数"), Pieces, 0, 14)};
    for (int s = 0; s < SpeciesCount; ++s) {
        // A species outside the valid range, such as the default -1, filters nothing. With species
        // 1, the rows of 0 and 2 are skipped.
        if (species >= 0 && species < SpeciesCount && s != species) continue;
        // The diameter cell is the class index times 20 mm, so class 3 is written as 60.
        for (int d = 0; d < ClassCount; ++d)
            table.AddRow({TTableCell::Of(s), TTableCell::Of(d * 20),
                          Logs(supply.Logs[static_cast<std::size_t>(s)][static_cast<std::size_t>(d)])});
    }
    // The members are not rows of this table; they travel in Extra beside the radius.
    QJsonArray members;
    for (const TReachMember& m : supply.Members)
        members.append(QJsonObject{{"number", m.No}, {"name", NameOf(region, m.No)}, {"distance", m.Distance}});
    table.Extra.insert("km", supply.Km);
    table.Extra.insert("municipalities", members);
    return table;
}

TTable SupplyClassTable(const TRegion& region, const TReachSupply& supply)
{
    TTable table = Titled(region, QStringLiteral("供給量"), supply.No, supply.Km);
    table.Columns = {Number("diameter", QStringLiteral("径級"), QStringLiteral("mm"), 0, 9)};
    AddSpeciesColumns(table);
    for (int d = 0; d < ClassCount; ++d) {
        // The same figures as in SupplyLogTable, turned so that the species lie side by side: the
        // outer loop must be the class, because one row collects all species of one diameter.
        TTableRow row{TTableCell::Of(d * 20)};
        for (int s = 0; s < SpeciesCount; ++s)
            row.push_back(Logs(supply.Logs[static_cast<std::size_t>(s)][static_cast<std::size_t>(d)]));
        table.AddRow(std::move(row), d);
    }
    return table;
}

TTable ContributionTable(const TRegion& region, const TReachSupply& supply)
{
    TTable table = Titled(region, QStringLiteral("供給元"), supply.No, supply.Km);
    table.Columns = {Number("number", QStringLiteral("番号"), QString(), 0, 6), Text("name", QStringLiteral("市町村"), 14),
                     Number("distance", QStringLiteral("距離"), QStringLiteral("km"), 1, 9)};
    AddSpeciesColumns(table);
    table.Columns.push_back(Number("total", QStringLiteral("合計"), Pieces, 0, 13));
    table.Columns.push_back(Number("share", QStringLiteral("割合"), QStringLiteral("%"), 1, 8));
    int line = 0;
    // The rows keep the order in which Contributions returns them; line counts that order from 0
    // and is unrelated to the municipality number.
    for (const TContribution& c : Contributions(region, supply)) {
        TTableRow row{TTableCell::Of(c.No), TTableCell::Of(NameOf(region, c.No)), TTableCell::Of(c.Distance)};
        for (std::int64_t logs : c.Logs) row.push_back(Logs(logs));
        row.push_back(Logs(c.Total));
        row.push_back(TTableCell::Of(c.Share));
        table.AddRow(std::move(row), line++);
    }
    return table;
}

// An invalid kind gives a table with title and columns but no rows, because Woodsheds then returns
// nothing. The index into Kojo inside the loop is therefore reached only with a valid kind.
TTable WoodshedTable(const TRegion& region, int kind, int km)
{
    TTable table;
    table.SheetName = QStringLiteral("集荷圏");
    table.Title = QStringLiteral("集荷圏 %1 %2km圏").arg(KindName(kind)).arg(km);
    table.Columns = {Number("index", QStringLiteral("行"), QString(), 0, 5), Text("name", QStringLiteral("事業体名"), 30),
                     Text("municipality", QStringLiteral("所在市町村"), 14),
                     Number("municipalities", QStringLiteral("圏内市町村数"), QString(), 0, 12),
                     Number("plants", QStringLiteral("圏内同種工場数"), QString(), 0, 14)};
    AddSpeciesColumns(table);
    table.Columns.push_back(Number("total", QStringLiteral("供給量"), Pieces, 0, 13));
    table.Columns.push_back(Number("per_plant", QStringLiteral("1工場あたり"), Pieces, 0, 13));
    int line = 0;
    for (const TWoodshed& shed : Woodsheds(region, kind, km)) {
        // Index is 1-based and so is Spec, hence no subtraction.
        const TSpec& spec = region.Kojo[static_cast<std::size_t>(kind)].Spec[shed.Index];
        TTableRow row{TTableCell::Of(shed.Index), TTableCell::Of(spec.Name), TTableCell::Of(NameOf(region, shed.No))};
        if (shed.No == 0) {
            // Three cells are present by now and resize fills up to the column count with default
            // cells, so Columns must be complete before the loop starts.
            row.resize(table.Columns.size()); // no municipality, no reach: empty, not zero
        } else {
            row.push_back(TTableCell::Of(shed.Municipalities));
            row.push_back(TTableCell::Of(static_cast<double>(shed.Sharing.size())));
            for (std::int64_t logs : shed.Logs) row.push_back(Logs(logs));
            row.push_back(Logs(shed.Total));
            row.push_back(TTableCell::Of(shed.PerPlant()));
        }
        table.AddRow(std::move(row), line++);
    }
    return table;
}

TTable SupplyComparisonTable(const TRegion& region, const TReachSupply& supply)
{
    TTable table = Titled(region, QStringLiteral("圏域の供給"), supply.No, supply.Km);
    table.Columns = {Text("species", QStringLiteral("樹種"), 10), Number("own", QStringLiteral("自市町村"), Pieces, 0, 13),
                     Number("reach", QStringLiteral("%1km圏").arg(supply.Km), Pieces, 0, 13),
                     Number("factor", QStringLiteral("倍率"), QString(), 1, 8)};
    const TSpeciesLogs reach = SpeciesTotals(supply.Logs);
    // The own figures go through the same SpeciesTotals as the reach, so both columns sum over the
    // same classes. Without a municipality they are zero, which leaves each factor empty.
    const TSpeciesLogs own = IsMunicipality(supply.No)
                                 ? SpeciesTotals(SupplyOf(region.ShichosonData[static_cast<std::size_t>(supply.No)].KeibetsuNum))
                                 : TSpeciesLogs{};
    // With 200 logs of its own and 500 in the reach, a species gets the factor 2.5.
    for (int s = 0; s < SpeciesCount; ++s) {
        const auto i = static_cast<std::size_t>(s);
        // The reach's logs as a multiple of the own municipality's; empty where the own has none.
        const TTableCell factor = own[i] > 0 ? TTableCell::Of(double(reach[i]) / double(own[i])) : TTableCell::Of(QString());
        table.AddRow({TTableCell::Of(SpeciesName(s)), Logs(own[i]), Logs(reach[i]), factor}, s);
    }
    return table;
}

} // namespace tembrook
