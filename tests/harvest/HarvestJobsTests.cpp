// The window's predictions as jobs: results come back on the owner's thread,
// a newer selection replaces one still waiting, a load of many municipalities
// keeps the owner's event loop answering and can be cancelled without leaving
// a half-written log that a later load would trust.
#include "EventLoopLatency.h"
#include "HarvestFixture.h"
#include "supply/HarvestJobs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

using namespace tembrook;
using namespace tembrook::testing;
using namespace std::chrono_literals;

namespace {

struct TJobsCase {
    std::shared_ptr<TFakeLog> Log = std::make_shared<TFakeLog>();
    THarvestSettings Settings;
    TJobsCase()
    {
        Settings.CreateApplication = FakeSpreadsheet(Log);
        Settings.WorkbookDir = "/books";
    }
};

// Delivers what the workers queued for this thread.
void Deliver(TJobRunner& runner)
{
    runner.WaitIdle();
    QCoreApplication::processEvents();
}

// Municipalities 1..count, each with one larch sub-compartment.
void AddTowns(THarvestRegion& r, int count)
{
    for (int no = 1; no <= count; ++no) {
        TShichoson& t = r.Region->ShichosonData[static_cast<std::size_t>(no)];
        t.Name = QStringLiteral("町%1").arg(no);
        t.Chiishisu = 17;
        t.HanNum = 1;
        t.HanData[1] = THan{1.0, 17, 40};
    }
}

TEST(HarvestJobs, SelectionLogsAndProgressArriveOnTheOwnersThread)
{
    THarvestRegion r;
    r.AddHan(17, 40, 1.0);
    TJobsCase c;
    c.Log->Row = [](const std::string&, double) { return std::vector<double>(29, 2.0); };
    TJobRunner runner;
    THarvestJobs jobs(*r.Region, c.Settings, runner);
    std::vector<int> predicted;
    QStringList progress;
    QObject::connect(&jobs, &THarvestJobs::Predicted, [&](int no) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        predicted.push_back(no);
    });
    QObject::connect(&runner, &TJobRunner::Progress, [&](int, const QString& text) { progress << text; });
    jobs.Predict(1);
    runner.WaitIdle();
    EXPECT_EQ(r.Town().KeibetsuNum, TKeibetsuNum{}) << "the worker never writes the region";
    QCoreApplication::processEvents();
    EXPECT_EQ(predicted, std::vector<int>{1});
    EXPECT_EQ(r.Town().KeibetsuNum[0][0], 2);
    EXPECT_TRUE(jobs.Logs().IsLoaded(1));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(progress.last().contains(QStringLiteral("計算中")) && progress.last().contains(QStringLiteral(" 終了(")))
        << progress.last().toStdString();
    EXPECT_TRUE(std::filesystem::exists(r.LogFile()));
}

TEST(HarvestJobs, FailureIsASignalNotAnException)
{
    THarvestRegion r;
    r.AddHan(17, 40, 1.0);
    TJobsCase c;
    c.Log->FailOn = "open";
    TJobRunner runner;
    THarvestJobs jobs(*r.Region, c.Settings, runner);
    QStringList failures;
    QObject::connect(&jobs, &THarvestJobs::Failed, [&](const QString& message) { failures << message; });
    jobs.Predict(1);
    Deliver(runner);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("試験町(#1)の収穫予測に失敗しました"))) << failures[0].toStdString();
    EXPECT_FALSE(std::filesystem::exists(r.LogFile()));
    EXPECT_FALSE(jobs.Logs().IsLoaded(1));
}

// Selections made while a prediction runs: the latest waits, the ones between
// are dropped, and Predict never waits for the books.
TEST(HarvestJobs, LaterSelectionReplacesTheWaitingOne)
{
    THarvestRegion r;
    AddTowns(r, 3);
    TJobsCase c;
    std::atomic<bool> release = false;
    c.Log->Row = [&release](const std::string&, double) {
        while (!release) std::this_thread::sleep_for(1ms);
        return std::vector<double>(29, 1.0);
    };
    TJobRunner runner(1);
    THarvestJobs jobs(*r.Region, c.Settings, runner);
    std::vector<int> predicted;
    QObject::connect(&jobs, &THarvestJobs::Predicted, [&](int no) { predicted.push_back(no); });
    jobs.Predict(1); // runs, held by the books
    while (!runner.IsRunning(1)) std::this_thread::sleep_for(1ms);
    jobs.Predict(2);
    jobs.Predict(3);
    release = true;
    Deliver(runner);
    EXPECT_EQ(predicted, (std::vector<int>{1, 3}));
}

