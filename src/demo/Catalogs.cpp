/*
 * Paints one catalogue page and returns it as JPEG bytes. RenderCatalogue works from the top down:
 * a coloured band with the publisher, the product text on the left, a drawing on the right and a
 * footer with address and number. One of four helpers makes the drawing, chosen by title and
 * product kind. They all share the page's painter and leave their pen and brush set, so each later
 * step must set its own.
 */
#include "Catalogs.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <stdexcept>

namespace tembrook::region {

namespace {

// Band and footer follow these sizes, but the text column and the drawing stand at fixed pixels,
// so a new size needs those moved too.
constexpr int Width = 750, Height = 525;

QFont Font(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("Noto Sans CJK JP"));
    // Pixels, not points, so that the text fits its fixed boxes whatever resolution the image
    // reports.
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Cross-sections of sawn pieces in a log end.
void DrawLogEnd(QPainter& p, const QRectF& box, const QColor& accent)
{
    const QPointF c = box.center();
    // The 6 pixels keep the outline, 3 wide, inside the box.
    const double r = std::min(box.width(), box.height()) / 2 - 6;
    p.setPen(QPen(QColor(120, 80, 40), 3));
    p.setBrush(QColor(222, 184, 135));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(170, 120, 70), 1));
    p.setBrush(Qt::NoBrush);
    // Four rings, at 0.25, 0.45, 0.65 and 0.85 of the radius.
    for (double k = 0.25; k < 1.0; k += 0.2) p.drawEllipse(c, r * k, r * k);
    p.setPen(QPen(accent.darker(150), 2));
    p.setBrush(QColor(accent.red(), accent.green(), accent.blue(), 110));
    // Four squares of this side meet at the centre. Their outer corners lie at 0.62 * 1.414 = 0.88
    // of the radius, still inside the log. The brush is half transparent, so the rings show
    // through.
    const double s = r * 0.62;
    p.drawRect(QRectF(c.x() - s, c.y() - s, s, s));
    p.drawRect(QRectF(c.x(), c.y() - s, s, s));
    p.drawRect(QRectF(c.x() - s, c.y(), s, s));
    p.drawRect(QRectF(c.x(), c.y(), s, s));
}

// A beam of stacked laminae.
void DrawGlulam(QPainter& p, const QRectF& box, const QColor& accent)
{
    const double w = box.width() * 0.8, h = box.height() * 0.7;
    const QRectF front(box.left() + 10, box.top() + box.height() * 0.2, w * 0.35, h);
    // Length of the slanted edges to the right; they rise by 0.3 of it. In the page's box of 226
    // by 256, the front is 63 wide and the depth 99, so the beam ends 173 from the left edge.
    const double depth = w * 0.55;
    for (int i = 0; i < 8; ++i) {
        const QRectF lam(front.left(), front.top() + i * h / 8, front.width(), h / 8);
        p.setPen(QPen(QColor(120, 80, 40), 1));
        p.setBrush(i % 2 ? QColor(230, 195, 150) : QColor(214, 176, 128));
        p.drawRect(lam);
    }
    p.setPen(QPen(accent.darker(160), 2));
    p.setBrush(Qt::NoBrush);
    // Both faces share the front's edges and go round their corners in order. Qt's y grows
    // downward, so the negative offset leads up to the back.
    const QPolygonF top({front.topLeft(), front.topLeft() + QPointF(depth, -depth * 0.3), front.topRight() + QPointF(depth, -depth * 0.3), front.topRight()});
    const QPolygonF side({front.topRight(), front.topRight() + QPointF(depth, -depth * 0.3), front.bottomRight() + QPointF(depth, -depth * 0.3), front.bottomRight()});
    p.setBrush(QColor(236, 210, 170));
    p.drawPolygon(top);
    p.setBrush(QColor(200, 160, 110));
    p.drawPolygon(side);
}

