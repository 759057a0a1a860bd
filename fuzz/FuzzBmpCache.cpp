// Map cache pictures (Maps/CMapNNN.bmp, BlankMap.bmp): a damaged file is refused,
// never decoded into a picture with garbage rows; the file check and the byte
// check agree.
#include "FuzzTempDir.h"

#include "canvas/PictureFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace tembrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = fuzz::ScratchDir() / "CMap001.bmp";
    fuzz::WriteInput(file, data, size);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const bool complete = IsCompleteBmp(bytes);
    if (IsCompleteBmpFile(file) != complete) std::abort();
    const auto picture = ReadCompleteBmp(file);
    if (picture && !complete) std::abort();
    if (picture) {
        std::int32_t width = 0;
        std::memcpy(&width, data + 18, 4);
        if (picture->width() != width) std::abort();
    }
    return 0;
}
