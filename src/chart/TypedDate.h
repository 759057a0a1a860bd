#pragma once
#include "platform/Result.h"

#include <QDate>
#include <QString>

namespace tembrook {

// The date fields' form, "2027/04/01".
inline const QString TypedDateFormat = QStringLiteral("yyyy/MM/dd");

// A date typed as yyyy/MM/dd (one-digit month and day allowed) within
// [first, last]; the error says why it is no date (2027/02/30, 2027/13/01, text).
TResult<QDate> ParseTypedDate(const QString& text, const QDate& first, const QDate& last);

} // namespace tembrook
