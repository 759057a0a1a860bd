/*
 * Runs queued work on a fixed set of threads and brings its results back to the thread that owns
 * the runner. Start records a job as active and queues it; a worker takes it, runs it and posts
 * progress and the ending through the Qt event queue. Deliver then runs on the owner's thread,
 * drops the job from the active map and emits its one Finished. The owner's event loop must
 * therefore turn before a job counts as finished, even when its work has long returned.
 */
#include "platform/JobRunner.h"

#include <QMetaObject>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace tembrook {

struct TJobRunner::TJob {
    int Id = 0;
    TJobWork Work;
    std::atomic<bool> CancelRequested = false;
    // Set when a worker takes the job and not cleared afterwards; IsRunning pairs it with the
    // active map, which is what ends it.
    std::atomic<bool> Running = false;
};

// The mutex guards waiting, running and stopping, the state that workers and owner share. The
// active map and lastId have no lock, so they may be touched only on the owner's thread.
struct TJobRunner::TImpl {
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<TJob>> waiting;
    int running = 0;
    bool stopping = false;
    std::vector<std::thread> workers;
    // Owner's thread only: the jobs started and not yet finished.
    std::map<int, std::shared_ptr<TJob>> active;
    int lastId = 0;
};

namespace {
// Workers yield to the window's thread when the cores are busy, so the window
// answers however many jobs run.
void LowerThisThreadsPriority()
{
#ifdef __linux__
    // Linux keeps a nice value per thread, so passing the thread id lowers this worker alone; 19
    // is the weakest priority.
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    setpriority(PRIO_PROCESS, tid, std::min(getpriority(PRIO_PROCESS, tid) + 5, 19));
#endif
}

class TWorkerControl final : public TJobControl {
public:
    TWorkerControl(std::atomic<bool>& cancelled, std::function<void(const QString&, double)> report)
        : cancelled(cancelled), report(std::move(report))
    {
    }
    void Progress(const QString& text, double share) override { report(text, share); }
    bool Cancelled() const override { return cancelled; }

private:
    // Refers into the job itself, which the worker loop keeps alive for as long as the control
    // exists.
    std::atomic<bool>& cancelled;
    std::function<void(const QString&, double)> report;
};
} // namespace

TJobRunner::TJobRunner(int workers, QObject* parent) : QObject(parent), impl(std::make_unique<TImpl>())
{
    for (int w = 0; w < std::max(1, workers); ++w) {
        impl->workers.emplace_back([this, d = impl.get()] {
            LowerThisThreadsPriority();
            for (;;) {
                std::shared_ptr<TJob> job;
                {
                    std::unique_lock lock(d->mutex);
                    // Stopping is looked at before the queue, so a worker woken for shutdown takes
                    // no further job.
                    d->changed.wait(lock, [d] { return d->stopping || !d->waiting.empty(); });
                    if (d->stopping) return;
                    job = std::move(d->waiting.front());
                    d->waiting.pop_front();
                    ++d->running;
                    job->Running = true;
                }
                TWorkerControl control(job->CancelRequested, [this, job](const QString& text, double share) {
                    if (job->CancelRequested) return;
                    QMetaObject::invokeMethod(
                        this,
                        [this, job, text, share] {
                            // Checked again on the owner's thread, because a cancel may arrive
                            // between the posting and this call.
                            if (!job->CancelRequested && impl->active.count(job->Id)) emit Progress(job->Id, text, share);
                        },
                        Qt::QueuedConnection);
                });
                TJobDelivery delivery;
                TJobEnd end = TJobEnd::Done;
                QString message;
                try {
                    delivery = job->Work(control);
                } catch (const std::exception& e) {
                    end = TJobEnd::Failed;
                    message = QString::fromUtf8(e.what());
                } catch (...) {
                    end = TJobEnd::Failed;
                    message = QStringLiteral("unknown error");
                }
                // The work's captures go with the worker's copy, not with the owner's record.
                job->Work = nullptr;
                // Posted before the running count drops, so when WaitIdle returns the ending is
                // already in the owner's queue.
                QMetaObject::invokeMethod(
                    this, [this, job, delivery = std::move(delivery), end, message]() mutable { Deliver(job, std::move(delivery), end, message); },
                    Qt::QueuedConnection);
                {
                    std::lock_guard lock(d->mutex);
                    --d->running;
                }
                d->changed.notify_all();
            }
        });
    }
}

