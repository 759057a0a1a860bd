/*
 * Shows the report as a preview and saves or prints it. TReportForm hands its options to
 * TReportRender, which gathers and paints on a worker and answers with Rendered or Failed;
 * ShowRendered then passes the page pictures to TReportPageView. A change of date or species
 * starts the rendering again with the same options object. Saving and printing work from the
 * gathered report and not from the preview's pictures, so they stay off until the first one has
 * arrived. ShowReportForm runs the whole as a modal window.
 */
#include "report/ReportForm.h"

#include "canvas/DrawingFormats.h"
#include "chart/DateField.h"
#include "export/RegionTables.h"
#include "platform/Message.h"
#include "platform/RememberedFolder.h"
#include "report/ReportPages.h"
#include "report/ReportRender.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tembrook {

namespace {
constexpr double PreviewDpi = 120; // pictures of the pages: sharp at a full-HD page width
constexpr int PageGap = 12;        // screen pixels between and around the pages
} // namespace

TReportPageView::TReportPageView(QScrollArea* area) : QWidget(area), area(area)
{
    // The widget fills itself with the grey of its palette, so paintEvent draws the pages alone.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(p);
}

void TReportPageView::SetPages(std::vector<QImage> shown)
{
    // Mode and zoom stay as they are, so a new rendering appears at the size the user had chosen.
    pages = std::move(shown);
    Arrange();
}

void TReportPageView::FitInView()
{
    mode = TMode::FitInView;
    Arrange();
}

void TReportPageView::FitToWidth()
{
    mode = TMode::FitToWidth;
    Arrange();
}

void TReportPageView::ZoomBy(double factor)
{
    mode = TMode::Zoom;
    // Steps start from the zoom Arrange last worked out, also a fitted one: a page fitted at 0.5
    // goes to 0.625 with a factor of 1.25. The limits keep a page from vanishing or growing
    // without end.
    zoom = std::clamp(zoom * factor, 0.05, 8.0);
    Arrange();
}

// Works out the zoom for the current mode and sizes the widget to hold the pages. It must run
// again whenever the pages, the mode or the viewport change, because paintEvent uses the stored
// zoom.
void TReportPageView::Arrange()
{
    const QSize view = area->viewport()->size();
    // Before the first rendering a 1 x 1 page stands in, which keeps the divisions below from
    // dividing by zero.
    const QSize page = pages.empty() ? QSize(1, 1) : pages.front().size();
    const int count = std::max(1, PageCount());
    // The tighter direction decides. Two pages of 1000 x 1400 in a view of 1000 x 650 give (1000 -
    // 36) / 2000 = 0.482 and (650 - 24) / 1400 = 0.447, so 0.447 is taken.
    if (mode == TMode::FitInView)
        zoom = std::min(double(view.width() - PageGap * (count + 1)) / (page.width() * count),
                        double(view.height() - 2 * PageGap) / page.height());
    else if (mode == TMode::FitToWidth)
        zoom = double(view.width() - 2 * PageGap - 20) / page.width(); // room for the scroll bar
    // A viewport smaller than the gaps would make a fitted zoom zero or negative.
    zoom = std::max(zoom, 0.05);
    const QSize shown(int(page.width() * zoom), int(page.height() * zoom));
    // Whole pages side by side; at a zoom one below the other.
    const QSize total = mode == TMode::FitInView
                            ? QSize(count * (shown.width() + PageGap) + PageGap, shown.height() + 2 * PageGap)
                            : QSize(shown.width() + 2 * PageGap, count * (shown.height() + PageGap) + PageGap);
    // Never smaller than the viewport, so the grey reaches its edges; anything larger is left to
    // the scroll bars.
    resize(total.expandedTo(view));
    // A resize to the same size causes no repaint, yet the pages or the mode may have changed.
    update();
}

