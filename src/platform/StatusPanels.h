#pragma once
#include <QObject>
#include <QString>
#include <array>

namespace tembrook {

// The three texts of the main window's status bar (hover text, legend or
// progress, counts). Logic writes here; the window mirrors it through Changed.
class TStatusPanels : public QObject {
    Q_OBJECT
public:
    static constexpr int Count = 3;

    void Set(int panel, const QString& text)
    {
        if (panel < 0 || panel >= Count) return;
        texts[static_cast<std::size_t>(panel)] = text;
        emit Changed(panel, text);
    }
    const QString& Text(int panel) const { return texts.at(static_cast<std::size_t>(panel)); }

signals:
    void Changed(int panel, const QString& text);

private:
    std::array<QString, Count> texts;
};

} // namespace tembrook
