#include "canvas/XYImage.h"
#include <QPainter>

namespace tembrook {

TXYImage::TXYImage() = default;
TXYImage::TXYImage(int w, int h) : width(w), height(h) {}
TXYImage::~TXYImage() = default;
void TXYImage::SetSize(int w, int h) { width = w; height = h; }
const QImage& TXYImage::Picture() const { return picture; }
QImage& TXYImage::Picture() { return picture; }
void TXYImage::World(float x0, float y0, float x1, float y1) { SharedGraphState().World(x0, y0, x1, y1); }
void TXYImage::Viewport(float x0, float y0, float x1, float y1) { SharedGraphState().Viewport(x0, y0, x1, y1); }
float TXYImage::GetX(int x) const { return SharedGraphState().WorldX(x); }
float TXYImage::GetY(int y) const { return SharedGraphState().WorldY(y); }
float TXYImage::GetMinX() const { return SharedGraphState().MinX; }
float TXYImage::GetMinY() const { return SharedGraphState().MinY; }
float TXYImage::GetMaxX() const { return SharedGraphState().MaxX; }
float TXYImage::GetMaxY() const { return SharedGraphState().MaxY; }
float TXYImage::GetXfactor() const { return SharedGraphState().Xfactor; }
float TXYImage::GetYfactor() const { return SharedGraphState().Yfactor; }
float TXYImage::WorldX(int g) const { return SharedGraphState().WorldX(g); }
float TXYImage::WorldY(int g) const { return SharedGraphState().WorldY(g); }
int TXYImage::PixelX(float x) const { return SharedGraphState().PixelX(x); }
int TXYImage::PixelY(float y) const { return SharedGraphState().PixelY(y); }
void TXYImage::SetBackColor(TJwColor) {}
void TXYImage::SetLineColor(TJwColor) {}
void TXYImage::SetPenColor(QRgb) {}
void TXYImage::SetLineWidth(float) {}
void TXYImage::SetLineStyle(TLineStyle) {}
void TXYImage::SetBrushColor(TJwColor) {}
void TXYImage::SetBrushStyle(TBrStyle) {}
void TXYImage::SetSymbolColor(TJwColor) {}
void TXYImage::SetSymbol(float, float, float, float) {}
void TXYImage::Move(float, float) {}
void TXYImage::Line(float, float, float, float) {}
void TXYImage::Draw(float, float) {}
void TXYImage::Rectangle(float, float, float, float) {}
void TXYImage::Circle(float, float, float, float) {}
void TXYImage::Point(float, float) {}
void TXYImage::SymbolBox(bool) {}
void TXYImage::Symbol(const QString&) {}
void TXYImage::SymbolXY(const QString&, TSymPosition, float, float) {}
void TXYImage::SetJwc(const QString&, const QString&) {}
void TXYImage::SetJwcLayer(int) {}
void TXYImage::JwcDraw(bool) {}
void TXYImage::ClearGraph() {}
void TXYImage::OpenGraph(TGraphDevice) {}
void TXYImage::CloseGraph() {}
void TXYImage::InitGraph(TPaperSize) {}

} // namespace tembrook
