/*
 * Obtains the import module through LoadModuleInterface and passes the call on to it, returning a
 * load error as a failed result.
 */
#include "import/ImportModule.h"

#include "platform/ModuleLoader.h"

namespace tembrook {

TResult<TImportReport> ImportRegionOnDemand(const TImportOptions& options, const TImportProgress& progress)
{
#ifdef TEMBROOK_IMPORT_MODULE_BUILD_PATH
    // Defined by the build; without the macro the loader gets null here.
    const char* buildPath = TEMBROOK_IMPORT_MODULE_BUILD_PATH;
#else
    const char* buildPath = nullptr;
#endif
    const auto module = LoadModuleInterface<TImportModule>(
        {ImportModuleFileName, ImportModuleEntryName, "TEMBROOK_IMPORT_MODULE", buildPath, "region import"},
        ImportModuleInterface);
    if (!module) return Failure(module.Error());
    return module.Value()->ImportRegion(options, progress);
}

} // namespace tembrook
