#include "canvas/XYImage.h"

namespace tembrook {

struct TStrokeBatch::TImpl {
    TXYImage* image = nullptr;
};

TStrokeBatch::TStrokeBatch(TXYImage& image) : impl(std::make_unique<TImpl>()) { impl->image = &image; }
TStrokeBatch::~TStrokeBatch() = default;
void TStrokeBatch::SetLineColor(TJwColor col) { impl->image->SetLineColor(col); }
void TStrokeBatch::SetPenColor(QRgb rgb) { impl->image->SetPenColor(rgb); }
void TStrokeBatch::Line(float x0, float y0, float x1, float y1) { impl->image->Line(x0, y0, x1, y1); }

} // namespace tembrook
