#include "map/MapPicture.h"

#include "platform/Round.h"
#include "platform/TextFile.h"

#include <QBuffer>
#include <QPainter>

namespace tembrook {

QString SaveBmpPicture(const QImage& picture, const std::filesystem::path& path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "BMP"))
        return QStringLiteral("ファイル \"%1\" の画像を作れません.").arg(QString::fromStdString(path.string()));
    return WriteFileAtomically(path, bytes);
}

bool LoadBmpPicture(TXYImage& image, const std::filesystem::path& path)
{
    QImage loaded;
    const auto bytes = ReadFileBytes(path);
    if (!bytes || !loaded.loadFromData(*bytes, "BMP")) return false;
    image.Picture() = loaded.convertToFormat(QImage::Format_RGB32);
    return true;
}

void CopyStretched(TXYImage& source, TXYImage& target)
{
    const QImage& from = source.Picture();
    if (from.isNull() || from.width() == 0) return;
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
