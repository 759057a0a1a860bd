#pragma once
#include "model/Region.h"

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <optional>
#include <vector>

namespace tembrook {

// The declaration file of a region made from GIS sources, or of any region
// with its own reach radii. A region folder without it is read with the full
// capacities (179 municipalities, 14 subprefectures) and the radii 50/100/150;
// with it, the loaders read exactly the declared counts, and the program offers
// the declared radii. Every key may be left out: its default holds.
inline constexpr const char* RegionDeclarationFile = "Region.json";

struct TDeclaredSource {
    QString Role;   // "municipalities", "roads", "forests", ...
    QString File;   // as given on the command line
    QString Sha256; // hex digest of its bytes
};

struct TRegionDeclaration {
    int Municipalities = MunicipalityCount; // 1..179
    int Subprefectures = SubprefectureCount; // 1..14
    TRegionGrid Grid;                        // no CRS and all zeros when none is declared
    std::optional<TReachRadii> Radii;        // "reach_km": the region's own radii
    std::vector<TDeclaredSource> Sources;
};

// The declaration as the file holds it: UTF-8 JSON, indented.
QByteArray RegionDeclarationBytes(const TRegionDeclaration& declaration);

// The declaration in dir, or nothing when the folder has none. A broken one
// throws FileError naming it.
std::optional<TRegionDeclaration> ReadRegionDeclaration(const std::filesystem::path& dir);

// Reads region.Dir/Region.json when it is there and sets the counts, the
// grid and the radii; leaves the region as it is when it is absent. A broken declaration
// throws FileError naming it.
void LoadRegionDeclaration(TRegion& region);

} // namespace tembrook
