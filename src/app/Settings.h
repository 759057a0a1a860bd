#pragma once
#include <QByteArray>
#include <QString>
#include "app/MainLayout.h"
#include "platform/Result.h"
#include <filesystem>
#include <optional>

namespace tembrook {

constexpr const char* SettingsFile = "Tembrook.ini";

// The main window's outer bounds in screen pixels.
struct TWindowBounds {
    int Top = 104;
    int Left = 620;
    int Width = DesignWidth;
    int Height = DesignHeight + MenuBarHeight;
    friend bool operator==(const TWindowBounds&, const TWindowBounds&) = default;
};

// Top, left, width and height from the settings file; nullopt when the file is
// missing or does not start with four integers (the designed bounds then apply).
std::optional<TWindowBounds> ReadSettings(const std::filesystem::path& path);

// "top left width height" CR LF.
QByteArray SettingsLine(const TWindowBounds& bounds);

// Writes the settings file safely.
TResult<> WriteSettings(const std::filesystem::path& path, const TWindowBounds& bounds);

} // namespace tembrook
