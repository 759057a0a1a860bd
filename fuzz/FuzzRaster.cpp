// The municipality raster: the file as given, and its first 70 bytes as the
// headers of a raster of full size (the pixels tiled from the rest of the input),
// so that every header field reaches the checks however short the input is.
#include "FuzzTempDir.h"

#include "map/MapRaster.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

using namespace tembrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::unique_ptr<TRegion> region = fuzz::ScratchRegion();
    fuzz::WriteInput(region->Dir / "ZelmoraNo.bmp", data, size);
    const auto loaded = LoadMapBitmap(*region, QStringLiteral("ZelmoraNo.bmp"));
    // A raster that passes must be exactly the layout the loader copies.
    if (loaded && (size < static_cast<std::size_t>(RasterHeaderBytes) + TBitmap::Bytes ||
                   region->IHeader.biWidth != RasterSize || region->IHeader.biHeight != RasterSize ||
                   region->IHeader.biBitCount != 32 || region->IHeader.biSize != 56))
        __builtin_trap();

    static QByteArray whole(RasterHeaderBytes + static_cast<qsizetype>(TBitmap::Bytes), '\0');
    const std::size_t head = std::min<std::size_t>(size, RasterHeaderBytes);
    std::memcpy(whole.data(), data, head);
    std::memset(whole.data() + head, 0, RasterHeaderBytes - head);
    // Pixels: the rest of the input repeated (a few rows are enough to vary the numbers).
    const std::size_t rest = size - head;
    for (qsizetype i = RasterHeaderBytes; i < whole.size(); ++i)
        whole[i] = rest == 0 ? '\0' : static_cast<char>(data[head + static_cast<std::size_t>(i - RasterHeaderBytes) % rest]);
    static_cast<void>(CheckRasterBytes(whole));
    return 0;
}
