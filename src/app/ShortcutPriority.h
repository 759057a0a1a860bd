#pragma once
#include <QObject>
#include <functional>

class QAction;

namespace tembrook {

// A line edit takes Ctrl+U, Ctrl+E, Ctrl+K and the like as editing keys, so
// the window's commands on those keys did nothing while a text field had the
// focus. Installed on a field, this lets the window's own shortcuts win;
// every other key is the field's as before.
class TShortcutPriority : public QObject {
public:
    // actions(): the window's commands, read at each key so later ones count too.
    TShortcutPriority(std::function<QList<QAction*>()> actions, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<QList<QAction*>()> actions;
};

} // namespace tembrook
