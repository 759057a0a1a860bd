#include "ChartFixture.h"

#include <gtest/gtest.h>

using namespace tembrook;

namespace {

TEST(KoteiDates, MonthLabelsAndStartLineForMidJanuary)
{
    const QDate start(2027, 1, 15);
    const char* want[] = {"09月", "10月", "11月", "12月", "01月", "02月"};
    for (int n = -4; n <= 1; ++n) EXPECT_EQ(MonthLabel(start, n), QString::fromUtf8(want[n + 4])) << n;
    EXPECT_NEAR(ChakkoLineX(start), 150 + 30.0 * 15 / 31 - 0.5, 1e-12);
    EXPECT_NEAR(ChakkoLineX(start), 164.0, 0.05);
}

TEST(KoteiDates, DateTextIsTheShortJapaneseForm)
{
    EXPECT_EQ(DateText(QDate(2027, 3, 5)), "2027/03/05");
}

TEST(KoteiDates, IncMonthClampsTheDay)
{
    EXPECT_EQ(IncMonth(QDate(2027, 8, 31), 6), QDate(2028, 2, 29));
    EXPECT_EQ(IncMonth(QDate(2027, 3, 31), -1), QDate(2027, 2, 28));
    EXPECT_EQ(IncMonth(QDate(2026, 12, 15), 1), QDate(2027, 1, 15));
}

struct TPlacementCase {
    const char* Name;
    QDate Start, D;
    double X;
};
void PrintTo(const TPlacementCase& c, std::ostream* os) { *os << c.Name; }

class KoteiDatePlacement : public ::testing::TestWithParam<TPlacementCase> {};

TEST_P(KoteiDatePlacement, PlacesByMonthNumberOnly)
{
    const auto& c = GetParam();
    EXPECT_NEAR(DateX(c.Start, c.D), c.X, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KoteiDatePlacement,
    ::testing::Values(
        TPlacementCase{"FirstDayOfStartMonth", QDate(2027, 3, 10), QDate(2027, 3, 1), 150 + 30.0 / 31},
        TPlacementCase{"LastDayOfPreviousMonthOnColumnEdge", QDate(2027, 3, 10), QDate(2027, 2, 28), 150},
        TPlacementCase{"AcrossTheYear", QDate(2027, 1, 15), QDate(2026, 11, 15), 90 + 30.0 * 15 / 30},
        // Twelve or more months back lands twelve months later.
        TPlacementCase{"TwelveMonthsBackWraps", QDate(2027, 6, 15), QDate(2026, 6, 15), 150 + 30.0 * 15 / 30},
        TPlacementCase{"ThirteenMonthsBackWraps", QDate(2027, 6, 15), QDate(2026, 5, 31), 150}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(KoteiDates, BarEndsStandWhereTheirDatesAre)
{
    // 19 days from 20 January 2027 end on 8 February, in the column after the start month.
    const TBarSpan span = BarSpan(QDate(2027, 1, 20), QDate(2027, 1, 20), 19);
    EXPECT_NEAR(span.R, 150 + 30.0 * 20 / 31, 1e-9);
    EXPECT_NEAR(span.T, 180 + 30.0 * 8 / 28, 1e-9);
    // A bar over a month end ends where the next one (from its end date) starts.
    const QDate start(2027, 4, 1);
    EXPECT_NEAR(BarSpan(start, QDate(2027, 1, 16), 45).T, DateX(start, QDate(2027, 3, 2)), 1e-9);
    // A bar starting twelve months back keeps its length in the wrapped place.
    const TBarSpan wrapped = BarSpan(QDate(2027, 6, 15), QDate(2026, 5, 20), 30);
    EXPECT_NEAR(wrapped.R, DateX(QDate(2027, 6, 15), QDate(2026, 5, 20)), 1e-9);
    EXPECT_NEAR(wrapped.T, 150 + 30.0 * 19 / 30, 1e-9);
    // A bar starting five months before the start month reaches into the label column.
    EXPECT_LT(BarSpan(QDate(2027, 6, 15), QDate(2027, 1, 10), 100).R, 30);
}

// ---- Dragging ----

struct TGrabCase {
    int A;
    bool Grabs;
};

TEST(KoteiDrag, GrabZoneIsCentredOnStartDayPlus150)
{
    const QDate chakko(2027, 6, 15); // centre 165, while the line is drawn at 164.5
    for (const TGrabCase c : {TGrabCase{165, true}, {156, true}, {174, true}, {155, false}, {175, false}, {0, false}})
        EXPECT_EQ(InGrabZone(chakko, c.A), c.Grabs) << "a = " << c.A;
}

struct TPreviewCase {
    const char* Name;
    QDate Chakko;
    float Wx, Wy;
    std::optional<QDate> Want;
};
void PrintTo(const TPreviewCase& c, std::ostream* os) { *os << c.Name; }

class KoteiDragPreview : public ::testing::TestWithParam<TPreviewCase> {};

TEST_P(KoteiDragPreview, FollowsTheColumnUnderThePointer)
{
    const auto& c = GetParam();
    EXPECT_EQ(PreviewDate(c.Chakko, c.Wx, c.Wy), c.Want);
}

// February is the column left of the start month (world x 120..149).
INSTANTIATE_TEST_SUITE_P(
    Cases, KoteiDragPreview,
    ::testing::Values(
        TPreviewCase{"NonLeapFebruaryK1", QDate(2027, 3, 10), 120, 30, QDate(2027, 2, 1)},
        TPreviewCase{"NonLeapFebruaryK15", QDate(2027, 3, 10), 134, 30, QDate(2027, 2, 14)},
        TPreviewCase{"NonLeapFebruaryK16", QDate(2027, 3, 10), 135, 30, QDate(2027, 2, 15)},
        TPreviewCase{"NonLeapFebruaryK30", QDate(2027, 3, 10), 149, 30, QDate(2027, 2, 28)},
        // 29 x 15 / 30 = 14.5 rounds to the even 14.
        TPreviewCase{"LeapFebruaryK15", QDate(2028, 3, 10), 134, 30, QDate(2028, 2, 14)},
        TPreviewCase{"LeapFebruaryK30", QDate(2028, 3, 31), 149, 30, QDate(2028, 2, 29)},
        // Just right of x = 29: five months before the start month, its last day.
        TPreviewCase{"JustRightOf29", QDate(2027, 3, 10), 29.3f, 30, QDate(2026, 10, 31)},
        TPreviewCase{"AtX29", QDate(2027, 3, 10), 29, 30, std::nullopt},
        TPreviewCase{"InMonthHeader", QDate(2027, 3, 10), 160, 70, std::nullopt},
        TPreviewCase{"JustBelowHeader", QDate(2027, 3, 10), 160, 69.9f, QDate(2027, 3, 11)},
        // The pointer's x rounds half to even before the column is chosen.
        TPreviewCase{"HalfRoundsDown", QDate(2027, 3, 10), 150.5f, 10, QDate(2027, 3, 1)},
        TPreviewCase{"HalfRoundsUp", QDate(2027, 3, 10), 151.5f, 10, QDate(2027, 3, 3)},
        TPreviewCase{"MonthAfterStart", QDate(2027, 12, 10), 185, 10, QDate(2028, 1, 6)}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(KoteiDrag, EveryNonLeapFebruaryPositionGivesAValidDay)
{
    int previous = 0;
    for (int k = 1; k <= 30; ++k) {
        const auto d = PreviewDate(QDate(2027, 3, 10), static_cast<float>(119 + k), 30);
        ASSERT_TRUE(d.has_value()) << k;
        EXPECT_EQ(d->month(), 2);
        EXPECT_GE(d->day(), previous);
        previous = d->day();
    }
    EXPECT_EQ(previous, 28);
}

TEST(KoteiTexts, CaptionAndStatus)
{
    EXPECT_EQ(KoteiCaption(QStringLiteral("桧原町")), QStringLiteral("工程表 - 桧原町"));
    EXPECT_EQ(ChakkoStatusText(QDate(2027, 7, 5)), QStringLiteral(" 着工年月日: 2027/07/05"));
}

} // namespace
