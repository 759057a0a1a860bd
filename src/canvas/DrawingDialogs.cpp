#include "canvas/DrawingDialogs.h"

#include "platform/Message.h"

#include <QFileDialog>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace tembrook {

namespace {

struct TFilter {
    const char* Label;
    const char* Suffix;
};
constexpr TFilter Filters[] = {{"PDF 文書 (*.pdf)", "pdf"},
                               {"SVG 画像 (*.svg)", "svg"},
                               {"PNG 画像 (*.png)", "png"},
                               {"DXF 図面 (*.dxf)", "dxf"},
                               {"JWC 図面 (*.jwc)", "jwc"}};

} // namespace

void ExportDrawingDialog(QWidget* parent, const QString& dir, const QString& baseName, const TDrawingExporter& write)
{
    QFileDialog dialog(parent, QStringLiteral("エクスポート"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    for (const TFilter& f : Filters) filters << QString::fromUtf8(f.Label);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setDirectory(dir);
    dialog.selectFile(baseName + QStringLiteral(".pdf"));
    // The suffix follows the chosen format.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        for (const TFilter& f : Filters)
            if (filter == QString::fromUtf8(f.Label)) dialog.setDefaultSuffix(QString::fromLatin1(f.Suffix));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    QString file = dialog.selectedFiles().front();
    if (!DrawingFormatOf(file.toStdString())) file += QStringLiteral(".") + dialog.defaultSuffix();
    const auto written = write(file.toStdString());
    if (!written) ShowMessage(written.Error());
}

void PrintDrawingDialog(QWidget* parent, const TDrawingPage& page, const TDrawing& draw)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(page.Title);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(QStringLiteral("印刷プレビュー"));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&page, &draw](QPrinter* target) { RenderDrawing(*target, page, draw); });
    preview.exec();
}

} // namespace tembrook
