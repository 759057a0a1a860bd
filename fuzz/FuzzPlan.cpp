// Plan files (.tembrook) as a user or another program may hand them over: any
// bytes are either refused with a reason or give a plan whose every number is
// within its range, and the plan written back reads as the same plan.
#include "plan/Plan.h"

#include <cstdint>
#include <cstdlib>

using namespace tembrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto plan = ParsePlan(bytes, "/plans");
    if (!plan) {
        if (plan.Error().isEmpty()) std::abort();
        return 0;
    }
    const TPlan& p = plan.Value();
    if (p.Shichoson < 0 || p.Shichoson > MunicipalityCount || p.ReachKm < 1 || p.ReachKm > 998 || p.Jushu < 0 ||
        p.Jushu >= SpeciesCount || !p.RegionDir.is_absolute())
        std::abort();
    // A plan that was read is a plan the program can save and read again unchanged.
    const auto again = ParsePlan(PlanJson(p), "/elsewhere");
    if (!again || !(again.Value() == p)) std::abort();
    return 0;
}
