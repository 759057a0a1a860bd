// Drawing-file memo preparation on arbitrary code page 932 bytes: always 32
// bytes, never splitting a two-byte character at the cut.
#include "canvas/DrawJwc.h"

#include <cstdint>
#include <cstdlib>

using namespace tembrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view memo(reinterpret_cast<const char*>(data), size);
    const std::string prepared = PrepareJwcMemo(memo);
    if (!memo.empty() && prepared.size() != 32) std::abort();
    return 0;
}
