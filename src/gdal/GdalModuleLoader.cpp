#include "gdal/GdalModule.h"

#include "platform/ModuleLoader.h"

namespace tembrook {

namespace {

struct TLoadedModule {
    const TGdalModule* Module = nullptr;
    QString Error;
};

TLoadedModule Load()
{
#ifdef TEMBROOK_GDAL_MODULE_BUILD_PATH
    const char* buildPath = TEMBROOK_GDAL_MODULE_BUILD_PATH;
#else
    const char* buildPath = nullptr;
#endif
    const auto entry = LoadModuleEntry({GdalModuleFileName, GdalModuleEntryName, "TEMBROOK_GDAL_MODULE", buildPath, "GDAL"});
    if (!entry) return {nullptr, entry.Error()};
    using TEntry = const TGdalModule* (*)(int);
    const TGdalModule* module = reinterpret_cast<TEntry>(entry.Value())(GdalModuleInterface);
    if (!module) return {nullptr, QStringLiteral("the GDAL module belongs to another version of the program")};
    return {module, {}};
}

} // namespace

TResult<const TGdalModule*> LoadGdalModule()
{
    static const TLoadedModule loaded = Load();
    if (!loaded.Module) return Failure(loaded.Error);
    return loaded.Module;
}

} // namespace tembrook
