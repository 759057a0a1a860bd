#include "chart/KoteiSchedule.h"

namespace tembrook {

const char* KoteiRowKey(TKoteiRow row)
{
    switch (row) {
    case TKoteiRow::Construction: return "construction";
    case TKoteiRow::Precut: return "precut";
    case TKoteiRow::GLam: return "glam";
    case TKoteiRow::CoreH: return "coreh";
    case TKoteiRow::CoreS: return "cores";
    case TKoteiRow::Lamina: return "lamina";
    case TKoteiRow::Kozo: return "kozo";
    case TKoteiRow::Logs: return "logs";
    }
    return "?";
}

// m is the running date: the earliest member start found so far. Once cleared,
// the arrow flag stays cleared until the log bar, whose arrow is always drawn.
std::vector<TKoteiBarSpec> KoteiSchedule(const QDate& start, const TKoteiChecks& checks, const TZendoNoki& noki,
                                         const TGenbokuNoki& genbokuNoki)
{
    std::vector<TKoteiBarSpec> bars;
    bool arrow = true;
    auto bar = [&](TKoteiRow row, TJwColor colour, int days, double y0, double y1, const QDate& from) {
        bars.push_back({row, colour, days, arrow, y0, y1, from});
    };
    // Whole days between two dates (a - b).
    auto daysBetween = [](const QDate& a, const QDate& b) { return b.daysTo(a); };

    bar(TKoteiRow::Construction, GREEN_, KenchikuNissu, 3, 7, start);

    const QDate p = start.addDays(-noki.Precut);
    bar(TKoteiRow::Precut, BLUE_, noki.Precut, 13, 17, p);

    // The glulam start is the reference for the laminae even when glulam is not used.
    QDate m = p.addDays(-noki.GLam);
    if (checks.GLam) bar(TKoteiRow::GLam, RED_, noki.GLam, 23, 27, m);

    if (checks.CoreH) {
        m = p.addDays(-noki.CoreH);
        bar(TKoteiRow::CoreH, BLUE_, noki.CoreH, 41.5, 44.5, m);
    }

    if (checks.CoreS) {
        if (daysBetween(p, m) == noki.CoreH)
            arrow = false; // starts together with the bar that set m
        else
            m = p.addDays(-noki.CoreS); // ends at the precut start
        bar(TKoteiRow::CoreS, BLUE_, noki.CoreS, 45.5, 48.5, m);
    }

    if (checks.Lamina) {
        if (daysBetween(p, m) == noki.GLam)
            m = p.addDays(-noki.GLam - noki.Lamina); // ends at the glulam start
        else
            arrow = false; // starts with the earliest bar so far
        bar(TKoteiRow::Lamina, GREEN_, noki.Lamina, 33, 37, m);
    }

    if (checks.Kozo) {
        if (noki.Kozozai > daysBetween(p, m))
            m = p.addDays(-noki.Kozozai); // ends at the precut start
        else
            arrow = false;
        bar(TKoteiRow::Kozo, RED_, noki.Kozozai, 53, 57, m);
    }

    // Logs end at the earliest member start, with the lead time of that month.
    arrow = true;
    const int logDays = genbokuNoki[m.month()];
    m = m.addDays(-logDays);
    bar(TKoteiRow::Logs, GREEN_, logDays, 63, 67, m);
    return bars;
}

} // namespace tembrook
