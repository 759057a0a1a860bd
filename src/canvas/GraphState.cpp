/*
 * Fits a sheet of √2:1 into a control and derives from it the scales that turn world coordinates
 * into paper millimetres, pixels and drawing-file units, and pixels back into world. FitPaper sets
 * the sheet edges and then calls World, which stores the window and calls Viewport for the
 * factors; FitPaper must therefore run first and World before a separate Viewport. The const
 * methods only read that state. The zoom (PixelScale, PixelOffset) enters the pixel mappings and
 * StepVectors but not the drawing-file ones.
 */
#include "canvas/GraphState.h"
#include "platform/Round.h"
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace tembrook {

namespace {
constexpr double Sqrt2 = std::numbers::sqrt2;
constexpr double Pi = std::numbers::pi;
}

void TGraphState::FitPaper(TPaperSize ps, int w, int h)
{
    const float length = PaperLength(ps);
    // The tighter side decides: a 1000 x 500 control is wider than √2 * 500 = 707.1, so the sheet
    // becomes 707.1 x 500 pixels and the spare width goes into MarginX.
    if (w > Sqrt2 * h) {
        PaperWidthPx = static_cast<float>(Sqrt2 * h);
        PaperHeightPx = static_cast<float>(h);
    } else {
        PaperWidthPx = static_cast<float>(w);
        PaperHeightPx = static_cast<float>(w / Sqrt2);
    }
    PaperSize = ps;
    DotsPerMm = static_cast<float>(double(PaperWidthPx) / length);
    // Makes the sheet's long side 518 drawing-file units for each paper size.
    JwcScale = static_cast<float>(518.0 / length);
    PaperX1 = static_cast<float>(length / 2.0);
    PaperX0 = -PaperX1;
    PaperY1 = static_cast<float>(PaperX1 / Sqrt2);
    PaperY0 = -PaperY1;
    // Needs the sheet edges set above, since World hands them to Viewport.
    World(PaperX0, PaperY0, PaperX1, PaperY1);
    if (DotsPerMm == 0) {  // an empty control has no sheet to centre
        MarginX = 0;
        MarginY = 0;
    } else if (w >= Sqrt2 * h) {
        // Margins are in mm. For the 1000 x 500 control with A4, DotsPerMm is 707.1 / 297 = 2.38,
        // so MarginX is 292.9 / 2.38 / 2, about 61.5 mm.
        MarginX = static_cast<float>((w - Sqrt2 * h) / DotsPerMm / 2.0);
        MarginY = 0;
    } else {
        MarginX = 0;
        MarginY = static_cast<float>((h - w / Sqrt2) / DotsPerMm / 2.0);
    }
    Viewport(PaperX0, PaperY0, PaperX1, PaperY1);
}

void TGraphState::World(float x0, float y0, float x1, float y1)
{
    // Tested apart from equality because NaN compares unequal to everything and would pass the
    // next check. Reversed bounds are accepted and give a negative factor.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        throw std::domain_error("World: the world window needs finite bounds");
    if (x0 == x1 || y0 == y1)
        throw std::domain_error("World: the world window has no width or no height");
    // Viewport reads the window from the members, so the new bounds go in first and are put back
    // if it throws; Viewport writes its own fields only after its checks.
    const float keep[] = {MinX, MinY, MaxX, MaxY};
    MinX = x0;
    MinY = y0;
    MaxX = x1;
    MaxY = y1;
    try {
        Viewport(PaperX0, PaperY0, PaperX1, PaperY1);
    } catch (...) {
        MinX = keep[0];
        MinY = keep[1];
        MaxX = keep[2];
        MaxY = keep[3];
        throw;
    }
}

void TGraphState::Viewport(float x0, float y0, float x1, float y1)
{
    if (MaxX == MinX || MaxY == MinY)
        throw std::domain_error("Viewport: no valid world window (call World first)");
    const double xf = (double(x1) - x0) / (double(MaxX) - MinX);
    const double yf = (double(y1) - y0) / (double(MaxY) - MinY);
    // Checked as float, the type stored: a window 1e-40 wide would give a factor a double holds
    // but a float cannot.
    if (!std::isfinite(static_cast<float>(xf)) || !std::isfinite(static_cast<float>(yf)))
        throw std::domain_error("Viewport: the scale is not finite");
    ViewX0 = x0;
    ViewY0 = y0;
    Xfactor = static_cast<float>(xf);
    Yfactor = static_cast<float>(yf);
}

float TGraphState::JwcX(float x) const
{
    return static_cast<float>(((double(x) - MinX) * Xfactor + ViewX0 - PaperX0) * JwcScale);
}

float TGraphState::JwcY(float y) const
{
    // PaperY1 equals -PaperY0, so the sheet's lower edge maps to 0 and y grows upward, unlike
    // PixelY.
    return static_cast<float>(((double(y) - MinY) * Yfactor + ViewY0 + PaperY1) * JwcScale);
}

float TGraphState::WorldX(int gXX) const
{
    // Undoes PixelX from the outside in: zoom offset, zoom scale, then dots, margin and factor.
    // DotsPerMm and Xfactor must not be zero. PixelX rounds, so a round trip only returns to
    // within half a pixel.
    const double g = (double(gXX) - PixelOffsetX) / PixelScale;
    return static_cast<float>((g / DotsPerMm - ViewX0 - MarginX + PaperX0) / Xfactor + MinX);
}

float TGraphState::WorldY(int gYY) const
{
    const double g = (double(gYY) - PixelOffsetY) / PixelScale;
    return static_cast<float>(MinY - (g / DotsPerMm + ViewY0 - MarginY + PaperY0) / Yfactor);
}

int TGraphState::PenWidthPx(float widthMm) const
{
    // Leaves out PixelScale so pens keep their width under zoom. At 2.38 dots per mm, 0.25 mm
    // gives 1 pixel and 0.1 mm gives 0.
    return RoundHalfEven(double(widthMm) * DotsPerMm);
}

TStepVectors TGraphState::StepVectors(int n) const
{
    const float a = static_cast<float>(SymbolAngle / 180.0 * Pi);
    // Text keeps its size on a zoomed screen, so a step of it covers less of the world:
    // without the zoom here a glyph set off from its point drifts away as the map zooms in.
    const double x = double(Xfactor) * PixelScale, y = double(Yfactor) * PixelScale;
    TStepVectors v;
    // Dividing by x turns mm into world units: at angle 0, with a 3 mm pitch, n = 4, Xfactor 0.5
    // and PixelScale 2, Ax is 12. The up vector is the advance direction turned 90 degrees
    // counter-clockwise.
    v.Ax = static_cast<float>(std::cos(double(a)) * (double(SymbolSpace) * n) / x);
    v.Ay = static_cast<float>(std::sin(double(a)) * (double(SymbolSpace) * n) / y);
    v.Ux = static_cast<float>(-std::sin(double(a)) * SymbolHeight / x);
    v.Uy = static_cast<float>(std::cos(double(a)) * SymbolHeight / y);
    return v;
}

int TGraphState::SymbolFontPoints() const
{
    return RoundHalfEven(double(SymbolHeight) * DotsPerMm * 0.88);
}

TPixel TGraphState::SymbolTextCorner() const
{
    const float t = static_cast<float>(double(SymbolHeight) * DotsPerMm * 1.25);
    const float a = static_cast<float>(SymbolAngle / 180.0 * Pi);
    // Moves from the current position by t along the text's up direction: at angle 0 straight up
    // (smaller row), at 90 degrees to the left. The position follows the zoom, t does not.
    return {PixelX(CurX) - RoundHalfEven(std::sin(double(a)) * t),
            PixelY(CurY) - RoundHalfEven(std::cos(double(a)) * t)};
}

} // namespace tembrook
