/*
 * Saves and loads map pictures and copies one picture onto another at a different size. Both save
 * functions go through SavePictureFile and differ only in how the format is chosen. Loading
 * replaces the picture only after the file has passed its checks.
 */
#include "map/MapPicture.h"

#include "canvas/PictureFile.h"
#include "platform/Round.h"

#include <QPainter>

namespace tembrook {

TResult<> SaveBmpPicture(const QImage& picture, const std::filesystem::path& path)
{
    return SavePictureFile(picture, path, "BMP");
}

const char* CaptureFormat(const std::filesystem::path& path)
{
    // extension() gives the last suffix with its dot, so "a.PNG" is PNG, while "a.png.bmp" and a
    // bare "a" are BMP.
    return QString::fromStdString(path.extension().string()).compare(QStringLiteral(".png"), Qt::CaseInsensitive) == 0
               ? "PNG"
               : "BMP";
}

TResult<> SaveCapture(const QImage& picture, const std::filesystem::path& path)
{
    return SavePictureFile(picture, path, CaptureFormat(path));
}

bool LoadBmpPicture(TXYImage& image, const std::filesystem::path& path)
{
    // Map pictures are square; anything else was not written by the map.
    const auto loaded = ReadCompleteBmp(path);
    if (!loaded || loaded->width() != loaded->height()) return false;
    image.Picture() = loaded->convertToFormat(QImage::Format_RGB32);
    return true;
}

void CopyStretched(TXYImage& source, TXYImage& target)
{
    const QImage& from = source.Picture();
    // An empty source leaves the target untouched and would make the division for s below fail.
    if (from.isNull() || from.width() == 0) return;
    // A target just given a new size still holds its old picture: start from a blank one of the new size.
    const double dpr = target.Picture().isNull() ? 1.0 : target.Picture().devicePixelRatio();
    // The picture is held in device pixels: a width of 600 at a ratio of 1.5 needs 900.
    const QSize wanted(RoundHalfEven(target.Width() * dpr), RoundHalfEven(target.Height() * dpr));
    if (target.Picture().size() != wanted) {
        QImage blank(wanted, QImage::Format_RGB32);
        blank.setDevicePixelRatio(dpr);
        blank.fill(Qt::white);
        target.Picture() = blank;
    }
    // The width alone sets the scale for both directions: 1800 x 1800 onto a width of 900 gives
    // 0.5 and fills 900 x 900.
    const double s = static_cast<double>(target.Width()) / from.width();
    const QRect area(0, 0, RoundHalfEven(from.width() * s), RoundHalfEven(from.height() * s));
    QImage& to = target.Picture();
    QPainter painter(&to);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (area.size() == from.size())
        painter.drawImage(QPoint(0, 0), from);
    else
        painter.drawImage(area, from);
}

} // namespace tembrook
