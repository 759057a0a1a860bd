#pragma once
#include "chart/Kotei.h"

#include <QDate>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace tembrook {

// A date typed as yyyy/MM/dd or picked from a calendar. A typed text that is
// no date of the range (2027/02/30) is refused when the typing ends: the field
// shows the last valid date again and the reason goes to the message box,
// never a nearby date in its place.
class TDateField : public QWidget {
    Q_OBJECT
public:
    explicit TDateField(const QDate& date, QWidget* parent = nullptr);

    QDate date() const { return current; }
    // Shows the date (emits dateChanged when it differs).
    void setDate(const QDate& date);
    void setDateRange(const QDate& first, const QDate& last);
    QString displayFormat() const;
    QLineEdit* LineEdit() const { return edit; }

signals:
    void dateChanged(const QDate& date);

private:
    void TypingFinished();
    void ShowCurrent();

    QLineEdit* edit;
    QToolButton* calendarBtn;
    QDate current;
    QDate first = FirstChakkoDate();
    QDate last = LastChakkoDate();
};

} // namespace tembrook
