/*
 * Walks the catalogue entries flagged for a business and prepares each page for the viewer.
 * KojoShosai sets the flags in lists.CatalogAble; CatalogOpen asks for the viewer when one is set,
 * and CatalogLoad moves lists.CatalogIndex from flag to flag. The picture is read separately from
 * the returned Path, so a failed read does not undo the step.
 */
#include "business/Catalog.h"

#include "platform/TextFile.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <cstdio>

namespace tembrook {

namespace {

// Clamps the range to the table, so a bound may lie just outside it: on entry Low, CatalogLoad
// asks for Low to Low - 1, the loop never runs and PrevEnabled is false.
bool AnyAble(const TBusinessLists& lists, int first, int last)
{
    for (int j = std::max(first, TCatalog::Low); j <= std::min(last, TCatalog::High); ++j) {
        if (lists.CatalogAble[j]) return true;
    }
    return false;
}

} // namespace

void CatalogOpen(TBusinessLists& lists, const QString& line)
{
    (void)line; // the flags decide, not the text
    if (AnyAble(lists, TCatalog::Low, TCatalog::High)) emit lists.ShowCatalogForm();
}

QString CatalogFileName(int no)
{
    char name[32];
    std::snprintf(name, sizeof name, "%.4d.JPG", no);
    return QString::fromLatin1(name);
}

std::optional<TCatalogPage> CatalogLoad(const TRegion& region, TBusinessLists& lists, int step)
{
    int j = 0;
    if (step == 0) {
        j = TCatalog::Low;
        while (j <= TCatalog::High && !lists.CatalogAble[j]) ++j;
    } else {
        // The flags may have changed while the viewer stayed open: stop at the
        // table's ends instead of searching past them.
        const int dir = step > 0 ? 1 : -1;
        // With entries 3 and 7 flagged and the index at 3, +1 passes 4 to 6 and stops at 7;
        // another +1 runs off the end and gives no page.
        j = lists.CatalogIndex + dir;
        while (j >= TCatalog::Low && j <= TCatalog::High && !lists.CatalogAble[j]) j += dir;
    }
    if (j < TCatalog::Low || j > TCatalog::High) return std::nullopt;

    lists.CatalogIndex = j;
    TCatalogPage page;
    page.Index = j;
    page.PrevEnabled = AnyAble(lists, TCatalog::Low, j - 1);
    page.NextEnabled = AnyAble(lists, j + 1, TCatalog::High);
    page.FileName = CatalogFileName(region.Catalog[j].No);
    page.Path = region.Dir / "catalogs" / page.FileName.toStdString();
    return page;
}

TResult<QImage> CatalogPicture(const std::filesystem::path& path)
{
    QImage image;
    const QString name = QString::fromStdString(path.string());
    // Only a regular file: the image reader would wait on a named pipe for ever.
    if (!IsRegularFile(path) || !image.load(name, "JPG"))
        return Failure(QStringLiteral("カタログの画像を読み込めません: ") + name);
    return image;
}

QImage CatalogPlaceholder(int width, int height)
{
    // A QImage with a zero side is null and cannot be painted on.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(QColor(0xF2, 0xF0, 0xEA));
    QPainter painter(&image);
    painter.setPen(QColor(0xB0, 0xA8, 0x98));
    // drawRect reaches one pixel past the rectangle's right and bottom, so -9 there leaves the
    // same 8 pixels as on the left.
    painter.drawRect(image.rect().adjusted(8, 8, -9, -9));
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(std::max(height / 14, 8));
    painter.setFont(font);
    painter.setPen(QColor(0x80, 0x78, 0x68));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("木製品カタログ"));
    return image;
}

} // namespace tembrook