// A house frame: posts, beams and a roof.
void DrawFrame(QPainter& p, const QRectF& box, const QColor& accent)
{
    const double l = box.left() + 20, r = box.right() - 20, b = box.bottom() - 15, t = box.top() + box.height() * 0.4;
    p.setPen(QPen(QColor(150, 100, 50), 7, Qt::SolidLine, Qt::FlatCap));
    // Five posts at equal distances, the outer two exactly on l and r.
    for (int i = 0; i <= 4; ++i) {
        const double x = l + (r - l) * i / 4;
        p.drawLine(QPointF(x, b), QPointF(x, t));
    }
    // The beam reaches 5 past the outer post lines, which covers half a post's width of 3.5; flat
    // caps add nothing to that.
    p.drawLine(QPointF(l - 5, t), QPointF(r + 5, t));
    p.drawLine(QPointF(l - 5, (t + b) / 2), QPointF(r + 5, (t + b) / 2));
    p.setPen(QPen(accent.darker(140), 6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(l - 15, t), QPointF((l + r) / 2, box.top() + 10));
    p.drawLine(QPointF(r + 15, t), QPointF((l + r) / 2, box.top() + 10));
    p.setPen(QPen(QColor(90, 90, 90), 3));
    p.drawLine(QPointF(l - 25, b + 4), QPointF(r + 25, b + 4));
}

// Boards laid side by side.
void DrawBoards(QPainter& p, const QRectF& box, const QColor& accent)
{
    for (int i = 0; i < 7; ++i) {
        // Each board takes a seventh of the width less a gap of 4, and i % 3 lowers the tops by 0,
        // 6 or 12 for an uneven edge.
        const QRectF board(box.left() + 10 + i * (box.width() - 20) / 7, box.top() + 15 + (i % 3) * 6, (box.width() - 20) / 7 - 4, box.height() - 40);
        p.setPen(QPen(QColor(120, 80, 40), 1));
        p.setBrush(QColor(225 - i * 4, 190 - i * 3, 140));
        p.drawRect(board);
        p.setPen(QPen(QColor(190, 140, 90), 1));
        for (double y = board.top() + 12; y < board.bottom(); y += 17) p.drawLine(QPointF(board.left() + 3, y), QPointF(board.right() - 3, y + 5));
    }
    p.setPen(QPen(accent.darker(150), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box.adjusted(4, 8, -4, -18));
}

} // namespace

QByteArray RenderCatalogue(const TPlan& plan, const TBusiness& business, const TCatalogue& catalogue)
{
    // A colour of its own for every publisher.
    const int hue = (static_cast<int>(business.Name.size()) * 37 + catalogue.Business * 53) % 360;
    // The hue depends on name length and business index, so all pages of one publisher look alike:
    // length 6 and index 10 give 752 % 360 = 32. Saturation and value are fixed, dark enough for
    // the white text.
    const QColor accent = QColor::fromHsv(hue, 150, 150);
    QImage image(Width, Height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the whole page must be filled before anything is
    // painted.
    image.fill(QColor(252, 250, 244));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    p.fillRect(QRect(0, 0, Width, 86), accent);
    p.setPen(Qt::white);
    p.setFont(Font(34, true));
    p.drawText(QRect(28, 8, Width - 56, 52), Qt::AlignLeft | Qt::AlignVCenter, business.Name);
    p.setFont(Font(17));
    p.drawText(QRect(30, 54, Width - 60, 28), Qt::AlignLeft | Qt::AlignVCenter,
               plan.TownNo(business.Town).Name + QStringLiteral("  ") + business.Species + QStringLiteral("材を使った製品"));

    p.setPen(accent.darker(160));
    p.setFont(Font(30, true));
    p.drawText(QRect(30, 104, 430, 44), Qt::AlignLeft | Qt::AlignVCenter, catalogue.Title);
    p.setPen(QColor(60, 60, 60));
    p.setFont(Font(16));
    p.drawText(QRect(32, 148, 430, 26), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("製品種別: ") + catalogue.ProductKind + QStringLiteral("   樹種: ") + catalogue.Species);

    p.setPen(QPen(accent, 2));
    p.drawLine(30, 184, 440, 184);
    p.setFont(Font(19));
    p.setPen(QColor(40, 40, 40));
    // Each line moves y down by 40, and the two rows below follow it. Three lines end at 316. Five
    // would still stay above the footer, which begins at 461; six would run into it.
    int y = 196;
    for (const QString& line : catalogue.Lines) {
        p.setBrush(accent);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(40, y + 15), 5, 5);
        p.setPen(QColor(40, 40, 40));
        p.drawText(QRect(54, y, 390, 30), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += 40;
    }
    p.setFont(Font(16));
    p.drawText(QRect(32, y + 6, 410, 26), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("等級: ") + catalogue.Grade + QStringLiteral("   ") + catalogue.Drying);
    p.drawText(QRect(32, y + 34, 410, 26), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("主な用途: ") + catalogue.Use);

    const QRectF art(470, 110, 250, 280);
    p.setPen(QPen(QColor(200, 200, 200), 1));
    p.setBrush(QColor(245, 240, 230));
    p.drawRoundedRect(art, 10, 10);
    const QRectF inner = art.adjusted(12, 12, -12, -12);
    const QString& kind = catalogue.ProductKind;
    // The title is tested first because structural glulam has the kind 構造材 and would otherwise be
    // drawn as a log end.
    if (catalogue.Title.contains(QStringLiteral("集成材")) || kind == QStringLiteral("ラミナ")) DrawGlulam(p, inner, accent);
    else if (kind == QStringLiteral("プレカット")) DrawFrame(p, inner, accent);
    else if (kind == QStringLiteral("構造材") || kind == QStringLiteral("羽柄材") || kind == QStringLiteral("梱包材")) DrawLogEnd(p, inner, accent);
    else DrawBoards(p, inner, accent);

    p.fillRect(QRect(0, Height - 64, Width, 64), QColor(236, 232, 222));
    p.setPen(QColor(70, 70, 70));
    p.setFont(Font(15));
    p.drawText(QRect(28, Height - 60, Width - 340, 26), Qt::AlignLeft | Qt::AlignVCenter, business.Address);
    p.drawText(QRect(28, Height - 34, Width - 340, 26), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("TEL ") + business.Phone + QStringLiteral("   FAX ") + business.Fax);
    p.setFont(Font(15, true));
    // The number is padded to four digits, so it reads the same as in the name of the picture
    // file.
    p.drawText(QRect(Width - 330, Height - 60, 302, 52), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("%1年版  カタログ No.%2").arg(catalogue.Year).arg(catalogue.No, 4, 10, QLatin1Char('0')));
    // Painting must be finished before the image is encoded; the painter would otherwise stay
    // active on it until the function returns.
    p.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // save reports failure only by its result, for example when no JPEG writer is available.
    // Throwing keeps the caller from taking empty or partial bytes for a page.
    if (!image.save(&buffer, "JPG", 88)) throw std::runtime_error("JPEG encoding failed");
    return bytes;
}

} // namespace tembrook::region
