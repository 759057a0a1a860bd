#pragma once
#include "business/BusinessLists.h"
#include "model/Region.h"
#include "platform/StatusPanels.h"

#include <QPoint>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace tembrook {

class TXYImage;

// Block header label of each business kind 0..4 (one ordinary space before the
// full-width parenthesis).
inline const std::array<QString, KindCount> KojoName = {
    QStringLiteral("製材 （水色）"), QStringLiteral("合板 （黒色）"), QStringLiteral("集成材 （緑色）"),
    QStringLiteral("プレカット （黄色）"), QStringLiteral("森林組合 （赤色）")};
// Short keys that recognise a kind in a block header, searched in kind order.
inline const std::array<QString, KindCount> KojoKey = {
    QStringLiteral("製材"), QStringLiteral("合板"), QStringLiteral("集成"), QStringLiteral("プレ"), QStringLiteral("森林")};

// Which kinds are checked in the main window (Kojo0CB .. Kojo4CB).
using TKindChecks = std::array<bool, KindCount>;

// Marks one business of kind `kind` in municipality `no`. The program marks
// it on the map (the map scene's MapMarker); tests record the calls.
using TKojoMarker = std::function<void(int no, int kind)>;

// Gives every business of every kind in kojo its road distance in km from
// municipality a (1..179). A business outside every municipality gets 999.0.
void KojoKyori(const TRegion& region, TKojo& kojo, int a);

// Sorts Spec[1..Num] of each kind by Kyori, ascending, with a selection sort that
// exchanges the minimum with position i. Unstable on purpose: distances
// 5 (A), 5 (B), 3 (C) become C, B, A. A NaN distance replaces the candidate.
void KojoSort(TKojo& kojo);
// KojoSort of one kind's list.
void KojoSortList(TKojoList& list);

// The first `count` businesses of `kind` nearest to municipality a, in the
// order KojoKyori and KojoSort give them starting from the order of `kojo`,
// without touching it.
std::vector<TSpec> NearestKojo(const TRegion& region, const TKojo& kojo, int a, int kind, int count);

// Offset of the marker of `kind` from the municipality's centre, world units.
QPoint KojoMarkOffset(int kind);

// One list line: Format("%5.1fkm  ", Kyori) + Name + "（カタログ有）" when the
// business has catalogues.
QString KojoEntryText(const TSpec& spec);

// The first kind whose KojoKey occurs in a block header; none when the text
// holds no key (only possible if the text was altered).
std::optional<int> KojoKindOf(const QString& header);

// Writes the five-line block of `kind` into lists.Info2Mem from `line` on and
// advances `line` by 5; marks the listed businesses; closes TKojoForm first.
// Entry lines of a kind with fewer than three businesses stay empty.
// kojo is the selection's sorted lists.
void KojoList(const TKojo& kojo, TBusinessLists& lists, int kind, int& line, const TKojoMarker& mark);

// Marks every business of every checked kind (municipality order, then list
// order), writes " 全事業体数: " + total into status panel 2 and the colour
// legend into panel 1. Businesses outside every municipality are counted but
// not marked. Returns the total.
int KojoMarkAll(const TRegion& region, const TKindChecks& checked, TStatusPanels& status, const TKojoMarker& mark);
} // namespace tembrook
