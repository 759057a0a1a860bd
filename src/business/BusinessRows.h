#pragma once
#include "model/Region.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace tembrook {

// One business as the lists show it for a selection: which business it is and
// how far it lies by road from the selected municipality.
struct TBusinessRow {
    int Kind = 0;                // business kind 0..4
    int Index = 0;               // entry of region.Kojo[Kind].Spec, 1..Num (the kind's file order)
    int Line = 0;                // data line of the business in Kojo.csv
    std::optional<double> Kyori; // road distance in km; empty when no road connects it (or nothing is selected)
    bool Catalog = false;        // has at least one catalogue entry

    bool Reachable() const { return Kyori.has_value(); }
    bool operator==(const TBusinessRow&) const = default;
};

// The order of every business list: reachable businesses by distance, nearer
// first, then those without a road connection; ties by the business's line in
// Kojo.csv, so one selection lists the same order everywhere, whatever was
// selected before.
bool RowBefore(const TBusinessRow& a, const TBusinessRow& b);

// Whether a distance from the distance table is a road distance: the table's
// stand-in for "no road" (999.0) and anything not a number are not.
bool IsRoadDistance(double km);

// The rows of every business of every kind in file order, each with its road
// distance from municipality a (none for a number outside 1..179).
std::array<std::vector<TBusinessRow>, KindCount> KojoKyori(const TRegion& region, int a);
// Orders one kind's rows by RowBefore.
void KojoSort(std::vector<TBusinessRow>& rows);

// The business rows of the selection of municipality ShichosonNo: per kind,
// every business of that kind, nearest first (RowBefore). Without a selection
// the rows are in file order and carry no distance. A plain value, cheap to copy;
// TBusinessTableModel shows it to item views.
class TBusinessRows {
public:
    TBusinessRows() = default;
    // The rows of every business of the region, measured from municipality a
    // (1..179); any other number gives the unmeasured rows in file order.
    TBusinessRows(const TRegion& region, int a);

    int ShichosonNo() const { return shichosonNo; }
    bool Measured() const { return shichosonNo != 0; }

    // The rows of `kind`, nearest first; empty for a kind outside 0..4.
    const std::vector<TBusinessRow>& OfKind(int kind) const;
    // The first `count` rows of `kind` (fewer when the kind has fewer businesses).
    std::vector<TBusinessRow> Nearest(int kind, int count) const;
    // The rows past the first `count` of `kind` that lie as far as the last of
    // them, as the lists write distances (to 0.1 km): the ties a list of
    // `count` lines cannot show. Empty when the last shown row has no road.
    std::vector<TBusinessRow> TiedPast(int kind, int count) const;
    // The row of region.Kojo[kind].Spec[index]; null when there is none.
    const TBusinessRow* Find(int kind, int index) const;
    // Every row of the checked kinds in one list, ordered by RowBefore.
    std::vector<TBusinessRow> All(const std::array<bool, KindCount>& kinds) const;

private:
    int shichosonNo = 0;
    std::array<std::vector<TBusinessRow>, KindCount> kinds;
    // positions[kind][index - 1]: where entry `index` sits in kinds[kind].
    std::array<std::vector<int>, KindCount> positions;
};

// The business a row stands for.
const TSpec& SpecOf(const TRegion& region, const TBusinessRow& row);

// What the lists show in place of a distance when no road connects the places.
QString NoRoadText();

// The distance of a row as the lists write it before a name: Format("%5.1fkm  ")
// for a road distance, NoRoadText() + two spaces without one.
QString RowDistanceText(const TBusinessRow& row);

// One list line: the distance text, then the name, then "（カタログ有）" when
// the business has catalogues.
QString RowEntryText(const TRegion& region, const TBusinessRow& row);

// The general text of a distance: shortest form with up to 15 significant
// digits (12.3, 45, 123.456).
QString KyoriText(double km);

// The distance of the details line: the shortest general form with "km"
// ("12.3km", "45km"), NoRoadText() when no road connects the places, and
// "---km" when nothing is selected (no distance is measured).
QString RowDetailDistance(const TBusinessRows& rows, const TBusinessRow& row);

} // namespace tembrook
