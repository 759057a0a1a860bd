#include "ChartFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tembrook;
using namespace tembrook::test;

namespace {

// Construction starts on 15 June 2027, so the precut start P is 16 May; the
// months of S, P, the member starts and the log start all differ.
const QDate S(2027, 6, 15);
const QDate P = S.addDays(-30);

struct TMemberBar {
    TKoteiRow Row;
    int FromP; // start, days relative to P
    int Days;
    bool Arrow;
};

struct TScheduleCase {
    const char* Name;
    TKoteiChecks Checks;
    TZendoNoki Noki;
    std::vector<TMemberBar> Members; // between the precut and the log bar, in drawing order
    int LogsEndFromP;                // the logs end at the earliest member start
};

TZendoNoki With(void (*change)(TZendoNoki&))
{
    TZendoNoki n = ExampleNoki();
    change(n);
    return n;
}

void PrintTo(const TScheduleCase& c, std::ostream* os) { *os << c.Name; }

class KoteiScheduleCases : public ::testing::TestWithParam<TScheduleCase> {};

TEST_P(KoteiScheduleCases, SchedulesBackwardsFromTheStart)
{
    const TScheduleCase& c = GetParam();
    const TGenbokuNoki genboku = MonthlyGenbokuNoki();
    const auto bars = KoteiSchedule(S, c.Checks, c.Noki, genboku);
    ASSERT_EQ(bars.size(), c.Members.size() + 3);

    EXPECT_EQ(bars.front(), (TKoteiBarSpec{TKoteiRow::Construction, GREEN_, KenchikuNissu, true, 3, 7, S}));
    EXPECT_EQ(bars[1], (TKoteiBarSpec{TKoteiRow::Precut, BLUE_, c.Noki.Precut, true, 13, 17, P}));

    for (std::size_t i = 0; i < c.Members.size(); ++i) {
        const TMemberBar& want = c.Members[i];
        const TKoteiBarSpec& got = bars[i + 2];
        SCOPED_TRACE(KoteiRowKey(want.Row));
        EXPECT_EQ(got.Row, want.Row);
        EXPECT_EQ(got.From, P.addDays(want.FromP));
        EXPECT_EQ(got.Days, want.Days);
        EXPECT_EQ(got.Arrow, want.Arrow);
    }

    // The log lead time is that of the month in which the earliest member starts.
    const TKoteiBarSpec& logs = bars.back();
    const QDate logsEnd = P.addDays(c.LogsEndFromP);
    EXPECT_EQ(logs.Row, TKoteiRow::Logs);
    EXPECT_EQ(logs.Days, genboku[logsEnd.month()]);
    EXPECT_EQ(logs.To(), logsEnd);
    EXPECT_TRUE(logs.Arrow);
}

using R = TKoteiRow;

INSTANTIATE_TEST_SUITE_P(
    Examples, KoteiScheduleCases,
    ::testing::Values(
        // Square timber starts with the flat timber, laminae with the earliest bar,
        // structural lumber (50 is not more than 60) too; none of the three has an arrow.
        TScheduleCase{"AllBoxes", TKoteiChecks{}, ExampleNoki(),
                      {{R::GLam, -45, 45, true}, {R::CoreH, -60, 60, true}, {R::CoreS, -60, 40, false},
                       {R::Lamina, -60, 20, false}, {R::Kozo, -60, 50, false}},
                      -60},
        // m is the glulam start even without a glulam bar; 50 > 45 moves it.
        TScheduleCase{"OnlyKozo", TKoteiChecks{true, false, false, false, false}, ExampleNoki(),
                      {{R::Kozo, -50, 50, true}},
                      -50},
        TScheduleCase{"NoBoxes", NoChecks(), ExampleNoki(), {}, -45},
        TScheduleCase{"OnlyLamina", TKoteiChecks{false, false, false, true, false}, ExampleNoki(),
                      {{R::Lamina, -65, 20, true}},
                      -65},
        // Square timber alone ends at the precut start, and the logs end where it starts.
        TScheduleCase{"OnlyCoreS", TKoteiChecks{false, true, false, false, false}, ExampleNoki(),
                      {{R::CoreS, -40, 40, true}},
                      -40},
        // GLam equal to CoreH: the square bar takes the glulam start, without arrow.
        TScheduleCase{"CoreSWhenGLamEqualsCoreH", TKoteiChecks{false, true, false, false, false},
                      With([](TZendoNoki& n) { n.GLam = 60; }),
                      {{R::CoreS, -60, 40, false}},
                      -60},
        // The square bar moved m by exactly GLam: the laminae still end at the glulam start.
        TScheduleCase{"LaminaAfterCoreSEqualToGLam", TKoteiChecks{false, true, false, true, false},
                      With([](TZendoNoki& n) { n.CoreS = 45; }),
                      {{R::CoreS, -45, 45, true}, {R::Lamina, -65, 20, true}},
                      -65},
        // A cleared arrow stays cleared even when a later bar moves m.
        TScheduleCase{"ArrowStaysCleared", TKoteiChecks{true, true, true, false, false},
                      With([](TZendoNoki& n) { n.Kozozai = 70; }),
                      {{R::CoreH, -60, 60, true}, {R::CoreS, -60, 40, false}, {R::Kozo, -70, 70, false}},
                      -70}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(KoteiSchedule, RowsKeepTheirBandsAndColours)
{
    struct TBand {
        TKoteiRow Row;
        TJwColor Colour;
        double Y0, Y1;
    };
    const std::vector<TBand> want{
        {R::Construction, GREEN_, 3, 7}, {R::Precut, BLUE_, 13, 17},   {R::GLam, RED_, 23, 27},
        {R::CoreH, BLUE_, 41.5, 44.5},   {R::CoreS, BLUE_, 45.5, 48.5}, {R::Lamina, GREEN_, 33, 37},
        {R::Kozo, RED_, 53, 57},         {R::Logs, GREEN_, 63, 67},
    };
    const auto bars = KoteiSchedule(S, TKoteiChecks{}, ExampleNoki(), MonthlyGenbokuNoki());
    ASSERT_EQ(bars.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(KoteiRowKey(want[i].Row));
        EXPECT_EQ(bars[i].Row, want[i].Row);
        EXPECT_EQ(bars[i].Colour, want[i].Colour);
        EXPECT_DOUBLE_EQ(bars[i].Y0, want[i].Y0);
        EXPECT_DOUBLE_EQ(bars[i].Y1, want[i].Y1);
    }
}

TEST(KoteiSchedule, NineteenDayMemberBarShowsNoArrow)
{
    TZendoNoki noki = ExampleNoki();
    noki.Lamina = KenchikuNissu;
    const auto bars = KoteiSchedule(S, TKoteiChecks{false, false, false, true, false}, noki, MonthlyGenbokuNoki());
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_EQ(bars[2].Row, TKoteiRow::Lamina);
    EXPECT_TRUE(bars[2].Arrow);
    EXPECT_FALSE(bars[2].DrawsArrow());
    EXPECT_FALSE(bars[0].DrawsArrow()); // construction
    EXPECT_TRUE(bars[1].DrawsArrow());  // precut
}

} // namespace
