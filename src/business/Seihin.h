#pragma once
#include "business/BusinessLists.h"
#include "business/BusinessRows.h"
#include "model/Region.h"

#include <QString>
#include <array>
#include <vector>

namespace tembrook {

constexpr int ShubetsuCount = 11;

// The product kinds, in the order of SeihinRG's items.
inline const std::array<QString, ShubetsuCount> ShubetsuName = {
    QStringLiteral("構造材"), QStringLiteral("羽柄材"), QStringLiteral("ラミナ"), QStringLiteral("梱包材"),
    QStringLiteral("プレカット"), QStringLiteral("面材"), QStringLiteral("内装材"), QStringLiteral("外装材"),
    QStringLiteral("造作材"), QStringLiteral("床材"), QStringLiteral("羽目板")};

// The businesses of product kind `shubetsu` (0..10) as the product list shows
// them: every kind in kind order, each in the order of its rows, one entry per
// matching product-kind string.
std::vector<TBusinessRow> SeihinRows(const TRegion& region, const TBusinessRows& rows, int shubetsu);

// Fills SeihinMem for the kind lists.SeihinRGIndex: the header
// "===== " + name + " =====" and, on lines 1..27, the names of SeihinRows
// (each line's entry recorded). rows are the selection's.
void SeihinIchiran(const TRegion& region, const TBusinessRows& rows, TBusinessLists& lists);

} // namespace tembrook
