#include "report/ReportForm.h"

#include "chart/DateField.h"
#include "export/RegionTables.h"
#include "platform/Message.h"
#include "report/ReportPages.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tembrook {

TReportForm::TReportForm(TReport built, TBuzaiData requirements, QWidget* parent)
    : QDialog(parent), report(std::move(built)), data(std::move(requirements)),
      printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setWindowTitle(ReportTitle(report));
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer->setDocName(ReportTitle(report));

    ChakkoEdit = new TDateField(report.Options.Start, this);
    JushuCombo = new QComboBox(this);
    for (int s = 0; s < SpeciesCount; ++s) JushuCombo->addItem(SpeciesName(s));
    JushuCombo->setCurrentIndex(report.Options.Species);
    SaveBtn = new QPushButton(QStringLiteral("PDF 保存…"), this);
    PrintBtn = new QPushButton(QStringLiteral("印刷…"), this);
    auto* closeBtn = new QPushButton(QStringLiteral("閉じる"), this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("着工年月日"), this));
    bar->addWidget(ChakkoEdit);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("資源の樹種"), this));
    bar->addWidget(JushuCombo);
    bar->addStretch();
    // Zoom: the page's width, the whole pages, or steps (Ctrl++ / Ctrl+-).
    const auto zoomButton = [this, bar](const QString& text, const QString& tip, const QKeySequence& keys) {
        auto* b = new QPushButton(text, this);
        b->setToolTip(tip + QStringLiteral("  ") + keys.toString(QKeySequence::NativeText));
        b->setShortcut(keys);
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    FitWidthBtn = zoomButton(QStringLiteral("幅に合わせる"), QStringLiteral("ページの幅に合わせる"), QKeySequence(Qt::CTRL | Qt::Key_2));
    FitPageBtn = zoomButton(QStringLiteral("全体"), QStringLiteral("ページ全体を表示"), QKeySequence(Qt::CTRL | Qt::Key_1));
    ZoomInBtn = zoomButton(QStringLiteral("拡大"), QStringLiteral("拡大"), QKeySequence::ZoomIn);
    ZoomOutBtn = zoomButton(QStringLiteral("縮小"), QStringLiteral("縮小"), QKeySequence::ZoomOut);
    bar->addSpacing(12);
    bar->addWidget(SaveBtn);
    bar->addWidget(PrintBtn);
    bar->addWidget(closeBtn);

    Preview = new QPrintPreviewWidget(printer.get(), this);
    Preview->setViewMode(QPrintPreviewWidget::AllPagesView);
    Preview->setZoomMode(QPrintPreviewWidget::FitInView);
    connect(Preview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* target) { PaintReport(*target, report); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(Preview, 1);
    resize(1000, 700);

    connect(ChakkoEdit, &TDateField::dateChanged, this, &TReportForm::OptionsChange);
    connect(JushuCombo, &QComboBox::currentIndexChanged, this, &TReportForm::OptionsChange);
    connect(FitWidthBtn, &QPushButton::clicked, this, [this] {
        Preview->setViewMode(QPrintPreviewWidget::SinglePageView);
        Preview->fitToWidth();
    });
    connect(FitPageBtn, &QPushButton::clicked, this, [this] {
        Preview->setViewMode(QPrintPreviewWidget::AllPagesView);
        Preview->fitInView();
    });
    connect(ZoomInBtn, &QPushButton::clicked, this, [this] { Preview->zoomIn(1.25); });
    connect(ZoomOutBtn, &QPushButton::clicked, this, [this] { Preview->zoomOut(1.25); });
    connect(SaveBtn, &QPushButton::clicked, this, &TReportForm::SaveBtnClick);
    connect(PrintBtn, &QPushButton::clicked, this, &TReportForm::PrintBtnClick);
    connect(closeBtn, &QPushButton::clicked, this, &QDialog::accept);
}

TReportForm::~TReportForm() = default;

void TReportForm::OptionsChange()
{
    TReportOptions options = report.Options;
    options.Start = ChakkoEdit->date();
    options.Species = JushuCombo->currentIndex();
    auto rebuilt = BuildReport(*report.Region, report.No, data, options);
    if (!rebuilt) {
        ShowMessage(rebuilt.Error());
        return;
    }
    report = std::move(rebuilt.Value());
    Preview->updatePreview();
}

TResult<> TReportForm::SavePdf(const std::filesystem::path& path)
{
    auto written = WriteReportPdf(path, report);
    if (!written) ShowMessage(written.Error());
    return written;
}

void TReportForm::SaveBtnClick()
{
    const QString dir = QString::fromStdString(report.Region->Dir.string());
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("報告書の保存"),
                                                      dir + QLatin1Char('/') + ReportTitle(report).replace(u' ', u'_') +
                                                          QStringLiteral(".pdf"),
                                                      QStringLiteral("PDF 文書 (*.pdf)"));
    if (file.isEmpty()) return;
    (void)SavePdf(file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? file.toStdString()
                                                                              : (file + QStringLiteral(".pdf")).toStdString());
}

void TReportForm::PrintBtnClick()
{
    QPrintDialog dialog(printer.get(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    if (!PaintReport(*printer, report)) ShowMessage(QStringLiteral("報告書を印刷できませんでした"));
}

void ShowReportForm(QWidget* parent, const TRegion& region, int no, int km)
{
    TBuzaiData data;
    const auto loaded = LoadBuzai(region, no, data);
    if (!loaded) {
        ShowMessage(loaded.Error());
        return;
    }
    const QDate today = QDate::currentDate();
    auto report = BuildReport(region, no, data, {km, today, DefaultReportStart(today), 0});
    if (!report) {
        ShowMessage(report.Error());
        return;
    }
    TReportForm form(std::move(report.Value()), std::move(data), parent);
    form.exec();
}

} // namespace tembrook
