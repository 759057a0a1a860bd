#pragma once
#include "members/Buzai.h"
#include "members/BuzaiGrid.h"

#include <cstdint>

namespace tembrook {

// The resource-status grid: a header row and one row per class 6..21.
constexpr int ShigenGridRowCount = 17;
constexpr int ShigenGridColumnCount = 4;

// Logs of each class the requirements of one species consume.
using TLogUse = TFixedArray<int, KidoriFirstClass, KidoriLastClass>;

// x truncated toward zero, plus 1 when x had a fractional part.
std::int64_t RoundUp(double x);

// Every member size adds its rounded-up log count to every class whose sawing entry for that
// size is positive (glulam counts laminae: pieces x LaminaCounts[l] per log's laminae).
TLogUse LogUse(const TMembers& members, const TKidori& kidori, int species);

QStringList ShigenGridHeader();
// Column 3: use as a percentage of the resource ("%8.5f"), " NG" for use without resource.
QString UseRatioText(int resource, int use);
// A shortage: logs used where the class has none (" NG"), or more than the resource.
bool IsShortage(int resource, int use);
// All 17 rows as the cells read ("%3d", "%8d", "%6d", "%8.5f"; '.' as decimal separator).
TGridText ShigenTable(const TKeibetsuNum& keibetsu, const TMembers& members, const TKidori& kidori, int species);

} // namespace tembrook
