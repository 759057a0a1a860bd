#pragma once
#include "canvas/XYImage.h"
#include "platform/Result.h"

#include <QImage>
#include <QString>
#include <filesystem>

namespace tembrook {

// Saves a picture as a BMP file through a temporary file renamed over path,
// so a failed write never leaves a truncated picture that a later start trusts.
TResult<> SaveBmpPicture(const QImage& picture, const std::filesystem::path& path);

// The map capture's file format by the name's extension: "PNG" for .png (any
// case), else "BMP", the capture's format since its first version.
const char* CaptureFormat(const std::filesystem::path& path);
// Saves the captured map picture in the format its name asks for, through the checked write path.
TResult<> SaveCapture(const QImage& picture, const std::filesystem::path& path);

// Loads a BMP file into the picture of image (the picture takes the file's
// size). False, with the picture unchanged, when the file cannot be read, is
// shorter or longer than its header says, or is not square as map pictures are.
bool LoadBmpPicture(TXYImage& image, const std::filesystem::path& path);

// Copies the whole picture of source onto target at (0, 0), stretched by
// s = target width / source picture width, without smoothing.
void CopyStretched(TXYImage& source, TXYImage& target);

} // namespace tembrook
