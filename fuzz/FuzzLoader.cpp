// One region file replaced by the fuzzer's bytes; the files it depends on
// come from a small valid region loaded once. Any outcome but a clean load or
// a FileError naming the file is a fault.
#include "FuzzTempDir.h"
#include "RegionFiles.h"

#include "model/FileError.h"
#include "model/RegionLoaders.h"
#include "platform/Message.h"

#include <cstdint>
#include <cstdlib>

using namespace tembrook;

namespace {

// The build names the fuzzed file and the name its FileError carries.
constexpr const char* FileName = FUZZ_FILE_NAME;
constexpr const char* ErrorName = FUZZ_ERROR_NAME;

// The fixture region's folder is made under TMPDIR: point that at the scratch root.
bool UseMemoryTempDir()
{
    qputenv("TMPDIR", fuzz::TempRoot().toLocal8Bit());
    return true;
}

struct TFixture {
    bool tempDirChosen = UseMemoryTempDir();
    testing::TRegionFiles files;
    std::unique_ptr<TRegion> region = std::make_unique<TRegion>();
    TStatusPanels status;

    TFixture()
    {
        SetMessageSink([](const QString&) {});
        region->Dir = files.Write();
        LoadRegionFiles(*region, status); // the valid region the fuzzed file is loaded into
#ifdef FUZZ_MUNICIPALITIES
        // A declared region's count: the same reader over a table a hundred times smaller,
        // so that thousands of inputs a second reach it instead of a few hundred.
        region->Municipalities = FUZZ_MUNICIPALITIES;
#endif
    }
};

void LoadOne(TRegion& region, TStatusPanels& status)
{
    const std::string name = FileName;
    if (name == "ShichosonName.csv") LoadShichosonName(region);
    else if (name == "ShichosonCode.csv") LoadShichosonCode(region);
    else if (name == "Noki.txt") LoadNoki(region);
    else if (name == "ShichosonData.csv") LoadShichosonData(region, status);
    else if (name == "KukanKyori.csv") LoadKukanKyori(region);
    else if (name == "Catalog.csv") LoadCatalog(region, status);
    else LoadKojo(region);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TFixture fixture;
    fuzz::WriteInput(fixture.region->Dir / FileName, data, size);
    try {
        LoadOne(*fixture.region, fixture.status);
    } catch (const FileError& e) {
        if (e.Name() != QLatin1String(ErrorName)) std::abort();
    }
    // Warnings kept from input to input would look like a leak to libFuzzer, which then
    // scans the whole 16 MB region for pointers after every input.
    fixture.region->LoadWarnings.clear();
    // The tables keep their invariants whatever the file held.
    const TRegion& r = *fixture.region;
    for (int m = 1; m <= MunicipalityCount; ++m) {
        const TShichoson& s = r.ShichosonData[m];
        if (s.HanNum < 0 || s.HanNum > MaxHan) std::abort();
        for (int k = 1; k <= s.HanNum; ++k)
            if (s.HanData[k].Rinrei < 10 || s.HanData[k].Rinrei > 80) std::abort();
    }
    for (const auto& list : r.Kojo)
        if (list.Num < 0 || list.Num > MaxBusinesses) std::abort();
    return 0;
}
