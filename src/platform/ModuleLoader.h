#pragma once
// Parts of the program that pull in large libraries (GDAL and what it links)
// live in module libraries loaded the first time a caller needs them, so the
// programs start without them. This finds and opens such a module and hands
// back its one exported entry function.
#include "platform/Result.h"

namespace tembrook {

struct TModuleSpec {
    const char* FileName;     // e.g. "libtembrook_gdal.so"
    const char* EntryName;    // the one exported function
    const char* Environment;  // a variable that names the file instead, when set
    const char* BuildPath;    // the module in the build tree (tests, benchmarks), or null
    const char* What;         // what the module gives, for messages ("GDAL", "region import")
};

// The entry function of the module: looked for in spec.Environment when that
// is set, else beside the program, else in ../lib/tembrook from the program's
// folder (where the package installs it), else at spec.BuildPath. The module
// stays loaded for the life of the process. The failure says what is missing
// in words a user can act on.
TResult<void*> LoadModuleEntry(const TModuleSpec& spec);

// The interface T a module hands out through its entry function
// `const T* Entry(int interfaceVersion)`, loaded on the first call for that T
// and kept; null from the entry (another interface version) is a failure.
template <typename T>
TResult<const T*> LoadModuleInterface(const TModuleSpec& spec, int interfaceVersion)
{
    struct TLoaded {
        const T* Module = nullptr;
        QString Error;
    };
    static const TLoaded loaded = [&]() -> TLoaded {
        const auto entry = LoadModuleEntry(spec);
        if (!entry) return {nullptr, entry.Error()};
        using TEntry = const T* (*)(int);
        const T* module = reinterpret_cast<TEntry>(entry.Value())(interfaceVersion);
        if (!module)
            return {nullptr, QStringLiteral("the %1 module belongs to another version of the program").arg(QString::fromUtf8(spec.What))};
        return {module, {}};
    }();
    if (!loaded.Module) return Failure(loaded.Error);
    return loaded.Module;
}

} // namespace tembrook
