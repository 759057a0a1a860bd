#pragma once
// The report's two A4 portrait pages, painted on any paged device: the PDF
// file, a printer, the preview. Texts are texts in the document font, lines
// and bars are vectors.
#include "platform/Result.h"
#include "report/Report.h"

#include <QByteArray>
#include <QPagedPaintDevice>
#include <QPainter>
#include <filesystem>

namespace tembrook {

constexpr int ReportPageCount = 2;
constexpr double ReportPageWidthMm = 210, ReportPageHeightMm = 297;

// Page 1 (title, reach map, nearby businesses, forest) or page 2 (harvest,
// members and resource, process chart), as large as fits at the device's top left.
void PaintReportPage(QPainter& painter, const TReport& report, int page);

// Every page on the device, with a new page between them; the device is set
// to A4 portrait. False when the painter could not begin on it.
bool PaintReport(QPagedPaintDevice& device, const TReport& report);

// The report as a PDF file's bytes (fonts embedded, texts selectable).
QByteArray ReportPdfBytes(const TReport& report);

// ReportPdfBytes written through the checked write path.
TResult<> WriteReportPdf(const std::filesystem::path& path, const TReport& report);

// The document title: "市町村報告書 <name>".
QString ReportTitle(const TReport& report);

} // namespace tembrook
