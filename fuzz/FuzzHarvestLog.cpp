// The harvest log cache, read as the prediction reads it: a region without the
// sub-compartment file trusts any existing log. A broken log must end in the
// prediction's error, never in a crash.
#include "FuzzTempDir.h"

#include "harvest/PredictHarvest.h"

#include <cstdint>
#include <cstdlib>

using namespace tembrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::unique_ptr<TRegion> region = [] {
        auto r = fuzz::ScratchRegion();
        r->RestrictedMode = true;
        r->ShichosonData[1].Name = QStringLiteral("町");
        return r;
    }();
    fuzz::WriteInput(NumberedFile(region->Dir, "Logs", "KNum", 1, ".txt"), data, size);
    TStatusPanels status;
    THarvestSettings settings;
    settings.WorkbookDir = region->Dir; // no workbooks: a recompute would fail cleanly, never start
    try {
        PredictHarvest(*region, 1, status, settings);
    } catch (const THarvestError&) {
    }
    return 0;
}
