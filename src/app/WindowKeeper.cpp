#include "app/WindowKeeper.h"

#include "app/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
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

bool TWindowKeeper::IsSecondary(const QWidget& window) const
{
    if (&window == &mainWindow || !window.isWindow() || qobject_cast<const QDialog*>(&window)) return false;
    const Qt::WindowType type = window.windowType();
    return type == Qt::Window || type == Qt::Tool;
}

void TWindowKeeper::Showing(QWidget& window)
{
    // Escape closes it from any control that does not use the key itself (a
    // cell editor cancels its edit first): a shortcut of the window, not a key
    // press that a focused list or view may take on its way up.
    if (!window.property("tembrookEscape").toBool()) {
        window.setProperty("tembrookEscape", true);
        auto* escape = new QAction(&window);
        escape->setShortcut(QKeySequence(Qt::Key_Escape));
        escape->setShortcutContext(Qt::WindowShortcut);
        connect(escape, &QAction::triggered, &window, &QWidget::close);
        window.addAction(escape);
    }
    // The window active as it opens is the one that opened it (the main window
    // when none is): it gets the focus back on closing.
    QWidget* active = QApplication::activeWindow();
    openers[&window] = active && active != &window ? active : &mainWindow;
}

void TWindowKeeper::Hidden(QWidget& window)
{
    const auto it = openers.find(&window);
    if (it == openers.end()) return;
    const QPointer<QWidget> opener = it->second;
    openers.erase(it);
    if (opener && opener->isVisible() && QApplication::activeWindow() != opener) opener->activateWindow();
}

bool TWindowKeeper::eventFilter(QObject* watched, QEvent* event)
{
    // The application's every object passes here; only widgets may be looked at as widgets.
    if (!watched->isWidgetType()) return QObject::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && !event->spontaneous() &&
        IsSecondary(*widget)) {
        if (event->type() == QEvent::Show)
            Showing(*widget);
        else
            Hidden(*widget);
    }
    if (event->type() == QEvent::Show) {
        const Qt::WindowType type = widget->windowType();
        if (widget != &mainWindow && widget->isWindow() && !tracked.contains(widget) &&
            (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool))
            PlaceOther(*widget);
    }
    const auto it = tracked.find(widget);
    if (it != tracked.end()) {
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
