#pragma once
#include "members/Buzai.h"
#include "model/Region.h"
#include "plan/OwnLayer.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QDate>
#include <array>
#include <filesystem>
#include <optional>

namespace tembrook {

// A planner's saved work: which region and municipality, the options of the
// map, the construction start, the species and the member requirements. Kept
// in a versioned JSON file (".tembrook") that the window and tembrook-batch
// read with the same code.
struct TPlan {
    std::filesystem::path RegionDir;         // the region folder (absolute once read)
    int Shichoson = 0;                       // 1..179, 0 for none
    int KenikiIndex = 1;                     // reach 0: 50 km, 1: 100 km, 2: 150 km
    std::array<bool, KindCount> Kinds{true, true, true, true, true}; // business kinds listed and marked
    QDate Chakko;                            // construction start; invalid when none was chosen
    int Jushu = 0;                           // species 0..2 of the member and resource windows
    std::optional<TMembers> Members;         // required pieces [species][kind][width][depth]; none: the file's
    std::vector<TOwnLayer> Layers;           // the planner's own layers, drawn first to last (features not saved)
    friend bool operator==(const TPlan&, const TPlan&) = default;
};

inline constexpr int PlanVersion = 1;
inline constexpr const char* PlanSuffix = "tembrook";
// Largest required count a plan holds (as the member grid takes).
inline constexpr int PlanMaxMemberCount = 999999999;

// The plan file's bytes: UTF-8 JSON, keys in alphabetical order, LF line ends.
QByteArray PlanJson(const TPlan& plan);

// The plan in bytes. A relative region folder is taken relative to `base` (the
// plan file's folder). Refuses, with a message saying what is wrong, anything
// that is not a plan of a version this program reads, and every number out of
// its range; nothing of a refused file is used.
TResult<TPlan> ParsePlan(const QByteArray& bytes, const std::filesystem::path& base);

// Reads and parses a plan file; the message names the file.
TResult<TPlan> ReadPlan(const std::filesystem::path& file);

// Whether the plan fits the region it names, whose municipalities are
// 1..municipalities (fewer than 179 in a declared region): a number beyond them
// is refused with a message naming the plan file, before anything is computed.
TResult<> CheckPlanFitsRegion(const TPlan& plan, int municipalities, const std::filesystem::path& file);

// Writes the plan through the checked write path (the old file stays on failure).
TResult<> WritePlan(const std::filesystem::path& file, const TPlan& plan);

} // namespace tembrook
