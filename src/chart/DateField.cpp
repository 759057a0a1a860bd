/*
 * Keeps one date behind a text field and a calendar popup. Typed text is parsed in TypingFinished,
 * a calendar click arrives as a date, and both end in setDate, which stores the date, rewrites the
 * text and signals a change.
 */
#include "chart/DateField.h"

#include "chart/TypedDate.h"
#include "platform/Message.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

namespace tembrook {

TDateField::TDateField(const QDate& date, QWidget* parent) : QWidget(parent), current(date)
{
    edit = new QLineEdit(this);
    edit->setInputMask(QString()); // free typing; the whole text is checked at the end
    calendarBtn = new QToolButton(this);
    calendarBtn->setArrowType(Qt::DownArrow);
    calendarBtn->setToolTip(QStringLiteral("カレンダーから選ぶ"));
    calendarBtn->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(calendarBtn);
    auto* calendar = new QCalendarWidget(menu);
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(calendar);
    menu->addAction(action);
    calendarBtn->setMenu(menu);
    // Loaded at each opening, so the popup follows later setDate and setDateRange calls. The range
    // goes first because the calendar holds its selection to it.
    connect(menu, &QMenu::aboutToShow, calendar, [this, calendar] {
        calendar->setDateRange(first, last);
        calendar->setSelectedDate(current);
    });
    connect(calendar, &QCalendarWidget::clicked, this, [this, menu](const QDate& picked) {
        menu->close();
        setDate(picked);
    });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit, 1);
    layout->addWidget(calendarBtn);
    setFocusProxy(edit);
    connect(edit, &QLineEdit::editingFinished, this, &TDateField::TypingFinished);
    ShowCurrent();
}

QString TDateField::displayFormat() const { return TypedDateFormat; }

// The current date is not checked against the new range; only later typing and popups use it.
void TDateField::setDateRange(const QDate& from, const QDate& to)
{
    first = from;
    last = to;
}

void TDateField::setDate(const QDate& date)
{
    // An invalid date changes nothing. The text is rewritten even for an equal date, and the
    // signal comes last so that slots read the new date.
    if (!date.isValid()) return;
    const bool changed = date != current;
    current = date;
    ShowCurrent();
    if (changed) emit dateChanged(current);
}

void TDateField::ShowCurrent() { edit->setText(current.toString(TypedDateFormat)); }

void TDateField::TypingFinished()
{
    const QString typed = edit->text();
    // Leaving the field untouched also ends editing; returning here keeps a current date outside
    // the range from raising a message.
    if (typed == current.toString(TypedDateFormat)) return;
    const auto parsed = ParseTypedDate(typed, first, last);
    if (!parsed) {
        // Shown again before the box, so the box's focus change finds nothing left to check.
        ShowCurrent();
        ShowMessage(parsed.Error());
        return;
    }
    setDate(parsed.Value());
}

} // namespace tembrook
