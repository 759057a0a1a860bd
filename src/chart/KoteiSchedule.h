#pragma once
#include "canvas/GraphTypes.h"
#include "chart/Kotei.h"
#include "model/Region.h"

#include <QDate>
#include <vector>

namespace tembrook {

// The chart's rows, top to bottom in the window: logs, structural lumber,
// core-dried square and flat timber, laminae, glulam, precut, construction.
enum class TKoteiRow { Construction, Precut, GLam, CoreH, CoreS, Lamina, Kozo, Logs };

// Short name of a row, as the batch command prints it ("construction", "kozo", ...).
const char* KoteiRowKey(TKoteiRow row);

// The five member check boxes of the window; all checked at start.
struct TKoteiChecks {
    bool Kozo = true;   // KozoCB, structural lumber
    bool CoreS = true;  // CoreSCB, core-dried square timber
    bool CoreH = true;  // CoreHCB, core-dried flat timber
    bool Lamina = true; // LaminaCB
    bool GLam = true;   // GLamCB, glulam
};

// One bar of the chart: Days days from From, in the band Y0..Y1 (world y).
// Arrow is the flag the schedule hands to the bar; a bar of KenchikuNissu days
// is drawn like the construction bar and never shows its arrow.
struct TKoteiBarSpec {
    TKoteiRow Row = TKoteiRow::Construction;
    TJwColor Colour = GREEN_;
    int Days = 0;
    bool Arrow = false;
    double Y0 = 0, Y1 = 0;
    QDate From;

    QDate To() const { return From.addDays(Days); }
    bool DrawsArrow() const { return Arrow && Days != KenchikuNissu; }
    friend bool operator==(const TKoteiBarSpec&, const TKoteiBarSpec&) = default;
};

// The bars of the chart for construction start `start`, in drawing order,
// scheduled backwards with member lead times `noki` and the municipality's log
// lead times by month `genbokuNoki` (all in days).
std::vector<TKoteiBarSpec> KoteiSchedule(const QDate& start, const TKoteiChecks& checks, const TZendoNoki& noki,
                                         const TGenbokuNoki& genbokuNoki);

} // namespace tembrook