TJobRunner::~TJobRunner()
{
    {
        // Setting the flag under the lock keeps a worker that has just tested its wait condition
        // from missing the wake-up.
        std::lock_guard lock(impl->mutex);
        impl->stopping = true;
        impl->waiting.clear();
    }
    // Work still running sees the cancel at its next poll. The joins below wait until it returns,
    // so work that polls rarely holds up the destructor.
    for (auto& [id, job] : impl->active) job->CancelRequested = true;
    impl->changed.notify_all();
    for (std::thread& worker : impl->workers) worker.join();
}

int TJobRunner::Start(const QString& title, TJobWork work)
{
    auto job = std::make_shared<TJob>();
    job->Id = ++impl->lastId;
    job->Work = std::move(work);
    // Recorded and announced before it is queued, so Started reaches directly connected slots
    // before any worker can see the job.
    impl->active.emplace(job->Id, job);
    emit Started(job->Id, title);
    {
        std::lock_guard lock(impl->mutex);
        impl->waiting.push_back(job);
    }
    impl->changed.notify_one();
    return job->Id;
}

void TJobRunner::Cancel(int id)
{
    const auto found = impl->active.find(id);
    if (found == impl->active.end()) return;
    const std::shared_ptr<TJob> job = found->second;
    // The exchange lets only the first request through, so a repeated Cancel cannot queue a second
    // ending.
    if (job->CancelRequested.exchange(true)) return;
    bool wasWaiting = false;
    {
        std::lock_guard lock(impl->mutex);
        // Workers take jobs under this same lock, so a job is either still here and ended by
        // Cancel, or already taken and ended by its worker.
        const auto at = std::find(impl->waiting.begin(), impl->waiting.end(), job);
        if (at != impl->waiting.end()) {
            impl->waiting.erase(at);
            wasWaiting = true;
        }
    }
    // A running job ends when its work returns; a waiting one ends now, through
    // the event queue as every ending does.
    if (wasWaiting)
        QMetaObject::invokeMethod(this, [this, job] { Deliver(job, {}, TJobEnd::Cancelled, {}); }, Qt::QueuedConnection);
    // Removing the last waiting job can satisfy WaitIdle, which sleeps on this same condition.
    impl->changed.notify_all();
}

void TJobRunner::CancelAll()
{
    std::vector<int> ids;
    for (const auto& [id, job] : impl->active) ids.push_back(id);
    for (int id : ids) Cancel(id);
}

bool TJobRunner::IsActive(int id) const { return impl->active.count(id) > 0; }

bool TJobRunner::IsRunning(int id) const
{
    const auto found = impl->active.find(id);
    return found != impl->active.end() && found->second->Running;
}

bool TJobRunner::IsCancelling(int id) const
{
    const auto found = impl->active.find(id);
    return found != impl->active.end() && found->second->CancelRequested;
}

int TJobRunner::ActiveCount() const { return static_cast<int>(impl->active.size()); }

void TJobRunner::WaitIdle()
{
    std::unique_lock lock(impl->mutex);
    impl->changed.wait(lock, [d = impl.get()] { return d->waiting.empty() && d->running == 0; });
}

void TJobRunner::Deliver(const std::shared_ptr<TJob>& job, TJobDelivery delivery, TJobEnd end, const QString& message)
{
    // The job leaves the map before any signal, so a slot on Finished already finds it inactive:
    // after the last job ActiveCount gives 0.
    if (impl->active.erase(job->Id) == 0) return; // ended already
    // A cancel that came after the work returned but before this call still wins: the result is
    // dropped, and even a failure is reported as Cancelled.
    if (job->CancelRequested) {
        emit Finished(job->Id, TJobEnd::Cancelled, {});
        return;
    }
    if (end == TJobEnd::Done && delivery) {
        // A delivery that throws turns Done into Failed; the return keeps Finished from being
        // emitted twice.
        try {
            delivery();
        } catch (const std::exception& e) {
            emit Finished(job->Id, TJobEnd::Failed, QString::fromUtf8(e.what()));
            return;
        }
    }
    emit Finished(job->Id, end, message);
}

} // namespace tembrook
