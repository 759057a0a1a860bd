#include "chart/Kotei.h"

#include "platform/Round.h"

#include <cstdlib>

namespace tembrook {

QDate FirstChakkoDate() { return QDate(1900, 1, 1); }
QDate LastChakkoDate() { return QDate(2200, 12, 31); }
bool IsChakkoDateInRange(const QDate& d) { return d.isValid() && d >= FirstChakkoDate() && d <= LastChakkoDate(); }

QString DateText(const QDate& d) { return d.toString(QStringLiteral("yyyy/MM/dd")); }

QDate IncMonth(const QDate& d, int months) { return d.addMonths(months); } // QDate clamps the day

double DateX(const QDate& start, const QDate& d)
{
    int h = start.month() - d.month();
    if (h < 0) h += 12;
    return 150.0 + 30.0 * d.day() / d.daysInMonth() - 30.0 * h;
}

double ChakkoLineX(const QDate& start) { return 150.0 + 30.0 * start.day() / start.daysInMonth() - 0.5; }

namespace {
// x of d counted in whole months from the start month, without the twelve-month
// wrap: the month after the start month is the column right of it.
double UnwrappedX(const QDate& start, const QDate& d)
{
    const int h = (start.year() * 12 + start.month()) - (d.year() * 12 + d.month());
    return 150.0 + 30.0 * d.day() / d.daysInMonth() - 30.0 * h;
}
} // namespace

TBarSpan BarSpan(const QDate& start, const QDate& from, int days)
{
    // Both ends by the date placement, so the end of one bar and the start of
    // the next on the same date are one x; the end keeps the start's wrap.
    const double r = DateX(start, from);
    return {r, r + UnwrappedX(start, from.addDays(days)) - UnwrappedX(start, from)};
}

QString MonthLabel(const QDate& start, int n)
{
    return QString::asprintf("%02d", IncMonth(start, n).month()) + QStringLiteral("月");
}

QString MonthHeading(const QDate& start, int n)
{
    const QDate month = IncMonth(start, n);
    if (n != -4 && month.month() != 1) return MonthLabel(start, n);
    return QString::number(month.year()) + QStringLiteral("年") + MonthLabel(start, n);
}

bool InGrabZone(const QDate& chakko, int a) { return std::abs(chakko.day() + 150 - a) < 10; }

std::optional<QDate> PreviewDate(const QDate& chakko, float wx, float wy)
{
    if (!(wx > 29 && wy < 70)) return std::nullopt;
    const int x = RoundHalfEven(wx); // at least 29, so div and mod need no care for signs
    const QDate month = IncMonth(chakko, x / 30 - 5);
    const int k = x % 30 + 1;
    const int day = RoundHalfEven(month.daysInMonth() * k / 30.0);
    return QDate(month.year(), month.month(), day);
}

QString KoteiCaption(const QString& shichosonName) { return QStringLiteral("工程表 - ") + shichosonName; }

QString ChakkoStatusText(const QDate& chakko) { return QStringLiteral(" 着工年月日: ") + DateText(chakko); }

} // namespace tembrook
