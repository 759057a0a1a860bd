#include "app/WindowKeeper.h"

#include "app/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace tembrook {

QList<QRect> AvailableScreens()
{
    QList<QRect> out;
    for (const QScreen* s : QGuiApplication::screens()) out.append(s->availableGeometry());
    return out;
}

std::optional<QMargins> KnownFrame(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    if (frame == client) return std::nullopt;
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

TWindowKeeper::TWindowKeeper(QWidget& mainWindow, QSettings& settings)
    : QObject(&mainWindow), mainWindow(mainWindow), settings(settings),
      rememberedFrame(RememberedFrame(settings).value_or(DesignedFrame))
{
    // Charts and dialogs are made on demand: they are seen as they show.
    qApp->installEventFilter(this);
}

QMargins TWindowKeeper::Frame() const
{
    return KnownFrame(mainWindow).value_or(rememberedFrame);
}

void TWindowKeeper::Track(QWidget& window, const QString& name)
{
    // pos() of a window not yet shown is where its frame goes.
    TTracked t{name, QRect(window.pos(), window.size().grownBy(Frame()))};
    if (const auto remembered = RememberedRect(settings, name)) {
        const auto usable = UsableOuterRect(ToBounds(*remembered), AvailableScreens());
        // A fixed-size window keeps its size; only the place is remembered.
        if (usable) t.Outer = window.minimumSize() == window.maximumSize() ? QRect(usable->topLeft(), t.Outer.size()) : *usable;
    }
    tracked[&window] = t;
}

void TWindowKeeper::Place(QWidget& window, TTracked& t)
{
    const QList<QRect> screens = AvailableScreens();
    const QRect area = ScreenFor(mainWindow.frameGeometry(), screens);
    t.Outer = PlaceInside(t.Outer, area);
    // move() places the frame, resize() the client area inside it.
    window.move(t.Outer.topLeft());
    window.resize(ClientRect(t.Outer, KnownFrame(window).value_or(Frame())).size());
    t.Shown = true;
}

void TWindowKeeper::PlaceOther(QWidget& window)
{
    const QMargins frame = KnownFrame(window).value_or(Frame());
    const QRect outer = OuterRect(window.geometry(), frame);
    const QRect inside = PlaceInside(outer, ScreenFor(mainWindow.frameGeometry(), AvailableScreens()));
    if (inside == outer) return;
    window.move(inside.topLeft());
    window.resize(ClientRect(inside, frame).size());
}

bool TWindowKeeper::eventFilter(QObject* watched, QEvent* event)
{
    // The application's every object passes here; only widgets may be looked at as widgets.
    if (!watched->isWidgetType()) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Show) {
        auto* window = static_cast<QWidget*>(watched);
        const Qt::WindowType type = window->windowType();
        if (window != &mainWindow && window->isWindow() && !tracked.contains(window) &&
            (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool))
            PlaceOther(*window);
    }
    const auto it = tracked.find(static_cast<QWidget*>(watched));
    if (it != tracked.end()) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            // Reaches the window only when no control in it used the key (a cell editor cancels first).
            it->first->close();
            return true;
        }
        QWidget& window = *it->first;
        if (event->type() == QEvent::Show && window.isWindow()) {
            Place(window, it->second);
        } else if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
            if (window.isVisible() && it->second.Shown)
                it->second.Outer = OuterRect(window.geometry(), KnownFrame(window).value_or(Frame()));
        }
    }
    return QObject::eventFilter(watched, event);
}

void TWindowKeeper::Save()
{
    for (const auto& [window, t] : tracked) RememberRect(settings, t.Name, t.Outer);
    if (const auto frame = KnownFrame(mainWindow)) RememberFrame(settings, *frame);
}

} // namespace tembrook
