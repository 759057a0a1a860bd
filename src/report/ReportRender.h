#pragma once
#include "members/Buzai.h"
#include "platform/JobRunner.h"
#include "report/Report.h"

#include <QImage>
#include <QObject>
#include <memory>
#include <optional>
#include <vector>

namespace tembrook {

// The report of one municipality gathered (on the calling thread, a few
// milliseconds) and painted into page pictures on a worker thread, so a preview opens at once and follows its options without
// the window waiting. At most one render runs; options asked for meanwhile
// wait, and only the newest of them is rendered: the result of a render that
// newer options overtook is dropped, never shown.
class TReportRender : public QObject {
    Q_OBJECT
public:
    // region must outlive the render; data are the requirements the report is built from.
    TReportRender(const TRegion& region, int no, TBuzaiData data, double dpi, QObject* parent = nullptr);
    ~TReportRender() override; // waits for the render under way (its result is dropped)

    // Renders the report with these options on the worker (returns at once).
    void Start(const TReportOptions& options);
    // A render runs or waits.
    bool Busy() const { return rendering; }
    // Renders asked for whose result was never shown (overtaken by newer options).
    int Dropped() const { return dropped; }

    // The last report shown and its pages (A4 at the dpi), empty before the first.
    const std::optional<TReport>& Report() const { return report; }
    const std::vector<QImage>& Pages() const { return pages; }

signals:
    // Report() and Pages() hold the newest options' report.
    void Rendered();
    // The newest options' report could not be gathered (Report() stays the last one).
    void Failed(const QString& message);

private:
    struct TOutcome {
        std::optional<TResult<TReport>> Built;
        std::vector<QImage> Pages;
    };
    void Launch(const TReportOptions& options);
    void Finish(const std::shared_ptr<TOutcome>& outcome);

    const TRegion& region;
    int no;
    TBuzaiData data;
    double dpi;
    bool rendering = false;
    std::optional<TReportOptions> waiting;
    int dropped = 0;
    std::optional<TReport> report;
    std::vector<QImage> pages;
    // Last: it goes first, joining the render under way before the rest goes.
    std::unique_ptr<TJobRunner> runner = std::make_unique<TJobRunner>(1);
};

// The report's pages painted as pictures of A4 at dpi (white, RGB32).
std::vector<QImage> ReportPageImages(const TReport& report, double dpi);

} // namespace tembrook
