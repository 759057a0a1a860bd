#pragma once
#include "Businesses.h"
#include "Forests.h"
#include "RegionPlan.h"

#include <cstdint>
#include <filesystem>

namespace tembrook::region {

struct TRegionOptions {
    std::uint64_t Seed = 0x7E3B500Cull;
    bool FullMatrix = false; // KukanKyori.csv with the upper triangle too
};

// The invented region before it is written: the plan, its stands, businesses
// and catalogues.
struct TGeneratedRegion {
    TPlan Plan;
    std::vector<TStand> Stands;
    std::vector<TBusiness> Businesses;
    std::vector<TCatalogue> Catalogues;
};
TGeneratedRegion MakeRegion(const TRegionOptions& options);

// Writes a made region into dir as GenerateRegion does.
void WriteRegion(const std::filesystem::path& dir, const TGeneratedRegion& region, const TRegionOptions& options);

// Writes the whole invented region into dir (created when absent): the CSV
// tables in Shift-JIS with CR LF, Noki.txt, Kidori.txt, ZelmoraNo.bmp, the
// catalogue JPEGs and the empty Maps, Logs and Members folders. The same
// options always give the same bytes. Needs a QGuiApplication (fonts).
// Throws std::runtime_error when a file cannot be written.
void GenerateRegion(const std::filesystem::path& dir, const TRegionOptions& options);

} // namespace tembrook::region
