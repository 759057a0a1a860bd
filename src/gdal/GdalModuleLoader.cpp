/*
 * Loads the GDAL module through the shared loader, passing its names, the environment variable, an
 * optional build-tree path and the interface version.
 */
#include "gdal/GdalModule.h"

#include "platform/ModuleLoader.h"

namespace tembrook {

TResult<const TGdalModule*> LoadGdalModule()
{
#ifdef TEMBROOK_GDAL_MODULE_BUILD_PATH
    const char* buildPath = TEMBROOK_GDAL_MODULE_BUILD_PATH;
#else
    const char* buildPath = nullptr;
#endif
    return LoadModuleInterface<TGdalModule>(
        {GdalModuleFileName, GdalModuleEntryName, "TEMBROOK_GDAL_MODULE", buildPath, "GDAL"}, GdalModuleInterface);
}

} // namespace tembrook
