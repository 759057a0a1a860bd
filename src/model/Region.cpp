#include "model/Region.h"

#include <cstdio>

namespace tembrook {

std::filesystem::path NumberedFile(const std::filesystem::path& dir, const char* folder, const char* prefix, int no, const char* extension)
{
    char name[64];
    std::snprintf(name, sizeof name, "%s%.3d%s", prefix, no, extension);
    return dir / folder / name;
}

} // namespace tembrook
