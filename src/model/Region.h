#pragma once
#include "model/Reach.h"
#include "platform/FixedArray.h"
#include "platform/ZeroFilledArray.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace tembrook {

// ---- Capacities and numbering ----
constexpr int MunicipalityCount = 179;   // municipalities 1..179
constexpr int SubprefectureCount = 14;   // subprefectures 1..14
constexpr int MaxNumberInSubprefecture = 30;
constexpr int MaxHan = 1000;             // sub-compartments per municipality
constexpr int SpeciesCount = 3;          // 0 larch, 1 Todo fir, 2 sugi
constexpr int ClassCount = 29;           // top-end diameter classes 0..28 (i x 20 mm)
constexpr int KindCount = 5;             // business kinds 0..4
constexpr int MaxBusinesses = 150;       // per kind
constexpr int MaxCatalogs = 500;
constexpr int RasterSize = 1800;         // the raster is RasterSize x RasterSize pixels
constexpr double NoRoadDistance = 999.0; // km: a pair the distance file gives as "-"

// Within the model's capacity; a region may declare fewer (TRegion::HasMunicipality).
inline bool IsMunicipality(int no) { return no >= 1 && no <= MunicipalityCount; }

// ---- Raster ----
#pragma pack(push, 1)
struct TTrueColorBitmap {
    std::uint8_t tbReserved = 0; // municipality number 1..179, 0 outside every municipality
    std::uint8_t tbBlue = 0;
    std::uint8_t tbGreen = 0;
    std::uint8_t tbRed = 0;
};

struct TBitmapFileHeader {
    std::uint16_t bfType = 0;
    std::uint32_t bfSize = 0;
    std::uint16_t bfReserved1 = 0;
    std::uint16_t bfReserved2 = 0;
    std::uint32_t bfOffBits = 0;
};

struct TBitmapInfoHeader {
    std::uint32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::uint16_t biPlanes = 0;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPixPerMeter = 0;
    std::int32_t biYPixPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImporant = 0;
    std::uint32_t biDummy0 = 0;
    std::uint32_t biDummy1 = 0;
    std::uint32_t biDummy2 = 0;
    std::uint32_t biDummy3 = 0;
};
#pragma pack(pop)
static_assert(sizeof(TTrueColorBitmap) == 4);
static_assert(sizeof(TBitmapFileHeader) == 14);
static_assert(sizeof(TBitmapInfoHeader) == 56);

// Pixel at column i, stored row j is element j * 1800 + i; row 0 is the bottom edge of the map.
// Zero-filled by the system, not pixel by pixel: the raster's read fills it.
using TBitmap = TZeroFilledArray<TTrueColorBitmap, static_cast<std::size_t>(RasterSize) * RasterSize>;

// ---- Municipalities ----
struct THan {
    double Menseki = 0;  // area in hectares
    int JushuCode = 0;   // species code: 17 larch, 23/25 Todo fir, 2 sugi; others ignored
    int Rinrei = 0;      // stand age in years, 10..80 after loading
    // From Stands.csv when the region has it; 0: the yield books' default
    // (the municipality's Chiishisu, 2500 trees per ha).
    double SiteIndex = 0;  // dominant height in metres at age 40
    double TreesPerHa = 0; // planting density
};

using TGenbokuNoki = TFixedArray<int, 1, 12>; // log lead time in days by month 1..12
using TKeibetsuNum = std::array<std::array<int, ClassCount>, SpeciesCount>; // [species][class]

struct TShichoson {
    int ShinkokyokuNo = 0;
    QString Name;
    int Chiishisu = 0;                      // site index for the yield books
    int HanNum = 0;                         // valid entries of HanData
    TFixedArray<THan, 1, MaxHan, TZeroFilledArray> HanData; // pages beyond HanNum stay untouched
    TKeibetsuNum KeibetsuNum{};             // predicted logs by species and class
    TGenbokuNoki GenbokuNoki;
    int Total = 0;                          // first-class pixels in the scanned window
    int Total2 = 0;                         // second-class pixels
    int CenterX = 0, CenterY = 0;           // world (raster) coordinates of the centre
    int CenterX2 = 0, CenterY2 = 0;
};

