/*
 * Filters ShortcutOverride events: when the pressed key belongs to an enabled action, the event is
 * ignored and kept from the watched field, so Qt handles the key as a shortcut.
 */
#include "app/ShortcutPriority.h"

#include <QAction>
#include <QKeyEvent>

namespace tembrook {

TShortcutPriority::TShortcutPriority(std::function<QList<QAction*>()> actions, QObject* parent)
    : QObject(parent), actions(std::move(actions))
{
}

bool TShortcutPriority::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const QAction* action : actions())
            if (action->isEnabled() && action->shortcuts().contains(pressed)) {
                // Not overridden: the key goes on to the window's shortcut.
                event->ignore();
                // Passed on, the event could still be accepted by the field.
                return true;
            }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tembrook
