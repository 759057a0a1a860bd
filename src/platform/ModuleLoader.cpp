/*
 * Turns a module description into the address of its entry function. Candidates lists the paths to
 * try, LoadModuleEntry takes the first one that exists, and Open loads it and looks up the symbol.
 * Only a missing file moves the search on; a file that exists but fails to load ends it with that
 * failure.
 */
#include "platform/ModuleLoader.h"

#include <QStringList>
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tembrook {

namespace {

namespace fs = std::filesystem;

QString PathText(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

std::vector<fs::path> Candidates(const TModuleSpec& spec)
{
    // A non-empty variable is the sole candidate: if its file is missing, the other places are not
    // tried.
    if (const char* chosen = std::getenv(spec.Environment); chosen && *chosen) return {fs::path(chosen)};
    std::vector<fs::path> paths;
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        paths.push_back(program.parent_path() / spec.FileName);
        // For a program at /opt/x/bin/app this gives /opt/x/lib/tembrook/ plus the file name;
        // normalizing removes the ".." from the path shown in messages.
        paths.push_back((program.parent_path() / ".." / "lib" / "tembrook" / spec.FileName).lexically_normal());
    }
    if (spec.BuildPath) paths.emplace_back(spec.BuildPath);
    return paths;
}

TResult<void*> Open(const TModuleSpec& spec, const fs::path& path)
{
    // RTLD_NOW makes an unresolved symbol fail here, with a reason to report, instead of at some
    // later call into the module.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Read once into a variable, because dlerror clears its message when called and a second
        // call would return null.
        const char* reason = dlerror();
        return Failure(QStringLiteral("the %1 module %2 cannot be loaded (%3)")
                           .arg(QString::fromUtf8(spec.What), PathText(path),
                                QString::fromUtf8(reason ? reason : "unknown reason")));
    }
    void* entry = dlsym(handle, spec.EntryName);
    if (!entry) {
        dlclose(handle);
        return Failure(QStringLiteral("the %1 module %2 belongs to another version of the program")
                           .arg(QString::fromUtf8(spec.What), PathText(path)));
    }
    return entry;  // kept loaded: the module's objects live as long as the process
}

} // namespace

TResult<void*> LoadModuleEntry(const TModuleSpec& spec)
{
    QStringList looked;
    for (const fs::path& path : Candidates(spec)) {
        std::error_code error;
        if (!fs::exists(path, error)) {
            looked << PathText(path);
            continue;
        }
        // dlopen of a named pipe waits for a writer for ever, and of a device reads without end.
        if (!fs::is_regular_file(path, error))
            return Failure(QStringLiteral("the %1 module %2 cannot be loaded (not a regular file)")
                               .arg(QString::fromUtf8(spec.What), PathText(path)));
        return Open(spec, path);
    }
    return Failure(QStringLiteral("%1 is not available: the module %2 is missing (looked for %3)")
                       .arg(QString::fromUtf8(spec.What), QString::fromUtf8(spec.FileName), looked.join(QStringLiteral(", "))));
}

} // namespace tembrook
