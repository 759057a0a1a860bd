/*
 * Turns the region's businesses and its distance table into ordered rows, and rows into the text
 * the lists print. KojoKyori builds the rows of each kind, the TBusinessRows constructor sorts
 * them when a municipality is selected and indexes them by file entry, and the queries then read
 * that fixed result. An empty Kyori means either no road or no selection; Measured() tells the two
 * apart. Rows carry numbers instead of names, so the text functions need the region the rows were
 * built from.
 */
#include "business/BusinessRows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tembrook {

namespace {
// Gives OfKind something lasting to refer to when the kind is out of range; a local vector would
// dangle.
const std::vector<TBusinessRow> NoRows;
} // namespace

bool IsRoadDistance(double km)
{
    // The comparison alone turns away NaN and positive infinity but would accept negative
    // infinity, hence the finite check.
    return std::isfinite(km) && km < NoRoadDistance;
}

bool RowBefore(const TBusinessRow& a, const TBusinessRow& b)
{
    if (a.Reachable() != b.Reachable()) return a.Reachable();
    // Mixed pairs were settled above, so both distances exist here. KojoKyori stores no NaN, which
    // would break the strict ordering std::sort relies on.
    if (a.Reachable() && *a.Kyori != *b.Kyori) return *a.Kyori < *b.Kyori;
    if (a.Line != b.Line) return a.Line < b.Line;
    // Rows built without file lines (and rows of different kinds on one line, which
    // a file cannot hold) still get one order.
    if (a.Kind != b.Kind) return a.Kind < b.Kind;
    return a.Index < b.Index;
}

std::array<std::vector<TBusinessRow>, KindCount> KojoKyori(const TRegion& region, int a)
{
    std::array<std::vector<TBusinessRow>, KindCount> rows;
    const bool measured = IsMunicipality(a);
    for (int kind = 0; kind < KindCount; ++kind) {
        const TKojoList& list = region.Kojo[static_cast<std::size_t>(kind)];
        std::vector<TBusinessRow>& out = rows[static_cast<std::size_t>(kind)];
        out.reserve(static_cast<std::size_t>(list.Num));
        // Spec is counted from 1, and the row keeps that number as its Index.
        for (int i = 1; i <= list.Num; ++i) {
            const TSpec& spec = list.Spec[i];
            TBusinessRow row{kind, i, spec.Line, std::nullopt, spec.Catalog};
            if (measured) {
                // Distance() gives the no-road stand-in for a business outside every municipality.
                const double km = region.Distance(a, spec.ShichosonNo);
                if (IsRoadDistance(km)) row.Kyori = km;
            }
            out.push_back(row);
        }
    }
    return rows;
}

void KojoSort(std::vector<TBusinessRow>& rows)
{
    std::sort(rows.begin(), rows.end(), RowBefore);
}

TBusinessRows::TBusinessRows(const TRegion& region, int a) : shichosonNo(IsMunicipality(a) ? a : 0), kinds(KojoKyori(region, a))
{
    for (int kind = 0; kind < KindCount; ++kind) {
        std::vector<TBusinessRow>& rows = kinds[static_cast<std::size_t>(kind)];
        if (Measured()) KojoSort(rows);
        std::vector<int>& at = positions[static_cast<std::size_t>(kind)];
        at.assign(rows.size(), 0);
        // The inverse of the sort: if entry 3 is the nearest, it sits at position 0 and at[2]
        // becomes 0. Entries run 1..Num without gaps, so each slot is filled once. Reordering the
        // rows later would make this index stale.
        for (std::size_t p = 0; p < rows.size(); ++p) at[static_cast<std::size_t>(rows[p].Index - 1)] = static_cast<int>(p);
    }
}

const std::vector<TBusinessRow>& TBusinessRows::OfKind(int kind) const
{
    return (kind >= 0 && kind < KindCount) ? kinds[static_cast<std::size_t>(kind)] : NoRows;
}

