/*
 * Looks up the sheet length for a paper size and the screen colour for a drawing colour.
 */
#include "canvas/GraphTypes.h"
#include <stdexcept>

namespace tembrook {

float PaperLength(TPaperSize ps)
{
    static constexpr float lengths[] = {1189, 841, 594, 420, 297};
    // The enum's underlying type is unsigned, so this one comparison keeps the index inside the
    // table.
    if (ps > A4_) throw std::invalid_argument("paper size outside A0..A4");
    return lengths[ps];
}

std::uint32_t JwColorRgb(TJwColor col)
{
    switch (col) {
    case WHITE_: return 0xFFFFFF;
    case AQUA_: return 0x00FFFF;
    case BLACK_: return 0x000000;
    case GREEN_: return 0x008000;
    case YELLOW_: return 0xFFFF00;
    case RED_: return 0xFF0000;
    case BLUE_: return 0x0000FF;
    }
    // Reached only by values outside the enumerators, such as a cast number.
    return 0x000000;
}

} // namespace tembrook
