#pragma once
#include "canvas/GraphTypes.h"
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tembrook {

// Elements of a drawing file, in drawing-file units (sheet 518 wide, origin
// at its lower left corner, y up). Text is CP932 bytes.
struct TJwcLine {
    float X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    std::uint8_t Style = 0, Color = 0, Layer = 0;
};
struct TJwcCircle {
    float Cx = 0, Cy = 0, Rx = 0;
    std::int16_t Flattening = 10000;  // ry/rx in 1/10000
    std::uint8_t Style = 0, Color = 0, Layer = 0;
};
struct TJwcText {
    float X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    std::uint16_t Offset = 0;  // start in the text area
    std::uint8_t Size = 1;     // size number 1..10
    std::uint8_t Layer = 0;
    std::string Bytes;         // at most 255 CP932 bytes
};
struct TJwcPoint {
    float X = 0, Y = 0;
    std::uint8_t Layer = 0, Color = 0;
};

// Failure to write a drawing file; what() names the file and the reason.
class TJwcWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Memo as stored in the file: at most 30 bytes cut at a character boundary,
// padded with one half-width space to even length, then full-width spaces to 32.
std::string PrepareJwcMemo(std::string_view cp932);
// Size number 1..10 of a text height in mm.
int JwcTextSize(float heightMm);
// Layer of an element: 0..15 as given, anything else chooses automatically.
int JwcLineLayer(int layer, TJwColor colour);
int JwcCircleLayer(int layer, TJwColor colour);
int JwcPointLayer(int layer, TJwColor colour);
int JwcTextLayer(int layer, int sizeNumber);

// The four element lists of one drawing and its writer.
class TJwcDrawing {
public:
    void Clear();

    void AddJwcLine(TLineStyle style, TJwColor colour, int layer, float x0, float y0, float x1, float y1);
    // rx, ry: radii in drawing units.
    void AddJwcCircle(TLineStyle style, TJwColor colour, int layer, float cx, float cy, float rx, float ry);
    // text: CP932 bytes (cut to 255); height in paper mm.
    void AddJwcText(std::string_view text, int layer, float x0, float y0, float x1, float y1, float height);
    void AddJwcPoint(TJwColor colour, int layer, float x, float y);

    // The whole file as bytes; memo must be 32 bytes (PrepareJwcMemo).
    std::string FileBytes(std::string_view memo, TPaperSize paper) const;
    // Writes FileBytes through a temporary file renamed over path, then frees
    // the lists. On failure throws TJwcWriteError, leaves no file at path
    // (an existing file stays as it was) and keeps the lists.
    void WriteJwcFile(const std::filesystem::path& path, std::string_view memo, TPaperSize paper);

    const std::vector<TJwcLine>& Lines() const { return lines; }
    const std::vector<TJwcCircle>& Circles() const { return circles; }
    const std::vector<TJwcText>& Texts() const { return texts; }
    const std::vector<TJwcPoint>& Points() const { return points; }
    std::uint32_t TextBytes() const { return textBytes; }
    std::uint16_t TextOffset() const { return textOffset; }

private:
    std::vector<TJwcLine> lines;
    std::vector<TJwcCircle> circles;
    std::vector<TJwcText> texts;
    std::vector<TJwcPoint> points;
    std::uint32_t textBytes = 0;   // size of the text area
    std::uint16_t textOffset = 0;  // where the next text starts; wraps past 65535
};

} // namespace tembrook
