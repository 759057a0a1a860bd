#include "import/ImportModule.h"

namespace tembrook {

namespace {

class TImporter final : public TImportModule {
public:
    TResult<TImportReport> ImportRegion(const TImportOptions& options, const TImportProgress& progress) const override
    {
        return tembrook::ImportRegion(options, progress);
    }
};

} // namespace

} // namespace tembrook

// The module's one exported symbol (the rest is hidden).
extern "C" __attribute__((visibility("default"))) const tembrook::TImportModule* TembrookImportModule(int interfaceVersion)
{
    static const tembrook::TImporter importer;
    return interfaceVersion == tembrook::ImportModuleInterface ? &importer : nullptr;
}
