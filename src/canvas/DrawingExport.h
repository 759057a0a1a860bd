#pragma once
#include "canvas/DrawPass.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

class QPaintDevice;

namespace tembrook {

// Font of the texts in documents: text extraction reads its digits and
// ideographs back as they were written.
inline const QString DocumentFontFamily = QStringLiteral("TakaoGothic");

// Where a drawing goes on a page: the page in millimetres, the box on it that
// stands for the control the drawing was made for (its aspect is the
// control's; empty: the whole page), the sheet fitted into that box and the
// world window of the pass.
struct TDrawingPage {
    QSizeF PageMm{297, 210};
    QRectF ContentMm;  // mm from the page's top left; the rest of the page stays blank
    TPaperSize Paper = A4_;
    TPassWindow Window;
    QString Title;  // document title
};

// The page of the drawing's box alone (no blank around it), for a drawing set
// inside another page.
TDrawingPage ContentPage(const TDrawingPage& page);

// Draws everything into the pass it is given; it may move the window, change
// layers and draw several parts.
using TDrawing = std::function<void(TDrawPass& pass)>;

// The drawing on any device (a printer page, a document): the page's shape,
// as large as fits at the device's top left, takes the place of the control.
// Texts use the document font.
void RenderDrawing(QPaintDevice& device, const TDrawingPage& page, const TDrawing& draw);
// The same through a painter already open on its device, in a box of size
// pixels at the painter's origin (a map or chart inside a report page).
void RenderDrawing(QPainter& painter, QSize size, const TDrawingPage& page, const TDrawing& draw);

// The drawing as a file's bytes. PDF and SVG keep lines and texts as vectors
// (the PDF embeds its font); PNG is a picture at dotsPerMm; DXF and the drawing
// file hold the recorded lines, circles, texts and points (pictures are left out).
QByteArray PdfBytes(const TDrawingPage& page, const TDrawing& draw);
QByteArray SvgBytes(const TDrawingPage& page, const TDrawing& draw);
QImage DrawingPicture(const TDrawingPage& page, const TDrawing& draw, double dotsPerMm = 6);
QByteArray DxfBytes(const TDrawingPage& page, const TDrawing& draw);
QByteArray JwcBytes(const TDrawingPage& page, const TDrawing& draw);

// Writing a drawing to a file in one of its formats: DrawingFormats.h.

} // namespace tembrook
