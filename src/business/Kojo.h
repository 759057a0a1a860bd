#pragma once
#include "business/BusinessLists.h"
#include "business/BusinessRows.h"
#include "model/Region.h"
#include "platform/StatusPanels.h"

#include <QPoint>
#include <QString>
#include <array>
#include <functional>

namespace tembrook {

class TXYImage;

// Block header label of each business kind 0..4 (one ordinary space before the
// full-width parenthesis).
inline const std::array<QString, KindCount> KojoName = {
    QStringLiteral("製材 （水色）"), QStringLiteral("合板 （黒色）"), QStringLiteral("集成材 （緑色）"),
    QStringLiteral("プレカット （黄色）"), QStringLiteral("森林組合 （赤色）")};

// Which kinds are checked in the main window (Kojo0CB .. Kojo4CB).
using TKindChecks = std::array<bool, KindCount>;

// Marks one business of kind `kind` in municipality `no`. The program marks
// it on the map (the map scene's MapMarker); tests record the calls.
using TBusinessMarker = std::function<void(int no, int kind)>;

// Offset of the marker of `kind` from the municipality's centre, world units.
QPoint KojoMarkOffset(int kind);
// Where the marker (and the GIS point) of a business of `kind` in municipality
// no stands, world units: the centre moved by KojoMarkOffset, or, where that
// falls outside the municipality (a small or narrow one), its pixel nearest to
// that spot, so a business never stands in its neighbour.
QPoint KojoMarkSpot(const TRegion& region, int no, int kind);

// "製材", "合板", "集成材", "プレカット", "森林組合" for kind 0..4 (KojoName
// without its colour); empty for any other number.
QString KindName(int kind);

// The title of a map or page of the nearby businesses of a municipality: what
// it shows, the nearest three of each kind by road (no distance limit).
QString NearbyTitle(const QString& shichosonName);

// What the last line of a block adds when more businesses lie as far as it
// ("（ほか同距離 2 件）"), and its tooltip naming them; both empty without ties.
QString TiedMark(const std::vector<TBusinessRow>& tied);
QString TiedTip(const TRegion& region, const std::vector<TBusinessRow>& tied);

// The block header of `kind`: "=====  " + KojoName + "  =====".
QString KindHeading(int kind);

// The five lines of the block of `kind` in the nearby list: the header, the
// three nearest rows (the last one naming the rows tied with it) and an empty
// separator. Entry lines of a kind with fewer than three businesses stay empty.
std::vector<TListLine> NearbyKindBlock(const TRegion& region, const TBusinessRows& rows, int kind);

// The lines of the nearby list of a selection, exactly as its box shows them:
// one block per checked kind in kind order, cut or padded to the box's
// NearbyListLineCount usable lines.
std::vector<TListLine> NearbyListLines(const TRegion& region, const TBusinessRows& rows, const TKindChecks& checked);

// Writes the block of `kind` into lists.Info2Mem from `line` on and advances
// `line` by 5; marks the listed businesses that a road reaches; closes TKojoForm
// first.
void KojoList(const TRegion& region, const TBusinessRows& rows, TBusinessLists& lists, int kind, int& line,
              const TBusinessMarker& mark);

// The nearby list of a selection: Info2Mem holds NearbyListLines (and nothing
// else); the listed businesses a road reaches are marked.
void NearbyKindBlocks(const TRegion& region, const TBusinessRows& rows, TBusinessLists& lists, const TKindChecks& checked,
                      const TBusinessMarker& mark);

// The markers of the nearby list alone: the three nearest businesses of every
// checked kind that a road reaches, in the order NearbyKindBlocks marks them.
void KojoMarkNearest(const TRegion& region, const TBusinessRows& rows, const TKindChecks& checked, const TBusinessMarker& mark);

// Marks every business of every checked kind (municipality order, then list
// order), writes " 全事業体数: " + total into status panel 2 and the colour
// legend into panel 1. Businesses outside every municipality are counted but
// not marked. Returns the total.
int KojoMarkAll(const TRegion& region, const TKindChecks& checked, TStatusPanels& status, const TBusinessMarker& mark);
} // namespace tembrook
