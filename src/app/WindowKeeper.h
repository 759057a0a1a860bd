#pragma once
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <map>
#include <optional>

class QSettings;
class QWidget;

namespace tembrook {

// The available areas of the screens present now.
QList<QRect> AvailableScreens();
// The window's frame as the window manager drew it; nullopt before it is known.
std::optional<QMargins> KnownFrame(const QWidget& window);

// Keeps the secondary windows on the screen the main window is on: each opens
// where it was last (or where it was designed), moved in and, when larger than
// the screen, shrunk. Their outer rectangles are remembered in the settings.
// Any other window of the program (charts, dialogs) is moved in too when it
// shows. Escape closes every secondary window (a dialog closes itself), and
// closing one gives the focus back to the window that was active when it opened.
class TWindowKeeper : public QObject {
public:
    TWindowKeeper(QWidget& mainWindow, QSettings& settings);

    // `window` (not yet shown) opens at its remembered rectangle when that lies on a screen.
    void Track(QWidget& window, const QString& name);
    // Writes every tracked window's last outer rectangle and the frame.
    void Save();
    // The frame of the windows: the main window's when known, else the remembered or designed one.
    QMargins Frame() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TTracked {
        QString Name;
        QRect Outer;       // last known outer rectangle
        bool Shown = false; // shown at least once in this run
    };
    void Place(QWidget& window, TTracked& tracked);
    // Moves an untracked window of the program wholly onto the main window's screen.
    void PlaceOther(QWidget& window);
    // A window of the program other than the main window and its dialogs.
    bool IsSecondary(const QWidget& window) const;
    void Showing(QWidget& window);
    void Hidden(QWidget& window);

    QWidget& mainWindow;
    QSettings& settings;
    QMargins rememberedFrame;
    std::map<QWidget*, TTracked> tracked;
    std::map<QWidget*, QPointer<QWidget>> openers; // each open secondary window's opener
};

} // namespace tembrook
