/*
 * Runs PrecomputeHarvest on a worker thread over a private copy of the region and queues progress
 * and result back to this object's thread, where the signals are emitted.
 */
#include "app/PrecomputeRun.h"

#include <QMetaObject>
#include <QPointer>

namespace tembrook {

TPrecomputeRun::TPrecomputeRun(const TRegion& region, THarvestSettings settings, std::vector<int> numbers, QObject* parent)
    : QObject(parent), copy(std::make_unique<TRegion>(region)), settings(std::move(settings)), numbers(std::move(numbers))
{
}

TPrecomputeRun::~TPrecomputeRun()
{
    cancel = true;
    // The worker uses this object's members, so it has to end before they are destroyed.
    if (worker.joinable()) worker.join();
}

void TPrecomputeRun::Start(int jobs)
{
    worker = std::jthread([this, jobs] {
        const TPrecomputeResult result = PrecomputeHarvest(
            *copy, settings, jobs, numbers,
            [this](int done, int total) {
                QMetaObject::invokeMethod(this, [this, done, total] { emit Progress(done, total); }, Qt::QueuedConnection);
            },
            &cancel);
        // A cancelled run ends without Finished.
        if (cancel) return;
        QMetaObject::invokeMethod(
            this, [this, computed = result.Computed, errors = result.Errors] { emit Finished(computed, errors); },
            Qt::QueuedConnection);
    });
}

} // namespace tembrook
