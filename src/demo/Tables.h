#pragma once
#include "RegionPlan.h"

namespace tembrook::region {

// Noki.txt: log lead times by subprefecture and month, then the six member lead times.
QString NokiText(const TPlan& plan);

// Kidori.txt: pieces per log for diameter classes 6..21 (120..420 mm top end).
QString KidoriText();

// Pieces of a w x h mm section one log of the given top-end diameter yields;
// heartFree keeps the pith out of every piece.
int SawnPieces(double topDiameter, double width, double depth, bool heartFree);
// Glulam laminae (38 mm green thickness) of the given finished width per log.
int Laminae(double topDiameter, double width);

} // namespace tembrook::region
