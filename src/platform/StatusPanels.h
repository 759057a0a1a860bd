#pragma once
#include <QString>
#include <array>
#include <functional>

namespace tembrook {

// The three texts of the main window's status bar (hover text, legend or
// progress, counts). Logic writes here; the window mirrors it through OnChange.
class TStatusPanels {
public:
    static constexpr int Count = 3;

    void Set(int panel, const QString& text)
    {
        if (panel < 0 || panel >= Count) return;
        texts[static_cast<std::size_t>(panel)] = text;
        if (OnChange) OnChange(panel, text);
    }
    const QString& Text(int panel) const { return texts.at(static_cast<std::size_t>(panel)); }

    std::function<void(int panel, const QString& text)> OnChange;

private:
    std::array<QString, Count> texts;
};

} // namespace tembrook