// A load of many never-predicted municipalities: the owner's timer keeps
// ticking (the gap between ticks stays within 50 ms) while the books run;
// cancelling it leaves whole logs of those done and none of the rest, and a
// later load computes only the rest.
TEST(HarvestJobs, LoadKeepsTheOwnerAnsweringAndCancelsCleanly)
{
    constexpr int towns = 40;
    THarvestRegion r;
    AddTowns(r, towns);
    TJobsCase c;
    c.Log->Row = [](const std::string&, double) {
        std::this_thread::sleep_for(4ms); // a slow spreadsheet
        return std::vector<double>(29, 3.0);
    };
    TJobRunner runner(2);
    THarvestJobs jobs(*r.Region, c.Settings, runner);
    std::vector<int> all;
    for (int no = 1; no <= towns; ++no) all.push_back(no);

    QObject context;
    std::optional<bool> outcome;
    int progressSeen = 0;
    const auto connection = QObject::connect(&runner, &TJobRunner::Progress, [&](int, const QString&) { ++progressSeen; });
    jobs.Load(all, &context, [&](bool complete) { outcome = complete; });
    EXPECT_FALSE(outcome) << "the load does not run on the owner's thread";
    TLatencyProbe probe([] { return true; });
    QElapsedTimer limit;
    limit.start();
    while (progressSeen < towns / 2 && limit.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    probe.Stop();
    EXPECT_LE(probe.WidestGap(), 50) << "the event loop waited " << probe.WidestGap() << " ms for a tick";
    QObject::disconnect(connection);
    runner.CancelAll();
    Deliver(runner);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(*outcome) << "a cancelled load is not complete";

    int written = 0;
    for (int no = 1; no <= towns; ++no) {
        EXPECT_FALSE(jobs.Logs().IsLoaded(no)) << "a cancelled load delivers nothing: " << no;
        EXPECT_EQ(r.Region->ShichosonData[static_cast<std::size_t>(no)].KeibetsuNum, TKeibetsuNum{}) << no;
        if (!std::filesystem::exists(r.LogFile(no))) continue;
        ++written;
        // Every log that exists is whole and fresh: the next load may trust it.
        EXPECT_TRUE(HarvestLogIsFresh(*r.Region, no)) << no;
    }
    EXPECT_GE(written, towns / 2 - 1);
    EXPECT_LT(written, towns) << "cancelled before the end";

    const int startsBefore = c.Log->Starts;
    outcome.reset();
    jobs.Load(all, &context, [&](bool complete) { outcome = complete; });
    limit.restart();
    while (!outcome && limit.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(*outcome);
    EXPECT_EQ(c.Log->Starts - startsBefore, 2 * (towns - written)) << "the cached ones are read, not computed";
    for (int no = 1; no <= towns; ++no) {
        EXPECT_TRUE(jobs.Logs().IsLoaded(no));
        EXPECT_EQ(r.Region->ShichosonData[static_cast<std::size_t>(no)].KeibetsuNum[0][0], 3) << no;
    }
    bool again = false;
    jobs.Load(all, &context, [&](bool complete) { again = complete; });
    EXPECT_TRUE(again) << "all loaded: the answer comes at once";
}

// A load asked for while another covering it runs waits for that one: the
// books run once per municipality and both callers hear the outcome. After a
// cancel, a new load starts afresh instead of sharing the cancelled one's end.
TEST(HarvestJobs, OverlappingLoadsShareOneJob)
{
    constexpr int towns = 6;
    THarvestRegion r;
    AddTowns(r, towns);
    TJobsCase c;
    std::atomic<bool> release = false;
    c.Log->Row = [&release](const std::string&, double) {
        while (!release) std::this_thread::sleep_for(1ms);
        return std::vector<double>(29, 1.0);
    };
    TJobRunner runner(1); // one at a time: the fake spreadsheet's record is not shared between threads
    THarvestJobs jobs(*r.Region, c.Settings, runner);
    QObject context;
    std::vector<int> all;
    for (int no = 1; no <= towns; ++no) all.push_back(no);
    std::vector<std::optional<bool>> outcomes(4);
    jobs.Load(all, &context, [&](bool complete) { outcomes[0] = complete; });
    runner.CancelAll();
    jobs.Load({3, 2}, &context, [&](bool complete) { outcomes[1] = complete; });
    jobs.Load({2, 3}, &context, [&](bool complete) { outcomes[2] = complete; });
    {
        QObject gone;
        jobs.Load({2}, &gone, [&](bool complete) { outcomes[3] = complete; });
    }
    EXPECT_EQ(runner.ActiveCount(), 2) << "the cancelled load and one fresh load for 2 and 3";
    release = true;
    Deliver(runner);
    EXPECT_EQ(outcomes[0], std::optional<bool>(false));
    EXPECT_EQ(outcomes[1], std::optional<bool>(true));
    EXPECT_EQ(outcomes[2], std::optional<bool>(true));
    EXPECT_FALSE(outcomes[3].has_value()) << "its context is gone";
    EXPECT_TRUE(jobs.Logs().IsLoaded(2) && jobs.Logs().IsLoaded(3));
    EXPECT_FALSE(jobs.Logs().IsLoaded(4));
}

} // namespace
