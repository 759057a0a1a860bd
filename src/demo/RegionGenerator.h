#pragma once
#include <cstdint>
#include <filesystem>

namespace tembrook::region {

struct TRegionOptions {
    std::uint64_t Seed = 0x7E3B500Cull;
    bool FullMatrix = false; // KukanKyori.csv with the upper triangle too
};

// Writes the whole invented region into dir (created when absent): the CSV
// tables in Shift-JIS with CR LF, Noki.txt, Kidori.txt, ZelmoraNo.bmp, the
// catalogue JPEGs and the empty Maps, Logs and Members folders. The same
// options always give the same bytes. Needs a QGuiApplication (fonts).
// Throws std::runtime_error when a file cannot be written.
void GenerateRegion(const std::filesystem::path& dir, const TRegionOptions& options);

} // namespace tembrook::region
