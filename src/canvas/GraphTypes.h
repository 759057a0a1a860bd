#pragma once
#include <cstdint>

namespace tembrook {

// Ordinals are written into the drawing file, so the order of every
// enumerator matters.
enum TGraphDevice : std::uint8_t { CRT_, JWC_ };  // screen; screen and drawing file
// 1..6 are the pen numbers of the drawing file; 0 is the background white.
enum TJwColor : std::uint8_t { WHITE_, AQUA_, BLACK_, GREEN_, YELLOW_, RED_, BLUE_ };
enum TLineStyle : std::uint8_t {
    NONLINE_, SOLID_, DOT_, DASH_, LDASH_, DASHDOT_, LDASHDOT_, DASHDOTDOT_, LDASHDOTDOT_
};
enum TBrStyle : std::uint8_t {
    BSOLID_, CLEAR_, BDIAGONAL_, FDIAGONAL_, CROSS_, DIAGCROSS_, HORIZONTAL_, VERTICAL_
};
enum TSymPosition : std::uint8_t { FIRST_, MIDDLE_, LAST_ };
enum TPaperSize : std::uint8_t { A0_, A1_, A2_, A3_, A4_ };

// Long side of the landscape sheet in mm (1189 for A0_ .. 297 for A4_).
// Throws std::invalid_argument for a value outside A0_..A4_.
float PaperLength(TPaperSize ps);

// Screen colour of a drawing colour as 0xRRGGBB; any other value is black.
std::uint32_t JwColorRgb(TJwColor col);

} // namespace tembrook
