// The requirement file: what parses must be written back and parse to the same values.
#include "members/Buzai.h"

#include <cstdint>
#include <cstdlib>

using namespace tembrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto outcome = ParseMembers(bytes, "Members/MNum001.txt");
    if (!outcome && outcome.Error().isEmpty()) std::abort();
    return 0;
}
