// The job runner's contract as the window relies on it: every job ends exactly
// once, progress arrives in order and before the ending, results and signals
// come on the owner's thread, cancel delivers nothing, a thrown error is a
// failure and not a crash.
#include "platform/JobRunner.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>

using namespace tembrook;
using namespace std::chrono_literals;

namespace {

// Everything a runner said, in order.
struct TRecord {
    // All jobs share this one list. Each entry begins with the job's id and a space, which is how
    // a test picks out the entries of one job.
    QStringList Events;
    std::map<int, TJobEnd> Ends;
    std::map<int, QString> Messages;
    // The lambdas keep a pointer to this record and are connected without a receiver object, so
    // they run directly in whichever thread emits. The record must therefore stay where it is for
    // as long as the runner can emit, and each test settles the runner before both go out of
    // scope.
    explicit TRecord(TJobRunner& runner)
    {
        QObject::connect(&runner, &TJobRunner::Started, [this](int id, const QString& title) {
            Events << QStringLiteral("%1 start %2").arg(id).arg(title);
        });
        QObject::connect(&runner, &TJobRunner::Progress, [this](int id, const QString& text) {
            // Since the lambda runs in the emitting thread, this shows that the runner itself
            // carried the progress over from the worker.
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            Events << QStringLiteral("%1 %2").arg(id).arg(text);
        });
        QObject::connect(&runner, &TJobRunner::Finished, [this](int id, TJobEnd end, const QString& message) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            // Checked before the entry is written, because the map would silently overwrite the
            // first ending with a second one.
            EXPECT_FALSE(Ends.count(id)) << "job " << id << " ended twice";
            Ends[id] = end;
            Messages[id] = message;
            Events << QStringLiteral("%1 end").arg(id);
        });
    }
};

