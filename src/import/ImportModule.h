#pragma once
// The importer reads GIS sources with GDAL, which the programs do not load at
// start: it lives in a module library (libtembrook_import.so) loaded the first
// time a region is imported, behind this narrow interface.
#include "import/RegionImport.h"

namespace tembrook {

// The version of this interface; a module built for another one is refused.
inline constexpr int ImportModuleInterface = 1;
// The module's file name, and its one exported function:
// const TImportModule* TembrookImportModule(int interfaceVersion), null when the versions differ.
inline constexpr const char* ImportModuleFileName = "libtembrook_import.so";
inline constexpr const char* ImportModuleEntryName = "TembrookImportModule";

class TImportModule {
public:
    virtual ~TImportModule() = default;
    virtual TResult<TImportReport> ImportRegion(const TImportOptions& options, const TImportProgress& progress) const = 0;
};

// ImportRegion through the module, loaded on the first call (from
// $TEMBROOK_IMPORT_MODULE when set, else beside the program or in
// ../lib/tembrook); a missing module is a failure saying so.
TResult<TImportReport> ImportRegionOnDemand(const TImportOptions& options, const TImportProgress& progress = {});

} // namespace tembrook
