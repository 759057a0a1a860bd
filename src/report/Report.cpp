/*
 * Gathers the contents of one municipality's report into a TReport, painting nothing.
 * ReportOptionsOf and ReportRequirements turn a plan into the two inputs of BuildReport, which
 * checks them, traces the boundaries and then fills the tables from the region. The region is read
 * and not changed. The finished report keeps a pointer to it, while tables, bars and log totals
 * are held by value. KeepColumns and RequiredMembers cut the window's tables down to what a page
 * can hold.
 */
#include "report/Report.h"

#include "chart/Kotei.h"
#include "export/RegionTables.h"
#include "map/ReachMap.h"
#include "supply/SupplyTables.h"

#include <algorithm>

namespace tembrook {

namespace {

// The table with only the named columns, in that order (a page has room for fewer than a window).
TTable KeepColumns(const TTable& table, const std::vector<QString>& keys)
{
    // Copying the whole table first keeps its title and other settings; the columns and the cells
    // are then emptied and refilled, while the number of rows stays.
    TTable kept = table;
    kept.Columns.clear();
    for (TTableRow& row : kept.Rows) row.clear();
    // The keys form the outer loop, so the result follows their order and not the table's. A key
    // the table lacks adds nothing.
    for (const QString& key : keys)
        for (std::size_t c = 0; c < table.Columns.size(); ++c)
            if (table.Columns[c].Key == key) {
                kept.Columns.push_back(table.Columns[c]);
                // Column and cells are added together, so a row keeps one cell per kept column.
                for (std::size_t r = 0; r < table.Rows.size(); ++r) kept.Rows[r].push_back(table.Rows[r][c]);
            }
    return kept;
}

// The member rows of every species whose required count is above zero, with the species in front.
TTable RequiredMembers(const TRegion& region, const TBuzaiData& data)
{
    TTable all;
    for (int s = 0; s < SpeciesCount; ++s) {
        // Every size counted against the resource, offered by the grid or not.
        TTable grid = MemberGridTable(region, data, s, true);
        // The first species' grid lends its columns and settings even when none of its rows is
        // kept. It is copied, not moved, because the loop below still needs its rows.
        if (all.Columns.empty()) {
            all = grid;
            all.Rows.clear();
            all.SourceLines.clear();
            all.Title = grid.SheetName + u' ' + grid.ShichosonName;
            all.Columns.insert(all.Columns.begin(), TTableColumn{QStringLiteral("species"), QStringLiteral("樹種"),
                                                                 QString(), -1, 8});
        }
        // Index in the grid's own columns. The test must come before the species cell is inserted,
        // which shifts the required count from 3 to 4.
        constexpr std::size_t requiredColumn = 3;
        for (TTableRow& row : grid.Rows) {
            // A cell without a number counts as 0, so its row is left out.
            if (row[requiredColumn].Number.value_or(0) <= 0) continue;
            row.insert(row.begin(), TTableCell::Of(SpeciesName(s)));
            all.AddRow(std::move(row));
        }
    }
    return all;
}

} // namespace

QDate DefaultReportStart(const QDate& today) { return IncMonth(today, 6); }

TReportOptions ReportOptionsOf(const TPlan& plan, const QDate& today)
{
    TReportOptions options;
    options.Km = plan.ReachKm;
    options.Date = today;
    options.Start = plan.Chakko.isValid() ? plan.Chakko : DefaultReportStart(today);
    options.Species = plan.Jushu;
    options.Kinds = plan.Kinds;
    options.Layers = plan.Layers;
    return options;
}

TResult<TBuzaiData> ReportRequirements(const TRegion& region, const TPlan& plan)
{
    TBuzaiData data;
    const auto loaded = LoadBuzai(region, plan.Shichoson, data);
    if (!loaded) return Failure(loaded.Error());
    // The plan's requirements go in after loading, so they win over the saved ones; the other
    // loaded fields, such as Kidori, stay.
    if (plan.Members) data.Members = *plan.Members;
    return data;
}

TResult<TReport> BuildReport(const TRegion& region, int no, const TBuzaiData& data, const TReportOptions& options)
{
    // All inputs are checked before any table is built, since the number and the species serve as
    // array indexes further down.
    if (!IsMunicipality(no)) return Failure(QStringLiteral("municipality number must be 1..179, not %1").arg(no));
    if (!region.Radii.IndexOf(options.Km))
        return Failure(QStringLiteral("reach must be %1 km, not %2")
                           .arg(region.Radii.Text(QStringLiteral(", "), QStringLiteral(" or ")))
                           .arg(options.Km));
    if (options.Species < 0 || options.Species >= SpeciesCount)
        return Failure(QStringLiteral("species must be 0, 1 or 2, not %1").arg(options.Species));
    if (!options.Date.isValid() || !options.Start.isValid()) return Failure(QStringLiteral("the report needs valid dates"));
    if (data.No != no) return Failure(QStringLiteral("the member requirements belong to another municipality"));

    auto boundaries = RegionBoundaries(region);
    if (!boundaries) return Failure(boundaries.Error());

    // Region and No are set first because report.Shichoson(), used for the totals below, reads
    // both.
    TReport report;
    report.Region = &region;
    report.No = no;
    report.Options = options;
    report.Boundaries = boundaries.Value();
    report.Businesses = TBusinessRows(region, no);
    report.Harvest = HarvestTable(region, no);
    // Sums the diameter classes of a species into its total, which starts at zero: classes of 10,
    // 20 and 5 logs give 35.
    for (int species = 0; species < SpeciesCount; ++species)
        for (int d = 0; d < ClassCount; ++d)
            report.TotalLogs[static_cast<std::size_t>(species)] +=
                report.Shichoson().KeibetsuNum[static_cast<std::size_t>(species)][static_cast<std::size_t>(d)];
    report.Members = RequiredMembers(region, data);
    report.Resource = ShigenGridTable(region, no, data.Members, data.Kidori, options.Species);
    // The use in % to one decimal: the grid's five read as noise on paper.
    for (TTableColumn& column : report.Resource.Columns)
        if (column.Decimals > 1) column.Decimals = 1;
    // One supply result feeds the comparison, the contributors and the municipality count, so the
    // three agree on the same reach.
    const TReachSupply supply = ReachSupply(region, no, options.Km);
    report.Supply = SupplyComparisonTable(region, supply);
    report.Contributors = KeepColumns(ContributionTable(region, supply),
                                      {QStringLiteral("name"), QStringLiteral("distance"), QStringLiteral("total"),
                                       QStringLiteral("share")});
    report.ReachMunicipalities = static_cast<int>(supply.Members.size());
    // The cut drops rows from the end, so it relies on the order ContributionTable gives them.
    // SourceLines is shortened with Rows to keep the two in step. With 12 contributors 5 stay
    // listed, while ReachMunicipalities keeps the full count from the supply.
    if (report.Contributors.Rows.size() > ReportContributorCount) {
        report.Contributors.Rows.resize(ReportContributorCount);
        report.Contributors.SourceLines.resize(ReportContributorCount);
    }
    const TShichoson& s = region.ShichosonData[static_cast<std::size_t>(no)];
    report.Bars = KoteiSchedule(options.Start, TKoteiChecks{}, region.ZendoNoki, s.GenbokuNoki);
    return report;
}

} // namespace tembrook
