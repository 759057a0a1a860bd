#pragma once
#include "business/Kojo.h"
#include "business/BusinessRows.h"

#include <QString>
#include <vector>

namespace tembrook {

// Caption of each business kind 0..4, as the main window's check boxes show it.
inline const std::array<QString, KindCount> KindCaption = {
    QStringLiteral("製材工場"), QStringLiteral("合板工場"), QStringLiteral("集成材工場"),
    QStringLiteral("プレカット工場"), QStringLiteral("森林組合")};

// A marker's businesses: one kind in one municipality (every business of that
// kind there shares the dot). Entries are indexes into region.Kojo[Kind].Spec,
// in file order. The map scene finds the marks under a point.
struct TMarkerHit {
    int Kind = -1;
    int ShichosonNo = 0;
    std::vector<int> Entries;
    bool Empty() const { return Entries.empty(); }
};

// The tooltip of a marker: one line per business, "name（kind、12.3km）"; the
// distance (or that no road reaches it) only while a municipality is selected,
// from the selection's rows. Empty for no marker.
QString MarkerTip(const TRegion& region, const TBusinessRows& rows, const TMarkerHit& hit);

} // namespace tembrook