// Call it on the owner's thread. WaitIdle covers only the work on the workers; deliveries and
// endings are still queued for this thread and need the event loop. The second pass gives events
// posted during the first their turn too.
void Settle(TJobRunner& runner)
{
    runner.WaitIdle();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

TEST(JobRunner, ProgressInOrderThenOneEndingAndTheResultOnTheOwnersThread)
{
    // With two workers the jobs can overlap, so their events may mix in the record.
    TJobRunner runner(2);
    TRecord record(runner);
    int result = 0;
    const int id = runner.Start(QStringLiteral("count"), [](TJobControl& control) -> TJobDelivery {
        EXPECT_NE(QThread::currentThread(), QCoreApplication::instance()->thread()) << "the work runs on a worker";
        for (int i = 1; i <= 50; ++i) control.Progress(QString::number(i));
        return [] {};
    });
    const int second = runner.Start(QStringLiteral("answer"), [&result](TJobControl&) -> TJobDelivery {
        // The outer function runs on a worker and only returns this inner one, which the runner
        // calls later on the owner's thread. That is why a plain int is enough for the result.
        return [&result] {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            result = 42;
        };
    });
    // Holds even if the worker has already returned: the ending needs the event loop, which has
    // not run since Start.
    EXPECT_TRUE(runner.IsActive(id));
    EXPECT_EQ(result, 0) << "nothing is delivered before the event loop runs";
    Settle(runner);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(record.Ends[id], TJobEnd::Done);
    EXPECT_EQ(record.Ends[second], TJobEnd::Done);
    EXPECT_EQ(runner.ActiveCount(), 0);
    QStringList first;
    // The space after the id matters: without it, id 1 would also pick up the entries of job 12.
    for (const QString& e : record.Events)
        if (e.startsWith(QStringLiteral("%1 ").arg(id))) first << e;
    QStringList expected{QStringLiteral("%1 start count").arg(id)};
    for (int i = 1; i <= 50; ++i) expected << QStringLiteral("%1 %2").arg(id).arg(i);
    expected << QStringLiteral("%1 end").arg(id);
    // Comparing the whole list of 52 entries (start, 50 steps, end) catches a lost, doubled or
    // swapped step as well as one that comes after the ending.
    EXPECT_EQ(first, expected);
}

TEST(JobRunner, ThrownErrorsEndTheJobAsFailed)
{
    TJobRunner runner;
    TRecord record(runner);
    // The text reaches the runner as the narrow bytes of what(), so the comparison below also
    // checks that non-ASCII messages are decoded correctly.
    const int inWork = runner.Start(QStringLiteral("w"), [](TJobControl&) -> TJobDelivery { throw std::runtime_error("書けません"); });
    // Here the work succeeds and the throw happens on the owner's thread, inside Settle, so the
    // runner has to catch it before it reaches the event loop.
    const int inDelivery = runner.Start(QStringLiteral("d"), [](TJobControl&) -> TJobDelivery {
        return [] { throw std::runtime_error("届きません"); };
    });
    // An empty delivery is allowed: there is nothing to call, and the job still ends as Done.
    const int after = runner.Start(QStringLiteral("a"), [](TJobControl&) -> TJobDelivery { return {}; });
    Settle(runner);
    EXPECT_EQ(record.Ends[inWork], TJobEnd::Failed);
    EXPECT_EQ(record.Messages[inWork], QStringLiteral("書けません"));
    EXPECT_EQ(record.Ends[inDelivery], TJobEnd::Failed);
    EXPECT_EQ(record.Messages[inDelivery], QStringLiteral("届きません"));
    EXPECT_EQ(record.Ends[after], TJobEnd::Done) << "a failure does not stop the worker";
}

// Cancelled while waiting, while running, and after the work returned but
// before its delivery: each ends once as Cancelled and delivers nothing.
TEST(JobRunner, CancelDeliversNothingAndEndsOnce)
{
    // A single worker makes the states certain: while the first job spins, the second can only
    // wait.
    TJobRunner runner(1);
    TRecord record(runner);
    std::atomic<bool> began = false, sawCancel = false;
    int delivered = 0;
    const int running = runner.Start(QStringLiteral("long"), [&](TJobControl& control) -> TJobDelivery {
        began = true;
        while (!control.Cancelled()) std::this_thread::sleep_for(1ms);
        sawCancel = true;
        control.Progress(QStringLiteral("after cancel")); // dropped
        return [&delivered] { ++delivered; };
    });
    const int waiting = runner.Start(QStringLiteral("queued"), [&](TJobControl&) -> TJobDelivery {
        ADD_FAILURE() << "a job cancelled while waiting never runs";
        return {};
    });
    while (!began) std::this_thread::sleep_for(1ms);
    // The flag is set by the work itself, so from here on the first job is known to be running.
    EXPECT_TRUE(runner.IsRunning(running));
    EXPECT_FALSE(runner.IsRunning(waiting));
    // The waiting job goes first. If the running one were cancelled before it, the freed worker
    // could pick up the queued job and run it.
    runner.Cancel(waiting);
    runner.Cancel(running);
    runner.Cancel(running); // twice changes nothing
    Settle(runner);
    EXPECT_TRUE(sawCancel);
    EXPECT_EQ(record.Ends[running], TJobEnd::Cancelled);
    EXPECT_EQ(record.Ends[waiting], TJobEnd::Cancelled);
    EXPECT_FALSE(record.Events.join(u'|').contains(QStringLiteral("after cancel")));

    const int done = runner.Start(QStringLiteral("quick"), [&](TJobControl&) -> TJobDelivery { return [&delivered] { ++delivered; }; });
    runner.WaitIdle(); // the work has returned; its delivery waits in the event queue
    // This has to come before any events are processed; after a Settle the job would already have
    // ended as Done.
    runner.Cancel(done);
    Settle(runner);
    EXPECT_EQ(record.Ends[done], TJobEnd::Cancelled);
    EXPECT_EQ(delivered, 0);
    runner.Cancel(done); // finished: nothing happens
    Settle(runner);
    // One ending for each of the three jobs; a repeated one would already have failed in TRecord.
    EXPECT_EQ(record.Ends.size(), 3u);
}

// A runner destroyed with work under way tells it to stop and joins its
// workers: no thread outlives it and nothing arrives afterwards.
TEST(JobRunner, DestructionCancelsAndJoins)
{
    // Declared outside the block because the workers use it by reference until the runner's
    // destructor has joined them.
    std::atomic<int> stopped = 0;
    bool delivered = false;
    {
        TJobRunner runner(2);
        // Twice as many jobs as workers. None ends by itself, so the first two hold both workers
        // and the other two stay queued.
        for (int i = 0; i < 4; ++i)
            runner.Start(QStringLiteral("spin"), [&](TJobControl& control) -> TJobDelivery {
                while (!control.Cancelled()) std::this_thread::sleep_for(1ms);
                ++stopped;
                return [&delivered] { delivered = true; };
            });
        // Gives both workers time to take a job; the count of 2 below relies on it.
        std::this_thread::sleep_for(20ms);
    }
    // A delivery left in the queue by the destroyed runner would run here and set the flag.
    QCoreApplication::processEvents();
    EXPECT_EQ(stopped, 2) << "the two running jobs stopped, the two waiting never ran";
    EXPECT_FALSE(delivered);
}

} // namespace
