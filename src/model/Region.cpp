/*
 * Builds the paths of numbered files and maps species numbers to their names.
 */
#include "model/Region.h"

#include <cstdio>

namespace tembrook {

std::filesystem::path NumberedFile(const std::filesystem::path& dir, const char* folder, const char* prefix, int no, const char* extension)
{
    char name[64];
    // Writes at most 63 characters and the ending zero, so an overlong name is cut short.
    std::snprintf(name, sizeof name, "%s%.3d%s", prefix, no, extension);
    return dir / folder / name;
}

QString SpeciesName(int species)
{
    switch (species) {
    case 0: return QStringLiteral("カラマツ");
    case 1: return QStringLiteral("トドマツ");
    case 2: return QStringLiteral("スギ");
    default: return {};
    }
}

} // namespace tembrook
