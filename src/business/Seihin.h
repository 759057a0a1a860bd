#pragma once
#include "business/BusinessLists.h"
#include "model/Region.h"

#include <QString>
#include <array>

namespace tembrook {

constexpr int ShubetsuCount = 11;

// The product kinds, in the order of SeihinRG's items.
inline const std::array<QString, ShubetsuCount> ShubetsuName = {
    QStringLiteral("構造材"), QStringLiteral("羽柄材"), QStringLiteral("ラミナ"), QStringLiteral("梱包材"),
    QStringLiteral("プレカット"), QStringLiteral("面材"), QStringLiteral("内装材"), QStringLiteral("外装材"),
    QStringLiteral("造作材"), QStringLiteral("床材"), QStringLiteral("羽目板")};

// Fills SeihinMem for the kind lists.SeihinRGIndex: the header
// "===== " + name + " =====" and, on lines 1..27, the name of every business
// (all five kinds in kind order, each in its list's current order) with one
// line per matching product-kind string. kojo is the selection's lists.
void SeihinIchiran(const TKojo& kojo, TBusinessLists& lists);

} // namespace tembrook