using TShichosonData = std::array<TShichoson, MunicipalityCount + 1>; // element 0 unused
using TShichosonName = TFixedArray<TFixedArray<QString, 1, MaxNumberInSubprefecture>, 1, SubprefectureCount>;
using TKukanKyori = TFixedArray<TFixedArray<double, 1, MunicipalityCount>, 1, MunicipalityCount>; // km

struct TZendoNoki {
    TFixedArray<TGenbokuNoki, 1, SubprefectureCount> Genboku;
    int Kozozai = 0; // structural timber, days
    int CoreS = 0;   // square-section timber
    int CoreH = 0;   // rectangular beams
    int Lamina = 0;
    int GLam = 0;
    int Precut = 0;
};

// ---- Businesses and catalogues ----
struct TSpec {
    QString Name;
    int ShinkokyokuNo = 0;
    int ShichosonNo = 0;   // 0 when the municipality name matched none
    QString Shozaichi;     // address
    QString Denwa;         // telephone
    QString Seihin;        // products, free text
    int Line = 0;          // data line in Kojo.csv (1 = the first line after the header); breaks distance ties
    bool Catalog = false;  // has at least one catalogue entry
    TFixedArray<QString, 1, 5> SeihinShubetsu;
};

struct TKojoList {
    int Num = 0;
    TFixedArray<TSpec, 1, MaxBusinesses> Spec;
};

using TKojo = std::array<TKojoList, KindCount>;

struct TCatalogEntry {
    QString Name;
    int No = 0;
};

using TCatalog = TFixedArray<TCatalogEntry, 1, MaxCatalogs>;

// Where a declared region's raster lies: the coordinate system (WKT) and the
// six numbers of its geotransform (GDAL order: x0, dx, 0, y0, 0, -dy) for the
// picture with rows counted downward from its top, as GDAL and world files see it.
struct TRegionGrid {
    QString Wkt;
    std::array<double, 6> GeoTransform{};
};

// The loaded region tables, owned by the main window for the life of the
// program. The selection and what it derives live in TSelection (its business
// rows); Kojo stays in file order.
// About 16 MB, nearly all of it in the raster and the sub-compartment tables,
// which are zero-filled pages from the system that cost nothing until used;
// allocate the region on the heap all the same (std::make_unique<TRegion>()).
struct TRegion {
    std::filesystem::path Dir; // working directory holding the region files

    // Municipalities 1..Municipalities and subprefectures 1..Subprefectures:
    // the full capacity unless the region's declaration (Region.json) says fewer.
    int Municipalities = MunicipalityCount;
    int Subprefectures = SubprefectureCount;
    std::optional<TRegionGrid> Grid; // only a declared region knows where it lies
    TReachRadii Radii = DefaultReachRadii; // Region.json "reach_km", else 50/100/150

    TBitmapFileHeader FHeader;
    TBitmapInfoHeader IHeader;
    TBitmap Bitmap{};
    TShichosonName ShichosonName;
    TFixedArray<QString, 1, SubprefectureCount> SubprefectureNames; // ShichosonCode.csv column 1, first seen per group
    TKukanKyori Kukankyori;
    TKojo Kojo{};
    bool RestrictedMode = false;
    // What loading found wrong but could go on from, in the order found, for
    // the program or the batch command to show (loaders never show anything).
    QStringList LoadWarnings;

    TShichosonData ShichosonData{};
    TCatalog Catalog;
    TZendoNoki ZendoNoki;

    std::filesystem::path File(const char* name) const { return Dir / name; }

    const TTrueColorBitmap& Pixel(int column, int row) const
    {
        return Bitmap[static_cast<std::size_t>(row) * RasterSize + static_cast<std::size_t>(column)];
    }
    bool HasMunicipality(int no) const { return no >= 1 && no <= Municipalities; }
    // Road distance in km; 999.0 when either number is not a municipality.
    double Distance(int a, int b) const
    {
        return (HasMunicipality(a) && HasMunicipality(b)) ? Kukankyori[a][b] : NoRoadDistance;
    }
};

// Per-municipality file names: folder-and-prefix + "%.3d" + extension, e.g. "Logs/KNum007.txt".
// "カラマツ", "トドマツ", "スギ" for species 0..2; empty for any other.
QString SpeciesName(int species);

std::filesystem::path NumberedFile(const std::filesystem::path& dir, const char* folder, const char* prefix, int no, const char* extension);

} // namespace tembrook
