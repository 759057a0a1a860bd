/*
 * Settles where a drawing goes and leaves the making of it to others. The save dialog yields a
 * path, which goes to the caller's writer, and the print preview has RenderDrawing paint the page
 * whenever it asks. Both dialogs block until closed, so the references passed in need to live only
 * as long as the call.
 */
#include "canvas/DrawingDialogs.h"

#include "platform/Message.h"
#include "platform/RememberedFolder.h"

#include <QFileDialog>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace tembrook {

void ExportDrawingDialog(QWidget* parent, const QString& dir, const QString& baseName, const TDrawingExporter& write)
{
    QFileDialog dialog(parent, QStringLiteral("エクスポート"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    for (const TDrawingFormat& f : DrawingFormats()) filters << f.Filter();
    dialog.setNameFilters(filters);
    const TDrawingFormat& first = DrawingFormats().front();
    dialog.setDefaultSuffix(first.Name);
    dialog.setDirectory(SaveFolder().Start(dir));
    dialog.selectFile(baseName + u'.' + first.Name);
    // The suffix follows the chosen format.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        for (const TDrawingFormat& f : DrawingFormats())
            if (filter == f.Filter()) dialog.setDefaultSuffix(f.Name);
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    QString file = dialog.selectedFiles().front();
    // A known suffix in the name stands whatever filter is chosen; otherwise the chosen format's
    // suffix is added, so "plan.v2" with PDF becomes "plan.v2.pdf".
    if (!DrawingFormatOf(file.toStdString())) file += QStringLiteral(".") + dialog.defaultSuffix();
    const auto written = write(file.toStdString());
    // The folder is remembered only after a successful write, so a failed one does not change
    // where the next dialog starts.
    if (written)
        SaveFolder().Remember(file);
    else
        ShowMessage(written.Error());
}

void PrintDrawingDialog(QWidget* parent, const TDrawingPage& page, const TDrawing& draw)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(page.Title);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(QStringLiteral("印刷プレビュー"));
    // The preview can ask for painting again, as after a change of page setup, so draw must be
    // repeatable.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&page, &draw](QPrinter* target) { RenderDrawing(*target, page, draw); });
    preview.exec();
}

} // namespace tembrook
