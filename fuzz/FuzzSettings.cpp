// Tembrook.ini: anything but four integers is ignored; what is read writes back to the same line.
#include "FuzzTempDir.h"

#include "app/Settings.h"

#include <cstdint>
#include <cstdlib>

using namespace tembrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = fuzz::ScratchDir() / SettingsFile;
    fuzz::WriteInput(file, data, size);
    const auto bounds = ReadSettings(file);
    if (bounds) {
        const QByteArray line = SettingsLine(*bounds);
        fuzz::WriteInput(file, reinterpret_cast<const std::uint8_t*>(line.constData()), static_cast<std::size_t>(line.size()));
        if (ReadSettings(file) != bounds) std::abort();
    }
    return 0;
}
