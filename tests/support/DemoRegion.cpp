/*
 * Function-local statics generate the demo region once, on the first call, and give each caller
 * the same path.
 */
#include "DemoRegion.h"

#include "demo/RegionGenerator.h"

#include <QTemporaryDir>

namespace tembrook::testing {

const std::filesystem::path& DemoRegionDir()
{
    // Must precede path, whose initializer writes into this folder.
    static QTemporaryDir dir;
    static const std::filesystem::path path = [] {
        const std::filesystem::path p = dir.path().toStdString();
        region::GenerateRegion(p, region::TRegionOptions{});
        return p;
    }();
    return path;
}

} // namespace tembrook::testing
