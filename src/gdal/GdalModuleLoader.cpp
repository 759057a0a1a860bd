#include "gdal/GdalModule.h"

#include <QStringList>
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tembrook {

namespace {

namespace fs = std::filesystem;

struct TLoadedModule {
    const TGdalModule* Module = nullptr;
    QString Error;
};

QString PathText(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

std::vector<fs::path> Candidates()
{
    if (const char* chosen = std::getenv("TEMBROOK_GDAL_MODULE"); chosen && *chosen) return {fs::path(chosen)};
    std::vector<fs::path> paths;
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        paths.push_back(program.parent_path() / GdalModuleFileName);
        paths.push_back((program.parent_path() / ".." / "lib" / "tembrook" / GdalModuleFileName).lexically_normal());
    }
#ifdef TEMBROOK_GDAL_MODULE_BUILD_PATH
    // Tests and benchmarks run from their own folders of the build tree.
    paths.emplace_back(TEMBROOK_GDAL_MODULE_BUILD_PATH);
#endif
    return paths;
}

TLoadedModule Open(const fs::path& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        return {nullptr, QStringLiteral("the GDAL module %1 cannot be loaded (%2)")
                             .arg(PathText(path), QString::fromUtf8(reason ? reason : "unknown reason"))};
    }
    using TEntry = const TGdalModule* (*)(int);
    const auto entry = reinterpret_cast<TEntry>(dlsym(handle, GdalModuleEntryName));
    const TGdalModule* module = entry ? entry(GdalModuleInterface) : nullptr;
    if (!module) {
        dlclose(handle);
        return {nullptr, QStringLiteral("the GDAL module %1 belongs to another version of the program").arg(PathText(path))};
    }
    return {module, {}};  // kept loaded: the module's objects live as long as the process
}

TLoadedModule Load()
{
    const std::vector<fs::path> candidates = Candidates();
    QStringList looked;
    for (const fs::path& path : candidates) {
        std::error_code error;
        if (!fs::exists(path, error)) {
            looked << PathText(path);
            continue;
        }
        return Open(path);
    }
    return {nullptr, QStringLiteral("GDAL is not available: the module %1 is missing (looked for %2)")
                         .arg(QString::fromUtf8(GdalModuleFileName), looked.join(QStringLiteral(", ")))};
}

} // namespace

TResult<const TGdalModule*> LoadGdalModule()
{
    static const TLoadedModule loaded = Load();
    if (!loaded.Module) return Failure(loaded.Error);
    return loaded.Module;
}

} // namespace tembrook
