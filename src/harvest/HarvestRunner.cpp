/*
 * Keeps one worker thread that predicts the harvest of one municipality after another and posts
 * the outcome to the owner's thread. Start leaves a number in a single waiting slot; the worker
 * takes it, runs the prediction without holding the lock, and queues the signals. The mutex guards
 * the slot and the running and stopping flags, and one condition variable wakes both the worker
 * and WaitIdle.
 */
#include "harvest/HarvestRunner.h"

#include "platform/StatusPanels.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace tembrook {

struct THarvestRunner::TImpl {
    const TRegion& region;
    THarvestSettings settings;
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<int> waiting;
    bool running = false;
    bool stopping = false;
    std::thread worker;

    TImpl(const TRegion& region, THarvestSettings settings) : region(region), settings(std::move(settings)) {}
};

THarvestRunner::THarvestRunner(const TRegion& region, THarvestSettings settings, QObject* parent)
    : QObject(parent), impl(std::make_unique<TImpl>(region, std::move(settings)))
{
    impl->worker = std::thread([this, d = impl.get()] {
        for (;;) {
            int no = 0;
            {
                std::unique_lock lock(d->mutex);
                // The predicate is tested before sleeping, so a request made before the worker got
                // here is not lost.
                d->changed.wait(lock, [d] { return d->stopping || d->waiting; });
                if (d->stopping) return;
                no = *d->waiting;
                d->waiting.reset();
                // Set under the same lock that empties the slot; otherwise WaitIdle could see
                // neither a waiting nor a running request in between.
                d->running = true;
            }
            // Texts go to the owner's thread in the order they were set.
            TStatusPanels status;
            QObject::connect(&status, &TStatusPanels::Changed, [this](int panel, const QString& text) {
                QMetaObject::invokeMethod(this, [this, panel, text] { emit StatusChanged(panel, text); },
                                          Qt::QueuedConnection);
            });
            try {
                const THarvestPrediction prediction = PredictHarvestLogs(d->region, no, status, d->settings);
                QMetaObject::invokeMethod(
                    this,
                    [this, no, prediction] {
                        emit Finished(no, prediction.Logs);
                        if (!prediction.CacheNotKept.isEmpty()) emit CacheNotKept(prediction.CacheNotKept);
                    },
                    Qt::QueuedConnection);
            } catch (const std::exception& e) {
                const QString message = QString::fromUtf8(e.what());
                QMetaObject::invokeMethod(this, [this, no, message] { emit Failed(no, message); }, Qt::QueuedConnection);
            }
            {
                std::lock_guard lock(d->mutex);
                // Cleared only after the signals were queued, which is what lets WaitIdle promise
                // that they are.
                d->running = false;
            }
            d->changed.notify_all();
        }
    });
}

THarvestRunner::~THarvestRunner()
{
    {
        std::lock_guard lock(impl->mutex);
        impl->stopping = true;
        impl->waiting.reset();
    }
    impl->changed.notify_all();
    // The worker uses this and impl, so it must have ended before either is destroyed.
    impl->worker.join();
}

void THarvestRunner::Start(int no)
{
    {
        std::lock_guard lock(impl->mutex);
        // Overwrites an unserved number: Start(5) and then Start(9) during a run leave only 9 to
        // follow.
        impl->waiting = no;
    }
    impl->changed.notify_all();
}

void THarvestRunner::WaitIdle()
{
    std::unique_lock lock(impl->mutex);
    impl->changed.wait(lock, [d = impl.get()] { return !d->waiting && !d->running; });
}

} // namespace tembrook