std::vector<TBusinessRow> TBusinessRows::Nearest(int kind, int count) const
{
    const std::vector<TBusinessRow>& rows = OfKind(kind);
    // A negative count must become 0 before the cast, or it would wrap to a huge number and return
    // the whole kind. A count of 30 over 12 rows gives 12.
    const auto n = static_cast<std::ptrdiff_t>(std::clamp<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), 0, rows.size()));
    return {rows.begin(), rows.begin() + n};
}

std::vector<TBusinessRow> TBusinessRows::TiedPast(int kind, int count) const
{
    const std::vector<TBusinessRow>& rows = OfKind(kind);
    std::vector<TBusinessRow> tied;
    // With no last shown row, or with nothing past it, there can be no hidden ties.
    if (count < 1 || static_cast<std::size_t>(count) >= rows.size()) return tied;
    const TBusinessRow& last = rows[static_cast<std::size_t>(count - 1)];
    if (!last.Kyori) return tied;
    // Compares in tenths of a kilometre: 12.26 and 12.34 both round to 123, so they count as tied
    // although the sort tells them apart.
    const auto shown = [](double km) { return std::llround(km * 10); };
    // Rows are sorted by distance, so the ties follow directly and the first different or roadless
    // row ends the search.
    for (auto it = rows.begin() + count; it != rows.end() && it->Kyori && shown(*it->Kyori) == shown(*last.Kyori); ++it)
        tied.push_back(*it);
    return tied;
}

const TBusinessRow* TBusinessRows::Find(int kind, int index) const
{
    if (kind < 0 || kind >= KindCount) return nullptr;
    const std::vector<int>& at = positions[static_cast<std::size_t>(kind)];
    if (index < 1 || index > static_cast<int>(at.size())) return nullptr;
    // The pointer refers into this object's own rows, so it lasts only until the object is
    // destroyed or assigned to.
    return &kinds[static_cast<std::size_t>(kind)][static_cast<std::size_t>(at[static_cast<std::size_t>(index - 1)])];
}

std::vector<TBusinessRow> TBusinessRows::All(const std::array<bool, KindCount>& shown) const
{
    std::vector<TBusinessRow> all;
    for (int kind = 0; kind < KindCount; ++kind)
        if (shown[static_cast<std::size_t>(kind)]) all.insert(all.end(), OfKind(kind).begin(), OfKind(kind).end());
    // Unmeasured rows carry no distance, so this is file order then.
    std::sort(all.begin(), all.end(), RowBefore);
    return all;
}

const TSpec& SpecOf(const TRegion& region, const TBusinessRow& row)
{
    // There is no range check: the row must come from this same region.
    return region.Kojo[static_cast<std::size_t>(row.Kind)].Spec[row.Index];
}

QString NoRoadText() { return QStringLiteral("道路でつながっていません"); }

QString RowDistanceText(const TBusinessRow& row)
{
    if (!row.Kyori) return NoRoadText() + QStringLiteral("  ");
    char distance[64];
    // Width 5 pads short figures so that names line up: 12.34 gives " 12.3km" and two spaces.
    std::snprintf(distance, sizeof distance, "%5.1fkm  ", *row.Kyori);
    return QString::fromLatin1(distance);
}

QString RowEntryText(const TRegion& region, const TBusinessRow& row)
{
    QString text = RowDistanceText(row) + SpecOf(region, row).Name;
    if (row.Catalog) text += QStringLiteral("（カタログ有）");
    return text;
}

QString KyoriText(double km)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", km);
    return QString::fromLatin1(text);
}

QString RowDetailDistance(const TBusinessRows& rows, const TBusinessRow& row)
{
    // Has to come before the road check, because unmeasured rows have no Kyori either and would be
    // reported as having no road.
    if (!rows.Measured()) return QStringLiteral("---km");
    if (!row.Kyori) return NoRoadText();
    return KyoriText(*row.Kyori) + QStringLiteral("km");
}

} // namespace tembrook
