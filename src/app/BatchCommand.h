#pragma once
#include "model/Region.h"
#include "platform/StatusPanels.h"

#include <QString>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tembrook {

// Arguments of one batch subcommand: positional words and --name value options.
struct TBatchArgs {
    std::vector<std::string> Positional;
    std::map<std::string, std::string> Options; // "--dir" -> "DIR"
    std::vector<std::string> Flags;             // options given without a value

    std::string Option(const std::string& name, const std::string& fallback = {}) const;
    bool Has(const std::string& name) const { return Options.count(name) > 0; }
};

// Splits argv; every option in valueOptions takes the following word as its value.
// Throws std::invalid_argument for an unknown option or a missing value.
TBatchArgs ParseBatchArgs(const std::vector<std::string>& args, const std::vector<std::string>& valueOptions,
                          const std::vector<std::string>& flagOptions = {});

using TBatchFunction = int (*)(const std::vector<std::string>& args);

// Each subcommand registers itself from its own source file:
//   static TBatchRegistrar reg("check", "check [--dir DIR]", &RunCheck);
struct TBatchRegistrar {
    TBatchRegistrar(const char* name, const char* usage, TBatchFunction function);
};

// The region of a data directory loaded as the program's start-up loads it
// (files in the program's order, then the raster and its centres when the map
// is built in). FileError propagates to the caller.
std::unique_ptr<TRegion> LoadBatchRegion(const std::filesystem::path& dir, TStatusPanels& status);

// Runs body; a FileError is reported on stderr as the program's message and gives exit status 2.
int RunGuarded(int (*body)(const TBatchArgs&), const TBatchArgs& args);

} // namespace tembrook
