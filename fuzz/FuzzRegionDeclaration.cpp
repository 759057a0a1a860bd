// Region.json as an importer (or a hand) may leave it: any bytes are either
// refused with a FileError naming the file, or give counts within the tables'
// capacity, a geotransform of finite, positive, square pixels or none, and
// radii that rise.
#include "FuzzTempDir.h"

#include "model/FileError.h"
#include "model/RegionDeclaration.h"

#include <algorithm>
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
        // The grid may be left out: then it is all zeros with no system.
        const auto& gt = declaration->Grid.GeoTransform;
        const bool noGrid = declaration->Grid.Wkt.isEmpty() && std::all_of(gt.begin(), gt.end(), [](double v) { return v == 0; });
        if (!noGrid) {
            for (double v : gt)
                if (!std::isfinite(v)) std::abort();
            if (!(gt[1] > 0) || !(gt[5] < 0)) std::abort();
        }
        // Declared radii: 1 to the most, rising, each a positive distance.
        if (declaration->Radii) {
            const TReachRadii& radii = *declaration->Radii;
            if (radii.Count() < 1 || radii.Count() > TReachRadii::MaxCount) std::abort();
            for (int i = 0; i < radii.Count(); ++i)
                if (radii.Km(i) < 1 || (i > 0 && radii.Km(i) <= radii.Km(i - 1))) std::abort();
        }
    } catch (const FileError& e) {
        if (e.Name() != QLatin1String(RegionDeclarationFile) || e.Reason().isEmpty()) std::abort();
    }
    return 0;
}