void TReportPageView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const int count = PageCount();
    for (int i = 0; i < count; ++i) {
        const QSize shown(int(pages[std::size_t(i)].width() * zoom), int(pages[std::size_t(i)].height() * zoom));
        // These positions must match the total size in Arrange. Side by side, with pages shown 447
        // wide, the second starts at 12 + 459 = 471. Arrange measures the first page alone, so the
        // layout counts on pages of equal size.
        const int left = mode == TMode::FitInView ? PageGap + i * (shown.width() + PageGap) : (width() - shown.width()) / 2;
        const int top = mode == TMode::FitInView ? PageGap : PageGap + i * (shown.height() + PageGap);
        p.drawImage(QRect(QPoint(left, top), shown), pages[std::size_t(i)]);
    }
}

TReportForm::TReportForm(const TRegion& region, int no, TBuzaiData data, const TReportOptions& chosen, QWidget* parent)
    : QDialog(parent), options(chosen), printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // The form is the renderer's parent and so deletes it.
    render = new TReportRender(region, no, std::move(data), PreviewDpi, this);
    const QString title = QStringLiteral("報告書 %1").arg(region.ShichosonData[static_cast<std::size_t>(no)].Name);
    setWindowTitle(title);
    // No margins are asked for, since the report is laid out on the full sheet.
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer->setDocName(title);

    ChakkoEdit = new TDateField(options.Start, this);
    JushuCombo = new QComboBox(this);
    // Items are added in species order, so the combo's index is the species number that
    // OptionsChange reads back.
    for (int s = 0; s < SpeciesCount; ++s) JushuCombo->addItem(SpeciesName(s));
    JushuCombo->setCurrentIndex(options.Species);
    SaveBtn = new QPushButton(QStringLiteral("PDF 保存…"), this);
    PrintBtn = new QPushButton(QStringLiteral("印刷…"), this);
    auto* closeBtn = new QPushButton(QStringLiteral("閉じる"), this);
    StateLbl = new QLabel(this);
    // Enter in the date applies the date alone: no button of the window is a default one.
    for (QPushButton* b : {SaveBtn, PrintBtn, closeBtn}) b->setAutoDefault(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("着工年月日"), this));
    bar->addWidget(ChakkoEdit);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("資源の樹種"), this));
    bar->addWidget(JushuCombo);
    bar->addSpacing(12);
    bar->addWidget(StateLbl);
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

    auto* area = new QScrollArea(this);
    area->setAlignment(Qt::AlignCenter);
    Preview = new TReportPageView(area);
    area->setWidget(Preview);
    // The viewport's size changes with the window and with the scroll bars; eventFilter then fits
    // the pages again.
    area->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(area, 1);
    resize(1000, 700);

    // Connected after the fields got their first values, so filling them starts no rendering.
    connect(ChakkoEdit, &TDateField::dateChanged, this, &TReportForm::OptionsChange);
    connect(JushuCombo, &QComboBox::currentIndexChanged, this, &TReportForm::OptionsChange);
    connect(FitWidthBtn, &QPushButton::clicked, Preview, &TReportPageView::FitToWidth);
    connect(FitPageBtn, &QPushButton::clicked, Preview, &TReportPageView::FitInView);
    connect(ZoomInBtn, &QPushButton::clicked, this, [this] { Preview->ZoomBy(1.25); });
    // The inverse of the step above, so one step in and one out return to the same zoom within the
    // limits.
    connect(ZoomOutBtn, &QPushButton::clicked, this, [this] { Preview->ZoomBy(1 / 1.25); });
    connect(SaveBtn, &QPushButton::clicked, this, &TReportForm::SaveBtnClick);
    connect(PrintBtn, &QPushButton::clicked, this, &TReportForm::PrintBtnClick);
    connect(closeBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(render, &TReportRender::Rendered, this, &TReportForm::ShowRendered);
    // Another rendering may still be under way when a failure arrives, so the label follows Busy.
    // The buttons keep their state: off if no report was ever shown, on if an earlier one was.
    connect(render, &TReportRender::Failed, this, [this](const QString& message) {
        StateLbl->setText(render->Busy() ? QStringLiteral("作成中…") : QString());
        ShowMessage(message);
    });
    SaveBtn->setEnabled(false);
    PrintBtn->setEnabled(false);
    StateLbl->setText(QStringLiteral("作成中…"));
    // Started last, once Rendered and Failed are connected and the buttons are off.
    render->Start(options);
}

