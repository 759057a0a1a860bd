#include "model/RegionRaster.h"

#include "model/Region.h"

namespace tembrook {

namespace {

void Put16(QByteArray& out, std::uint16_t v) { out.append(char(v & 0xFF)).append(char(v >> 8)); }
void Put32(QByteArray& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

} // namespace

// A 32-bit bitmap with the 56-byte (version 3) info header: bit fields give
// red in the top byte, then green, then blue; the low byte (the municipality
// number) is not colour.
QByteArray RasterFileHeaders()
{
    QByteArray h;
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(RasterSize) * RasterSize * 4;
    h.append("BM");
    Put32(h, RasterHeaderBytes + pixelBytes);
    Put16(h, 0);
    Put16(h, 0);
    Put32(h, RasterHeaderBytes);
    Put32(h, 56);
    Put32(h, RasterSize);
    Put32(h, RasterSize); // positive: bottom row first
    Put16(h, 1);
    Put16(h, 32);
    Put32(h, 3); // bit fields
    Put32(h, pixelBytes);
    Put32(h, 2835); // 72 dpi
    Put32(h, 2835);
    Put32(h, 0);
    Put32(h, 0);
    Put32(h, 0xFF000000u); // red
    Put32(h, 0x00FF0000u); // green
    Put32(h, 0x0000FF00u); // blue
    Put32(h, 0);           // no alpha
    return h;
}

} // namespace tembrook
