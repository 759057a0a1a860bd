#include "canvas/DrawingExport.h"

#include "canvas/DxfDrawing.h"
#include "canvas/PdfText.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <cmath>

namespace tembrook {

namespace {

constexpr double MmPerInch = 25.4;
// Vector documents are laid out on this grid; pen widths round to it.
constexpr int DocumentDpi = 600;
constexpr int SvgDpi = 96;

// Recording passes draw on a scratch picture of the page at this scale.
constexpr double ScratchDotsPerMm = 4;

QImage BlankPicture(const TDrawingPage& page, double dotsPerMm)
{
    QImage picture(std::max(1, int(std::lround(page.PageMm.width() * dotsPerMm))),
                   std::max(1, int(std::lround(page.PageMm.height() * dotsPerMm))), QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

// A pass recording into recorder on a scratch picture; returns the drawing-file bytes.
QByteArray Record(const TDrawingPage& page, const TDrawing& draw, TDrawRecorder* recorder)
{
    QImage scratch = BlankPicture(page, ScratchDotsPerMm);
    TXYImage image(scratch, scratch.size());
    image.SetFontFamily(DocumentFontFamily);
    QByteArray bytes;
    {
        TDrawPass pass(image, page.Paper, page.Window, recorder);
        draw(pass);
        bytes = pass.DrawingFileBytes();
    }
    image.Finish();
    return bytes;
}

// Qt's SVG writer sets each run of one script (kanji, kana, Latin) as a <text>
// of its own, so a label reads "稲谷丘町 " "から" "道路距離"... and a search for a
// whole label finds nothing. Each drawn text sits in a group of its own (its
// position is the group's transform): runs that follow each other there, on
// one baseline with the same style, become one <text>.
QByteArray JoinTextRuns(const QByteArray& svg)
{
    static const QRegularExpression pair(QStringLiteral(
        R"re((<text ([^>]*?) x="[^"]*" y="([^"]*)"([^>]*)>)([^<]*)</text>\n<text \2 x="[^"]*" y="\3"\4>([^<]*)</text>)re"));
    QString text = QString::fromUtf8(svg);
    for (;;) {
        const QString joined = QString(text).replace(pair, QStringLiteral("\\1\\5\\6</text>"));
        if (joined == text) break;
        text = joined;
    }
    return text.toUtf8();
}

} // namespace

TDrawingPage ContentPage(const TDrawingPage& page)
{
    if (page.ContentMm.isEmpty()) return page;
    TDrawingPage inner = page;
    inner.PageMm = page.ContentMm.size();
    inner.ContentMm = QRectF();
    return inner;
}

namespace {
// The page's shape in a box of the given size, at its top left, as large as fits.
QSize PageFit(QSize box, const TDrawingPage& page)
{
    const double aspect = page.PageMm.width() / page.PageMm.height();
    if (box.width() > box.height() * aspect)
        box.setWidth(int(std::lround(box.height() * aspect)));
    else
        box.setHeight(int(std::lround(box.width() / aspect)));
    return box;
}

void Render(TXYImage& image, const TDrawingPage& page, const TDrawing& draw)
{
    image.SetFontFamily(DocumentFontFamily);
    {
        TDrawPass pass(image, page.Paper, page.Window);
        draw(pass);
    }
    image.Finish();
}
} // namespace

void RenderDrawing(QPaintDevice& device, const TDrawingPage& page, const TDrawing& draw)
{
    if (page.ContentMm.isEmpty()) {
        TXYImage image(device, PageFit(QSize(device.width(), device.height()), page));
        Render(image, page, draw);
        return;
    }
    // The page's shape on the device, then its content box within it.
    const QSize fitted = PageFit(QSize(device.width(), device.height()), page);
    const double perMm = fitted.width() / page.PageMm.width();
    const QRectF box(page.ContentMm.topLeft() * perMm, page.ContentMm.size() * perMm);
    QPainter painter(&device);
    painter.translate(box.topLeft());
    const QSize size(int(std::lround(box.width())), int(std::lround(box.height())));
    painter.setClipRect(QRect(QPoint(0, 0), size));
    RenderDrawing(painter, size, ContentPage(page), draw);
}

void RenderDrawing(QPainter& painter, QSize size, const TDrawingPage& page, const TDrawing& draw)
{
    const TDrawingPage inner = ContentPage(page);
    if (!page.ContentMm.isEmpty()) {
        const QSize fitted = PageFit(size, page);
        const double perMm = fitted.width() / page.PageMm.width();
        painter.save();
        painter.translate(page.ContentMm.topLeft() * perMm);
        size = QSize(int(std::lround(page.ContentMm.width() * perMm)), int(std::lround(page.ContentMm.height() * perMm)));
        // What the drawing puts beyond its control stays off the page's margins.
        painter.setClipRect(QRect(QPoint(0, 0), size), Qt::IntersectClip);
        {
            TXYImage image(painter, PageFit(size, inner));
            Render(image, inner, draw);
        }
        painter.restore();
        return;
    }
    TXYImage image(painter, PageFit(size, page));
    Render(image, page, draw);
}

namespace {
// The texts a drawing draws, in the order drawn.
class TTextCollector : public TDrawRecorder {
public:
    void RecordLine(const TRecordPen&, QPointF, QPointF) override {}
    void RecordCircle(const TRecordPen&, QPointF, double, double) override {}
    void RecordText(const QString& text, QRgb, QPointF, QPointF, double) override { Texts << text; }
    void RecordPoint(const TRecordPen&, QPointF) override {}
    QStringList Texts;
};
} // namespace

QByteArray PdfBytes(const TDrawingPage& page, const TDrawing& draw)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(DocumentDpi);
        pdf.setPageSize(QPageSize(page.PageMm, QPageSize::Millimeter));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(page.Title);
        pdf.setCreator(QStringLiteral("Tembrook"));
        RenderDrawing(pdf, page, draw);
    }
    // Characters beyond the Basic Multilingual Plane: their glyphs get their text back (a second,
    // recording pass tells which they are; only a document that needs it pays for it).
    if (HasGlyphsWithoutText(bytes)) {
        TTextCollector texts;
        Record(ContentPage(page), draw, &texts);
        bytes = WithTextBeyondBmp(bytes, texts.Texts, DocumentFontFamily);
    }
    return bytes;
}

QByteArray SvgBytes(const TDrawingPage& page, const TDrawing& draw)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    const QSize size(int(std::lround(page.PageMm.width() / MmPerInch * SvgDpi)),
                     int(std::lround(page.PageMm.height() / MmPerInch * SvgDpi)));
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(SvgDpi);
    svg.setTitle(page.Title);
    RenderDrawing(svg, page, draw);
    return JoinTextRuns(bytes);
}

QImage DrawingPicture(const TDrawingPage& page, const TDrawing& draw, double dotsPerMm)
{
    QImage picture = BlankPicture(page, dotsPerMm);
    RenderDrawing(picture, page, draw);
    return picture;
}

QByteArray DxfBytes(const TDrawingPage& page, const TDrawing& draw)
{
    TDxfDrawing dxf;
    const TDrawingPage inner = ContentPage(page);
    Record(inner, draw, &dxf);
    // The recorder has the sheet's millimetres; the content box shows the whole control the sheet
    // is centred in (margins too, for a box wider than the sheet), shrunk or grown to the box's size.
    const QImage scratch = BlankPicture(inner, ScratchDotsPerMm);
    TGraphState fit;
    fit.FitPaper(inner.Paper, scratch.width(), scratch.height());
    // The box on the page with y up, as DXF counts it.
    const QRectF box = page.ContentMm.isEmpty()
                           ? QRectF()
                           : QRectF(QPointF(page.ContentMm.left(), page.PageMm.height() - page.ContentMm.bottom()),
                                    page.ContentMm.size());
    if (fit.DotsPerMm > 0)
        dxf.SetPage(page.PageMm, QPointF(fit.MarginX, fit.MarginY),
                    inner.PageMm.width() / (scratch.width() / double(fit.DotsPerMm)), box);
    return dxf.FileBytes();
}

QByteArray JwcBytes(const TDrawingPage& page, const TDrawing& draw) { return Record(ContentPage(page), draw, nullptr); }

} // namespace tembrook
