#pragma once
#include <filesystem>

namespace tembrook::testing {

// The generated demo region in a temporary folder, made on first use and kept
// for the rest of the program (about 3 s). Needs a QGuiApplication (fonts).
const std::filesystem::path& DemoRegionDir();

} // namespace tembrook::testing
