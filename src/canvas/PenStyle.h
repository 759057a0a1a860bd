#pragma once
#include "canvas/GraphTypes.h"

#include <Qt>
#include <optional>

namespace tembrook {

// The canvas pen style of a line style; none for NONLINE_ and values outside
// the table, which leave the pen's style as it was.
std::optional<Qt::PenStyle> PenStyleOf(TLineStyle sty);

} // namespace tembrook
