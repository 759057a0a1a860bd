#pragma once
#include "harvest/YieldModel.h"

namespace tembrook {

// What the two yield books look like from outside: file, sheet names and the
// cells the harvest runs write and read. Shared by the built-in books and the
// workbook generator so both expose the same cells.
struct TYieldBook {
    const char* FileName;      // in the workbook folder
    const char* InputSheet;
    const char* OutputSheet;
    int AgeRow;                // output sheet stand-age cell: (AgeRow, AgeColumn)
    int OutputRow;             // output sheet row of logs per ha, columns OutputFirstColumn + class
    const TYieldParameters& Parameters;
};

constexpr int YieldBookCount = 2; // 0 larch, 1 fir (also sugi)
const TYieldBook& YieldBook(int kind);

constexpr int InputColumn = 7;        // G
constexpr int SiteIndexRow = 3;       // G3
constexpr int PlantingDensityRow = 4; // G4
constexpr int InputAgeRow = 5;        // G5
constexpr int AgeColumn = 2;          // B
constexpr int OutputFirstColumn = 4;  // D: class 0 .. AF: class 28

// Values the books hold before anything is written.
constexpr double DefaultSiteIndex = 17;
constexpr double DefaultPlantingDensity = 2500;
constexpr double DefaultAge = 40;

} // namespace tembrook
