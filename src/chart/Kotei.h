#pragma once
#include <QDate>
#include <QString>
#include <optional>

namespace tembrook {

// Chart coordinates are world units of the 210 x 80 chart: x 0..30 is the
// label column, then six month columns of 30 units each (the fifth,
// 150..180, is the month of the construction start); y grows upward and the
// month header is the band 70..80. Dates are whole calendar days.

constexpr int KenchikuNissu = 19; // days of the construction bar; also marks a bar drawn like it

constexpr float ChartWorldX0 = 0, ChartWorldY0 = 0, ChartWorldX1 = 210, ChartWorldY1 = 80;
constexpr float ChartViewX0 = -290, ChartViewY0 = -100, ChartViewX1 = 290, ChartViewY1 = 100; // paper mm
constexpr int ChartWidthPx = 675, ChartHeightPx = 240;

// Construction starts that the chart and the report accept, wherever a date is
// typed or given: 1900-01-01 .. 2200-12-31. Far outside, the bars' dates leave
// the four-digit years the chart and its files print.
QDate FirstChakkoDate();
QDate LastChakkoDate();
bool IsChakkoDateInRange(const QDate& d);

// The Japanese short date form, yyyy/MM/dd.
QString DateText(const QDate& d);

// Whole-day date arithmetic as the chart uses it.
QDate IncMonth(const QDate& d, int months); // day of month kept, clamped to the target month's last day

// World x of date d on a chart whose start month is the month of start. Only
// month numbers are compared: a date twelve or more months earlier lands as if
// it were twelve months later.
double DateX(const QDate& start, const QDate& d);

// World x of the red start line (half a unit left of DateX(start, start)).
double ChakkoLineX(const QDate& start);

// World x of a bar's start (R) and end (T): each end where DateX places its
// date (the end in the column of its own month, also the month after the
// start month), so bars that meet on a date meet at one x.
struct TBarSpan {
    double R = 0;
    double T = 0;
};
TBarSpan BarSpan(const QDate& start, const QDate& from, int days);

// Month name of the column n months from the start month (n = -4..1), e.g. "09月".
QString MonthLabel(const QDate& start, int n);
// The chart's heading of that column: the month name, with the year in front
// ("2026年09月") on the first column and on each January, since the six
// columns span two years.
QString MonthHeading(const QDate& start, int n);

// A press at rounded world x `a` grabs the start line. The zone is centred on
// 150 + the start day, not on the drawn line.
bool InGrabZone(const QDate& chakko, int a);

// The start date previewed with the pointer at world (wx, wy) while the start
// line is dragged; none over the label column or the month header.
std::optional<QDate> PreviewDate(const QDate& chakko, float wx, float wy);

// Window texts.
QString KoteiCaption(const QString& shichosonName);
QString ChakkoStatusText(const QDate& chakko);
inline const QString KoteiDragHint = QStringLiteral(" 着工年月日の変更: 縦ラインを左右にドラッグ");

} // namespace tembrook
