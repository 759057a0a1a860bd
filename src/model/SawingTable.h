#pragma once
// The sawing table every new region gets (Kidori.txt), worked out from the
// geometry of sawing rectangular sections out of a round log.
#include <QString>

namespace tembrook::region {

// Kidori.txt: pieces per log for diameter classes 6..21 (120..420 mm top end).
QString KidoriText();

// Pieces of a w x h mm section one log of the given top-end diameter yields;
// heartFree keeps the pith out of every piece.
int SawnPieces(double topDiameter, double width, double depth, bool heartFree);
// Glulam laminae (38 mm green thickness) of the given finished width per log.
int Laminae(double topDiameter, double width);

} // namespace tembrook::region
