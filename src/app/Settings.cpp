/*
 * Reads and writes the main window's bounds as one text line of four integers. The numbers carry
 * no labels, so ReadSettings and SettingsLine have to keep the same order: top, left, width,
 * height.
 */
#include "app/Settings.h"

#include "platform/NumberStream.h"
#include "platform/FileWrite.h"
#include "platform/TextFile.h"

namespace tembrook {

std::optional<TWindowBounds> ReadSettings(const std::filesystem::path& path)
{
    const auto bytes = ReadFileBytes(path);
    if (!bytes) return std::nullopt;
    TNumberStream in(*bytes);
    const auto top = in.NextInteger();
    const auto left = in.NextInteger();
    const auto width = in.NextInteger();
    const auto height = in.NextInteger();
    // One unreadable number discards all four, so the caller never gets partly filled bounds.
    if (!top || !left || !width || !height) return std::nullopt;
    return TWindowBounds{*top, *left, *width, *height};
}

QByteArray SettingsLine(const TWindowBounds& bounds)
{
    return QByteArray::number(bounds.Top) + ' ' + QByteArray::number(bounds.Left) + ' ' +
           QByteArray::number(bounds.Width) + ' ' + QByteArray::number(bounds.Height) + "\r\n";
}

TResult<> WriteSettings(const std::filesystem::path& path, const TWindowBounds& bounds)
{
    return WriteFileAtomically(path, SettingsLine(bounds));
}

} // namespace tembrook
