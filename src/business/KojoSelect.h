#pragma once
#include "business/BusinessLists.h"
#include "business/Kojo.h"
#include "model/Region.h"

#include <QString>

namespace tembrook {

// Distance limit of the nearby-business window in km for KenikiRG's item
// index 0, 1, 2 (50, 100, 150).
double KenikiLimit(int kenikiIndex);

// The general text of a distance: shortest form with up to 15 significant
// digits (12.3, 45, 123.456).
QString KyoriText(double km);

// The one click routine of the three business lists. `sender` says which list
// was clicked, `line` the line holding the text cursor after the click.
//  - Info2Mem: closes TKojoForm; a block header opens the nearby-business
//    window for the kind named in the header, an entry shows its details.
//  - KojoMem: an entry shows its details.
//  - SeihinMem: the business of that name (the last kind holding it) is shown
//    with "---" as distance.
// Empty lines, headers of KojoMem/SeihinMem and lines that name nothing known
// do nothing. kojo is the selection's sorted lists, which the lines show;
// kenikiIndex is KenikiRG's item index; `mark` draws map markers.
void KojoSelect(const TRegion& region, const TKojo& kojo, TBusinessLists& lists, TBusinessBox sender, int line,
                int kenikiIndex, const TKojoMarker& mark);

// Fills KojoMem with `header` and every business of `kind` within the limit
// (never fewer than the three nearest; lines 1..80, later ones only marked),
// marks each on the map, shows TKojoForm and hides Info3Pnl.
void KojoIchiran(const TKojo& kojo, TBusinessLists& lists, int kind, const QString& header, int kenikiIndex,
                 const TKojoMarker& mark);

// Writes the details of kojo[kind].Spec[index] into Info3Mem with `distance`
// as distance text, flags the business's catalogue entries (lists.CatalogAble)
// and shows Info3Pnl.
void KojoShosai(const TRegion& region, const TKojo& kojo, TBusinessLists& lists, int kind, int index, const QString& distance);

} // namespace tembrook
