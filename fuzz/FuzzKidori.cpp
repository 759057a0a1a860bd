// The sawing table: a parse gives a table or a message naming the file, never both.
#include "members/Buzai.h"

#include <cstdint>
#include <cstdlib>

using namespace tembrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto outcome = ParseKidori(bytes, "Kidori.txt");
    if (!outcome && !outcome.Error().contains("Kidori.txt")) std::abort();
    return 0;
}
