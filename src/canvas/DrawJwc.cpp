#include "canvas/DrawJwc.h"

namespace tembrook {

std::string PrepareJwcMemo(std::string_view cp932) { return std::string(cp932); }
int JwcTextSize(float) { return 1; }
int JwcLineLayer(int layer, TJwColor) { return layer; }
int JwcCircleLayer(int layer, TJwColor) { return layer; }
int JwcPointLayer(int layer, TJwColor) { return layer; }
int JwcTextLayer(int layer, int) { return layer; }
void TJwcDrawing::Clear() {}
void TJwcDrawing::AddJwcLine(TLineStyle, TJwColor, int, float, float, float, float) {}
void TJwcDrawing::AddJwcCircle(TLineStyle, TJwColor, int, float, float, float, float) {}
void TJwcDrawing::AddJwcText(std::string_view, int, float, float, float, float, float) {}
void TJwcDrawing::AddJwcPoint(TJwColor, int, float, float) {}
std::string TJwcDrawing::FileBytes(std::string_view, TPaperSize) const { return {}; }
void TJwcDrawing::WriteJwcFile(const std::filesystem::path&, std::string_view, TPaperSize) {}

} // namespace tembrook
