#pragma once
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace tembrook::region {

// Raster geometry: world x = column, world y = stored row (row 0 at the bottom).
constexpr int Size = 1800;
constexpr int PixelCount = Size * Size;
constexpr double KmPerPixel = 0.3179;
// The part of the raster the program counts and paints.
constexpr int WindowLeft = 40, WindowRight = 1760, WindowBottom = 160, WindowTop = 1640;
constexpr int TownCount = 179;
constexpr int SubprefectureCount = 14;

inline int At(int x, int y) { return y * Size + x; }
inline int ColumnOf(int index) { return index % Size; }
inline int RowOf(int index) { return index / Size; }

enum class TSettlement { City, Town, Village };

// One municipality as generated.
struct TTown {
    int No = 0;                // 1..179, line of ShichosonName.csv and tbReserved
    int Subprefecture = 0;     // 1..14
    int NumberInSub = 0;       // 1..30
    QString Stem;              // name without 市/町/村
    QString Name;
    TSettlement Kind = TSettlement::Town;
    int SeedX = 0, SeedY = 0;  // where it grew from (pixels)
    double CenterX = 0, CenterY = 0; // mean of its dry-land pixels
    int Area = 0;              // pixels (1 pixel = 0.101 km2)
    int Island = 0;            // 0 mainland, else the island it lies on
    double Urban = 0;          // 0..1, how built-up
};

// Land and ownership of every pixel.
struct TTerrain {
    std::vector<std::uint8_t> Land; // 0 sea, 1 mainland, 2.. island (Island + 1)
    std::vector<std::uint8_t> Lake; // 1 inside a lake (second-class municipality pixels)
    std::vector<std::uint8_t> Town; // municipality number, 0 for sea
    std::vector<std::int32_t> CoastDistance; // 4-neighbour steps to the sea, 0 at sea
};

struct TRoad {
    int A = 0, B = 0;           // municipality numbers
    double Km = 0;
    std::vector<int> Path;      // pixel indices from A's centre to B's centre
    bool Drawn = false;         // part of the main road network shown on the map
    bool Bridge = false;
};

struct TPlan {
    std::uint64_t Seed = 0;
    TTerrain Terrain;
    std::vector<TTown> Towns;                 // element No - 1
    std::array<QString, SubprefectureCount + 1> SubprefectureNames; // [1..14]
    std::vector<TRoad> Roads;
    std::vector<std::vector<double>> Distance; // [a-1][b-1] km; < 0 when no road joins them
    std::vector<std::vector<int>> Rivers;      // pixel paths from source to mouth

    TTown& TownNo(int no) { return Towns[static_cast<std::size_t>(no - 1)]; }
    const TTown& TownNo(int no) const { return Towns[static_cast<std::size_t>(no - 1)]; }
};

} // namespace tembrook::region
