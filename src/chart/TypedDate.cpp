/*
 * Turns a typed date into a QDate, or into a message for the first test it fails: shape, then
 * calendar, then range.
 */
#include "chart/TypedDate.h"

#include <QRegularExpression>

namespace tembrook {

TResult<QDate> ParseTypedDate(const QString& text, const QDate& first, const QDate& last)
{
    static const QRegularExpression shape(QStringLiteral("^\\s*(\\d{4})/(\\d{1,2})/(\\d{1,2})\\s*$"));
    const auto match = shape.match(text);
    if (!match.hasMatch())
        return Failure(QStringLiteral("\"%1\" は日付ではありません. 年/月/日 (例 2027/04/01) で入力してください.").arg(text));
    const int year = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    const int day = match.captured(3).toInt();
    const QDate date(year, month, day);
    // The pattern lets month 13 through, and day 30 of February; such a date must stop here,
    // before the comparison with the limits.
    if (!date.isValid())
        return Failure(QStringLiteral("%1年%2月%3日という日はありません.").arg(year).arg(month).arg(day));
    if (date < first || date > last)
        return Failure(QStringLiteral("日付は %1 から %2 までです.")
                           .arg(first.toString(TypedDateFormat), last.toString(TypedDateFormat)));
    return date;
}

} // namespace tembrook
