#include "import/ImportModule.h"

#include "platform/ModuleLoader.h"

namespace tembrook {

namespace {

struct TLoadedModule {
    const TImportModule* Module = nullptr;
    QString Error;
};

TLoadedModule Load()
{
#ifdef TEMBROOK_IMPORT_MODULE_BUILD_PATH
    const char* buildPath = TEMBROOK_IMPORT_MODULE_BUILD_PATH;
#else
    const char* buildPath = nullptr;
#endif
    const auto entry =
        LoadModuleEntry({ImportModuleFileName, ImportModuleEntryName, "TEMBROOK_IMPORT_MODULE", buildPath, "region import"});
    if (!entry) return {nullptr, entry.Error()};
    using TEntry = const TImportModule* (*)(int);
    const TImportModule* module = reinterpret_cast<TEntry>(entry.Value())(ImportModuleInterface);
    if (!module) return {nullptr, QStringLiteral("the region import module belongs to another version of the program")};
    return {module, {}};
}

} // namespace

TResult<TImportReport> ImportRegionOnDemand(const TImportOptions& options, const TImportProgress& progress)
{
    static const TLoadedModule loaded = Load();
    if (!loaded.Module) return Failure(loaded.Error);
    return loaded.Module->ImportRegion(options, progress);
}

} // namespace tembrook
