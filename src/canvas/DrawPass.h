#pragma once
#include "canvas/DrawRecorder.h"
#include "canvas/GraphState.h"
#include "canvas/GraphTypes.h"
#include "canvas/XYImage.h"

#include <QByteArray>

namespace tembrook {

// A world window and where it lies on the sheet (World, then Viewport).
struct TPassWindow {
    float X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;              // world
    float ViewX0 = 0, ViewY0 = 0, ViewX1 = 0, ViewY1 = 0;  // paper mm from the sheet's centre
};

// One drawing on one image, from set-up to end. Opening runs InitGraph,
// OpenGraph, World and Viewport; the end closes the graph. The image may draw
// on the screen picture or on any device (TXYImage(QPaintDevice&)), so the same
// drawing code serves screen, print, PDF and SVG. A recording pass also keeps
// the drawing-file elements of everything drawn, and hands each to a second
// recorder (DXF) at the same moment; nothing is written unless asked for, so a
// drawing built from several routines is one pass and one file.
//
// The pass owns the drawing state (world window, pen settings, recording):
// the image draws through it while the pass lives. A pass opened inside
// another, on the same image or another, leaves the outer one's state as it
// was; passes on different images may run on different threads. When the
// outermost pass of an image ends, the image keeps its last mappings.
class TDrawPass {
public:
    TDrawPass(TXYImage& image, TPaperSize paper, const TPassWindow& window);
    // Recording pass: record is the extra recorder, or null for the drawing file alone.
    TDrawPass(TXYImage& image, TPaperSize paper, const TPassWindow& window, TDrawRecorder* record);
    ~TDrawPass();
    TDrawPass(const TDrawPass&) = delete;
    TDrawPass& operator=(const TDrawPass&) = delete;

    TXYImage& Image() { return image; }
    TGraphState& State() { return state; }
    const TGraphState& State() const { return state; }
    TXYImage* operator->() { return &image; }

    // Layer of what follows in the DXF recording (nothing otherwise).
    void SetLayer(const QString& name);

    // Moves the world window (World, then Viewport); the pass goes on.
    void SetWindow(const TPassWindow& window);

    // The drawing file of what this pass recorded so far, with the memo of
    // the drawing state (InitGraph's default unless SetJwc changed it).
    QByteArray DrawingFileBytes() const;
    const TJwcDrawing& Drawing() const;

private:
    TDrawPass(TXYImage& image, TPaperSize paper, const TPassWindow& window, bool record, TDrawRecorder* extra);

    TXYImage& image;
    TGraphState state;
    TGraphState* outer = nullptr;  // the image's state before this pass
    TPaperSize paper;
    bool recording = false;
    TDrawRecorder* recorder = nullptr;
};

} // namespace tembrook
