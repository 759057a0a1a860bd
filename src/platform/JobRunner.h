#pragma once
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace tembrook {

// How a job ended.
enum class TJobEnd { Done, Cancelled, Failed };

// What a job's work sees while it runs on a worker: where it reports progress
// and whether it has been asked to stop. Work polls Cancelled() between steps
// and returns early; whatever it returns then is thrown away.
class TJobControl {
public:
    virtual ~TJobControl() = default;
    // A progress text and, when known, the share done (0..1; negative for
    // unknown), delivered to the runner's thread in the order given.
    virtual void Progress(const QString& text, double share = -1) = 0;
    virtual bool Cancelled() const = 0;
};

// What a job's work gives back: the step that hands its result to the owner,
// run on the runner's thread unless the job was cancelled meanwhile (empty for
// nothing to hand over). An exception thrown by the work ends the job as Failed
// with the exception's text.
using TJobDelivery = std::function<void()>;
using TJobWork = std::function<TJobDelivery(TJobControl& control)>;

// The one way long work leaves the window's thread: jobs run on worker threads
// the runner owns, report progress by signals on the thread that owns the
// runner, can be cancelled, and end exactly once. Every job gets Started (at
// once, inside Start), any number of Progress, then one Finished. The runner
// never spins an event loop; its destructor cancels what is left and joins its
// workers, so no thread outlives it.
class TJobRunner : public QObject {
    Q_OBJECT
public:
    // workers: how many jobs may run at once (at least 1).
    explicit TJobRunner(int workers = 1, QObject* parent = nullptr);
    ~TJobRunner() override;
    TJobRunner(const TJobRunner&) = delete;
    TJobRunner& operator=(const TJobRunner&) = delete;

    // Queues work under a title (for the progress display); returns the job's id (> 0).
    int Start(const QString& title, TJobWork work);
    // Asks job id to stop: a waiting job never runs, a running one is told
    // through its control; either way it ends Cancelled and delivers nothing.
    // A job that has already finished is left alone.
    void Cancel(int id);
    void CancelAll();
    // Whether job id has been started and not yet finished.
    bool IsActive(int id) const;
    // Whether job id's work has begun on a worker (and the job is still active).
    bool IsRunning(int id) const;
    // Whether job id is still active but has been asked to stop.
    bool IsCancelling(int id) const;
    // Jobs started and not yet finished.
    int ActiveCount() const;

    // Blocks until no job waits or runs on a worker; their endings are then
    // queued on the runner's thread (process its events to receive them). For
    // tests and command-line tools, never for a window.
    void WaitIdle();

signals:
    void Started(int id, const QString& title);
    void Progress(int id, const QString& text, double share);
    // message: the failure's text (Failed), else empty.
    void Finished(int id, tembrook::TJobEnd end, const QString& message);

private:
    struct TImpl;
    struct TJob;
    void Deliver(const std::shared_ptr<TJob>& job, TJobDelivery delivery, TJobEnd end, const QString& message);
    std::unique_ptr<TImpl> impl;
};

} // namespace tembrook
