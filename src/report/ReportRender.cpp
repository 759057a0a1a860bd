#include "report/ReportRender.h"

#include "report/ReportPages.h"

#include <QPainter>
#include <cmath>

namespace tembrook {

std::vector<QImage> ReportPageImages(const TReport& report, double dpi)
{
    constexpr double MmPerInch = 25.4;
    const QSize size(int(std::lround(ReportPageWidthMm / MmPerInch * dpi)), int(std::lround(ReportPageHeightMm / MmPerInch * dpi)));
    std::vector<QImage> out;
    for (int page = 0; page < ReportPageCount; ++page) {
        QImage image(size, QImage::Format_RGB32);
        const int dotsPerMeter = int(std::lround(dpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintReportPage(painter, report, page);
        painter.end();
        out.push_back(std::move(image));
    }
    return out;
}

TReportRender::TReportRender(const TRegion& region, int no, TBuzaiData data, double dpi, QObject* parent)
    : QObject(parent), region(region), no(no), data(std::move(data)), dpi(dpi)
{
    // A painting that threw never reaches Finish: say so, and the next options render again.
    connect(runner.get(), &TJobRunner::Finished, this, [this](int, TJobEnd end, const QString& message) {
        if (end != TJobEnd::Failed) return;
        rendering = false;
        waiting.reset();
        emit Failed(message);
    });
}

TReportRender::~TReportRender() = default;

void TReportRender::Start(const TReportOptions& options)
{
    if (rendering) {
        // The waiting options, if any, are overtaken before they ran.
        if (waiting) ++dropped;
        waiting = options;
        return;
    }
    Launch(options);
}

void TReportRender::Launch(const TReportOptions& options)
{
    auto outcome = std::make_shared<TOutcome>();
    // Gathered here (a few milliseconds), painted on the worker: the program may
    // write the region's predictions on this thread while the worker runs, and
    // the painting reads only what the report copied.
    outcome->Built.emplace(BuildReport(region, no, data, options));
    rendering = true;
    runner->Start(QStringLiteral("報告書"), [this, outcome, dpi = dpi](TJobControl&) -> TJobDelivery {
        if (outcome->Built->Ok()) outcome->Pages = ReportPageImages(outcome->Built->Value(), dpi);
        return [this, outcome] { Finish(outcome); };
    });
}

void TReportRender::Finish(const std::shared_ptr<TOutcome>& outcome)
{
    rendering = false;
    if (waiting) {
        // Newer options came while this one ran: its pages are stale.
        ++dropped;
        const TReportOptions next = *waiting;
        waiting.reset();
        Launch(next);
        return;
    }
    if (!outcome->Built || !outcome->Built->Ok()) {
        emit Failed(outcome->Built ? outcome->Built->Error() : QStringLiteral("報告書を作成できませんでした"));
        return;
    }
    report = std::move(outcome->Built->Value());
    pages = std::move(outcome->Pages);
    emit Rendered();
}

} // namespace tembrook
