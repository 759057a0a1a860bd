#pragma once
#include "platform/Result.h"

#include <QByteArray>
#include <QImage>
#include <filesystem>
#include <optional>

namespace tembrook {

// Encodes the picture ("BMP", "PNG", "JPG") and writes it through the checked write path.
TResult<> SavePictureFile(const QImage& picture, const std::filesystem::path& path, const char* format);

// True when bytes hold a whole uncompressed BMP: its header is sound, the file is
// exactly as long as the header says, and every pixel row is there. Qt's reader
// would decode a truncated file and fill the missing rows with garbage.
bool IsCompleteBmp(const QByteArray& bytes);

// Reads only the headers and the file's length: IsCompleteBmp without decoding.
bool IsCompleteBmpFile(const std::filesystem::path& path);

// The picture of a complete BMP file; nullopt when it is missing, damaged or truncated.
std::optional<QImage> ReadCompleteBmp(const std::filesystem::path& path);

} // namespace tembrook
