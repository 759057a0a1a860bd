#pragma once
#include "canvas/DrawJwc.h"
#include "canvas/DrawRecorder.h"
#include "canvas/GraphTypes.h"
#include "platform/Round.h"
#include <string>

namespace tembrook {

// A pixel of the picture: column to the right, row downward.
struct TPixel {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPixel&, const TPixel&) = default;
};

// Direction vectors of a text line in world units (see StepVectors).
struct TStepVectors {
    float Ax = 0, Ay = 0;  // advance of n character pitches
    float Ux = 0, Uy = 0;  // up by one text height
};

// The drawing state of one drawing pass: the paper fitted into the control,
// the world window and viewport, the current position, the drawing settings
// and the drawing-file recording. All values are single precision as stored;
// the mappings evaluate in double from them and round pixels half to even.
// Plain data with no Qt, so a test can drive the arithmetic directly.
struct TGraphState {
    TPaperSize PaperSize = A0_;
    float PaperWidthPx = 0, PaperHeightPx = 0;  // pixels
    float DotsPerMm = 0;                         // pixels per paper mm
    float JwcScale = 0;                          // drawing-file units per paper mm
    float MarginX = 0, MarginY = 0;              // mm that centre the sheet in the control
    float PaperX0 = 0, PaperY0 = 0, PaperX1 = 0, PaperY1 = 0;  // sheet edges, mm from its centre
    float MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;              // world window as given to World
    float ViewX0 = 0, ViewY0 = 0;                // paper mm of world (MinX, MinY)
    float Xfactor = 0, Yfactor = 0;              // paper mm per world unit
    // A zoomed view: pixel p of the paper mapping lands on p * PixelScale + PixelOffset
    // (before rounding); pens and texts keep their size.
    double PixelScale = 1, PixelOffsetX = 0, PixelOffsetY = 0;
    float CurX = 0, CurY = 0;                    // current position, world

    TJwColor LineColor = WHITE_;
    TLineStyle LineStyle = NONLINE_;
    float LineWidth = 0;  // mm
    TJwColor BackColor = WHITE_, BrushColor = WHITE_, SymbolColor = WHITE_;
    TBrStyle BrushStyle = BSOLID_;
    float SymbolHeight = 0, SymbolWidth = 0, SymbolSpace = 0;  // mm
    float SymbolAngle = 0;                                      // degrees, counter-clockwise
    bool SymbolBoxOn = false;

    bool GraphOpen = false;
    bool Recording = false, RecordingSaved = false;
    bool ListsReady = false;
    std::string JwcPath;   // file written by CloseGraph while recording
    std::string JwcMemo;   // exactly 32 CP932 bytes once set (PrepareJwcMemo)
    int JwcLayer = 0;      // 0..15 fixed layer, 16 automatic
    TJwcDrawing Drawing;   // element lists while ListsReady
    // Also receives what Drawing records (a drawing pass's DXF); not owned.
    TDrawRecorder* Recorder = nullptr;

    // Whether a drawing operation records its element now. InitGraph leaves
    // Recording as it was but discards the lists, so nothing is recorded
    // again until OpenGraph(JWC_) creates new ones.
    bool Records() const { return Recording && ListsReady; }

    // Paper fit of InitGraph for a control of w x h pixels: sheet, scales,
    // sheet edges, world window = sheet, margins, viewport = sheet.
    void FitPaper(TPaperSize ps, int w, int h);

    // Sets the world window and resets the viewport to the whole sheet.
    // Equal or non-finite bounds throw std::domain_error and change nothing.
    void World(float x0, float y0, float x1, float y1);
    // Places the world window on paper (mm). Throws std::domain_error, changing
    // nothing, while the world window is degenerate (e.g. before any World).
    void Viewport(float x0, float y0, float x1, float y1);

    int PixelX(float x) const
    {
        return RoundHalfEven(((double(x) - MinX) * Xfactor + ViewX0 + MarginX - PaperX0) * DotsPerMm * PixelScale +
                             PixelOffsetX);
    }
    int PixelY(float y) const
    {
        return RoundHalfEven(((double(MinY) - y) * Yfactor - ViewY0 + MarginY - PaperY0) * DotsPerMm * PixelScale +
                             PixelOffsetY);
    }
    float JwcX(float x) const;
    float JwcY(float y) const;
    // Millimetres on the sheet from its lower left corner, y upward (the
    // drawing-file mapping before its scale).
    double SheetX(float x) const { return (double(x) - MinX) * Xfactor + ViewX0 - PaperX0; }
    double SheetY(float y) const { return (double(y) - MinY) * Yfactor + ViewY0 + PaperY1; }
    float WorldX(int gXX) const;
    float WorldY(int gYY) const;

    // Pen width in pixels for a width in mm (0 is the thinnest pen).
    int PenWidthPx(float widthMm) const;
    // Advance of n character pitches and the up vector of one text height,
    // from SymbolSpace, SymbolHeight and SymbolAngle.
    TStepVectors StepVectors(int n) const;
    // Text placement of Symbol at the current position: font size in points,
    // and the text's top left pixel.
    int SymbolFontPoints() const;
    TPixel SymbolTextCorner() const;
};

} // namespace tembrook
