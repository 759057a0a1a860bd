#include "canvas/DrawPass.h"

#include "canvas/GraphState.h"

namespace tembrook {

TDrawPass::TDrawPass(TXYImage& image, TPaperSize paper, const TPassWindow& window) : image(image), paper(paper)
{
    image.InitGraph(paper);
    image.OpenGraph(CRT_);
    SetWindow(window);
}

TDrawPass::TDrawPass(TXYImage& image, TPaperSize paper, const TPassWindow& window, TDrawRecorder* record)
    : image(image), paper(paper), recording(true), recorder(record)
{
    image.InitGraph(paper);  // discards lists left by an earlier drawing
    image.OpenGraph(JWC_);
    SharedGraphState().Recorder = record;
    SetWindow(window);
}

TDrawPass::~TDrawPass()
{
    TGraphState& s = SharedGraphState();
    if (recording) {
        // The pass's owner writes what it wants; CloseGraph must not write GR_TEMP.JWC.
        s.Recording = s.RecordingSaved = false;
        s.ListsReady = false;
        s.Drawing.Clear();
        s.Recorder = nullptr;
    }
    image.CloseGraph();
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
    const TGraphState& s = SharedGraphState();
    const std::string bytes = s.Drawing.FileBytes(s.JwcMemo, paper);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

const TJwcDrawing& TDrawPass::Drawing() const { return SharedGraphState().Drawing; }

} // namespace tembrook