// Defined here, where QPrinter is a complete type, as the unique_ptr needs to delete it.
TReportForm::~TReportForm() = default;

// Empty while no report has been gathered; the save and print methods test for that before using
// it.
const std::optional<TReport>& TReportForm::Report() const { return render->Report(); }

bool TReportForm::Busy() const { return render->Busy(); }

bool TReportForm::eventFilter(QObject* watched, QEvent* event)
{
    // Arrange resizes Preview itself, so reacting to Preview's own resize would call Arrange from
    // within Arrange. The event is passed on and not consumed here.
    if (event->type() == QEvent::Resize && watched != Preview) Preview->Arrange();
    return QDialog::eventFilter(watched, event);
}

void TReportForm::ShowRendered()
{
    // The title now comes from the gathered report and replaces the provisional one set in the
    // constructor; the print job's name follows it.
    setWindowTitle(ReportTitle(*render->Report()));
    printer->setDocName(windowTitle());
    Preview->SetPages(render->Pages());
    SaveBtn->setEnabled(true);
    PrintBtn->setEnabled(true);
    StateLbl->setText(render->Busy() ? QStringLiteral("作成中…") : QString());
}

void TReportForm::OptionsChange()
{
    // Both fields are read whichever one changed. Reach, kinds, layers and report date keep the
    // values the window was opened with.
    options.Start = ChakkoEdit->date();
    options.Species = JushuCombo->currentIndex();
    StateLbl->setText(QStringLiteral("作成中…"));
    render->Start(options);
}

TResult<> TReportForm::SavePdf(const std::filesystem::path& path)
{
    // This case is returned without a message, unlike a failed write, which is both shown and
    // returned.
    if (!Report()) return Failure(QStringLiteral("報告書を作成中です"));
    auto written = WriteReportPdf(path, *Report());
    if (!written) ShowMessage(written.Error());
    return written;
}

void TReportForm::SaveBtnClick()
{
    if (!Report()) return;
    const TReport& report = *Report();
    const QString dir = QString::fromStdString(report.Region->Dir.string());
    // The proposed name is the report's title with underscores for blanks, in the folder
    // SaveFolder() picks given the region's own.
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("報告書の保存"),
                                                      SaveFolder().Proposed(dir, ReportTitle(report).replace(u' ', u'_') +
                                                                                     QStringLiteral(".pdf")),
                                                      DrawingFormatNamed(QStringLiteral("pdf"))->Filter());
    // Empty when the dialog was cancelled.
    if (file.isEmpty()) return;
    // The ending is added when missing, whatever its case: "a" becomes "a.pdf", while "a.PDF"
    // stays.
    const QString path = file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? file : file + QStringLiteral(".pdf");
    // The folder is remembered after a successful write alone; SavePdf has already shown an error.
    if (SavePdf(path.toStdString())) SaveFolder().Remember(path);
}

void TReportForm::PrintBtnClick()
{
    if (!Report()) return;
    // The dialog works on the form's own printer, so its choices still stand at the next print in
    // this window.
    QPrintDialog dialog(printer.get(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    // Unlike the preview, this paints on the window's thread and returns when the pages are done.
    if (!PaintReport(*printer, *Report())) ShowMessage(QStringLiteral("報告書を印刷できませんでした"));
}

void ShowReportForm(QWidget* parent, const TRegion& region, const TPlan& plan)
{
    // Loaded before the window exists, so a failure shows its reason and opens nothing.
    auto data = ReportRequirements(region, plan);
    if (!data) {
        ShowMessage(data.Error());
        return;
    }
    // The window opens at once; the report is gathered and painted on a worker.
    TReportForm form(region, plan.Shichoson, std::move(data.Value()), ReportOptionsOf(plan, QDate::currentDate()), parent);
    // Blocks until the window is closed. The form and its renderer hold on to the region, so it
    // must stay alive until then.
    form.exec();
}

} // namespace tembrook
