/*
 * Brackets a drawing between opening and closing the graph, with a drawing state of its own. The
 * constructor points the image at that state and the destructor points it back, so passes on one
 * image must end in reverse order of opening. DrawingFileBytes has to be called while the pass
 * lives, as its end discards the recorded elements.
 */
#include "canvas/DrawPass.h"

#include "canvas/GraphState.h"

namespace tembrook {

TDrawPass::TDrawPass(TXYImage& image, TPaperSize paper, const TPassWindow& window)
    : TDrawPass(image, paper, window, false, nullptr)
{
}

TDrawPass::TDrawPass(TXYImage& image, TPaperSize paper, const TPassWindow& window, TDrawRecorder* record)
    : TDrawPass(image, paper, window, true, record)
{
}

TDrawPass::TDrawPass(TXYImage& image, TPaperSize paper, const TPassWindow& window, bool record,
                     TDrawRecorder* extra)
    : image(image), outer(image.state), paper(paper), recording(record), recorder(extra)
{
    // Installed before the set-up calls, so that they work on this pass's state and not the outer
    // one's.
    image.state = &state;
    try {
        image.InitGraph(paper);
        image.OpenGraph(record ? JWC_ : CRT_);
        state.Recorder = extra;
        SetWindow(window);
    } catch (...) {
        image.state = outer;  // no destructor runs for a pass that never opened
        throw;
    }
}

TDrawPass::~TDrawPass()
{
    TGraphState& s = state;
    if (recording) {
        // The pass's owner writes what it wants; CloseGraph must not write GR_TEMP.JWC.
        s.Recording = s.RecordingSaved = false;
        s.ListsReady = false;
        s.Drawing.Clear();
        s.Recorder = nullptr;
    }
    // Closes the graph while this pass's state is still installed; only then does the outer state
    // return.
    image.CloseGraph();
    image.state = outer;
    // True only for the outermost pass; a nested pass's state is simply dropped.
    if (outer == &image.ownState) {
        // Mouse positions and tests may still ask the image for the last mappings.
        s.Drawing.Clear();
        s.Recorder = nullptr;
        image.ownState = std::move(s);
    }
}

void TDrawPass::SetLayer(const QString& name)
{
    if (recorder) recorder->SetLayer(name);
}

void TDrawPass::SetWindow(const TPassWindow& w)
{
    image.World(w.X0, w.Y0, w.X1, w.Y1);
    image.Viewport(w.ViewX0, w.ViewY0, w.ViewX1, w.ViewY1);
}

QByteArray TDrawPass::DrawingFileBytes() const
{
    const TGraphState& s = state;
    const std::string bytes = s.Drawing.FileBytes(s.JwcMemo, paper);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

const TJwcDrawing& TDrawPass::Drawing() const { return state.Drawing; }

} // namespace tembrook
