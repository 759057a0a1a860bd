#pragma once
#include "business/BusinessLists.h"
#include "business/BusinessRows.h"
#include "business/Kojo.h"
#include "model/Region.h"

#include <QString>

namespace tembrook {

// The one click routine of the three business lists. `sender` says which list
// was clicked, `line` the clicked item of its model; the item's entry (not its
// text) says which business or kind it stands for.
//  - Info2Mem: closes TKojoForm; a block header opens the nearby-business
//    window for its kind, a business shows its details.
//  - KojoMem, SeihinMem: a business shows its details.
// Other lines do nothing. rows are the selection's, limitKm the radius KenikiRG
// chose (the nearby-business window's distance limit); `mark` draws map markers.
void KojoSelect(const TRegion& region, const TBusinessRows& rows, TBusinessLists& lists, TBusinessBox sender, int line,
                int limitKm, const TBusinessMarker& mark);

// The rows the nearby-business window lists for `kind`: the three nearest and
// every other business a road reaches within limitKm.
std::vector<TBusinessRow> KojoIchiranRows(const TBusinessRows& rows, int kind, int limitKm);

// Fills KojoMem with the header of `kind` and every row of KojoIchiranRows
// (the list grows past its 81 lines when it must), marks each that a road
// reaches on the map and records those marks in lists.KojoMemMarks, shows
// TKojoForm and hides Info3Pnl.
void KojoIchiran(const TRegion& region, const TBusinessRows& rows, TBusinessLists& lists, int kind, int limitKm,
                 const TBusinessMarker& mark);

// Writes the details of the business of `row` into Info3Mem (its line 0
// standing for the business) with its distance
// under the selection of `rows` (RowDetailDistance), flags its catalogue
// entries (lists.CatalogAble) and shows Info3Pnl.
void KojoShosai(const TRegion& region, const TBusinessRows& rows, TBusinessLists& lists, const TBusinessRow& row);

} // namespace tembrook
