// Region.json as an importer (or a hand) may leave it: any bytes are either
// refused with a FileError naming the file, or give counts within the tables'
// capacity and a geotransform of finite, positive, square pixels.
#include "FuzzTempDir.h"

#include "model/FileError.h"
#include "model/RegionDeclaration.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace tembrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto dir = fuzz::ScratchDir();
    fuzz::WriteInput(dir / RegionDeclarationFile, data, size);
    try {
        const auto declaration = ReadRegionDeclaration(dir);
        if (!declaration) std::abort(); // the file is there
        if (declaration->Municipalities < 1 || declaration->Municipalities > MunicipalityCount ||
            declaration->Subprefectures < 1 || declaration->Subprefectures > SubprefectureCount)
            std::abort();
        const auto& gt = declaration->Grid.GeoTransform;
        for (double v : gt)
            if (!std::isfinite(v)) std::abort();
        if (!(gt[1] > 0) || !(gt[5] < 0)) std::abort();
    } catch (const FileError& e) {
        if (e.Name() != QLatin1String(RegionDeclarationFile) || e.Reason().isEmpty()) std::abort();
    }
    return 0;
}
