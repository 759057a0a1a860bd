// The municipality raster: the file as given, and the checks of a full-size
// raster fed cheaply — the input's first 70 bytes as the headers of a file as
// long as the layout needs, the rest as pixels of the first rows — so that every
// header field and the number check see fuzzed values at thousands of inputs a
// second (a full 13 MB raster per input allowed a few dozen).
#include "FuzzTempDir.h"

#include "map/MapRaster.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace tembrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::unique_ptr<TRegion> region = fuzz::ScratchRegion();
    // An input shorter than a raster must be refused from its header and length alone.
    constexpr std::uintmax_t fullLength = RasterHeaderBytes + TBitmap::Bytes;
    fuzz::WriteInput(region->Dir / "ZelmoraNo.bmp", data, size);
    if (LoadMapBitmap(*region, QStringLiteral("ZelmoraNo.bmp")) && size < fullLength) __builtin_trap();
    // Warnings kept from input to input would look like a leak to libFuzzer, which then
    // scans the whole 16 MB region for pointers after every input.
    region->LoadWarnings.clear();

    const std::size_t head = std::min<std::size_t>(size, RasterHeaderBytes);
    QByteArray header(RasterHeaderBytes, '\0');
    std::memcpy(header.data(), data, head);
    const QString headerProblem = CheckRasterHeader(header, fullLength);
    // The checks of the fields this layout needs, in the order the loader relies on them.
    if (headerProblem.isEmpty() &&
        (header[0] != 'B' || header[1] != 'M' || static_cast<std::uint8_t>(header[14]) != 56 || header[28] != 32))
        __builtin_trap();

    // Pixels of whole 4-byte groups; the region's count from the input's first byte.
    const std::size_t pixels = (size - head) / sizeof(TTrueColorBitmap);
    std::vector<TTrueColorBitmap> rows(pixels);
    if (pixels > 0) std::memcpy(rows.data(), data + head, pixels * sizeof(TTrueColorBitmap));
    const int municipalities = size > 0 ? 1 + data[0] % MunicipalityCount : MunicipalityCount;
    const QString numbersProblem = CheckRasterNumbers(rows.data(), rows.size(), municipalities);
    bool beyond = false, any = false;
    for (const TTrueColorBitmap& p : rows) {
        beyond = beyond || p.tbReserved > municipalities;
        any = any || p.tbReserved != 0;
    }
    if (numbersProblem.isEmpty() != (any && !beyond)) __builtin_trap();
    return 0;
}
