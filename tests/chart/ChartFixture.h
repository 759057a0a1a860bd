#pragma once
#include "chart/KoteiSchedule.h"

#include <QDate>
#include <memory>
#include <ostream>

namespace tembrook {

// Readable failures for the chart's value types.
inline void PrintTo(const QDate& d, std::ostream* os) { *os << d.toString(Qt::ISODate).toStdString(); }
inline void PrintTo(const TKoteiBarSpec& b, std::ostream* os)
{
    *os << KoteiRowKey(b.Row) << ' ' << b.From.toString(Qt::ISODate).toStdString() << " +" << b.Days
        << (b.Arrow ? " arrow" : " no-arrow");
}

namespace test {

// The example lead times: Precut 30, GLam 45, CoreH 60, CoreS 40, Lamina 20,
// Kozozai 50 days.
inline TZendoNoki ExampleNoki()
{
    TZendoNoki n;
    n.Precut = 30;
    n.GLam = 45;
    n.CoreH = 60;
    n.CoreS = 40;
    n.Lamina = 20;
    n.Kozozai = 50;
    return n;
}

// Log lead times that differ in every month (100 + month days), so the month
// the schedule looks up shows in the result.
inline TGenbokuNoki MonthlyGenbokuNoki()
{
    TGenbokuNoki g;
    for (int month = 1; month <= 12; ++month) g[month] = 100 + month;
    return g;
}

inline TKoteiChecks NoChecks() { return {false, false, false, false, false}; }

// The municipality the chart fixtures show.
constexpr int FixtureMunicipality = 7;

// A region with one municipality (FixtureMunicipality), the example member lead
// times and monthly log lead times. About 16 MB, so on the heap.
inline std::unique_ptr<TRegion> FixtureRegion()
{
    auto region = std::make_unique<TRegion>();
    region->ShichosonData[7].Name = QStringLiteral("桧原町");
    region->ShichosonData[7].GenbokuNoki = MonthlyGenbokuNoki();
    const TZendoNoki noki = ExampleNoki();
    region->ZendoNoki.Precut = noki.Precut;
    region->ZendoNoki.GLam = noki.GLam;
    region->ZendoNoki.CoreH = noki.CoreH;
    region->ZendoNoki.CoreS = noki.CoreS;
    region->ZendoNoki.Lamina = noki.Lamina;
    region->ZendoNoki.Kozozai = noki.Kozozai;
    return region;
}

} // namespace test
} // namespace tembrook
