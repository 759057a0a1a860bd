// The prediction on a worker: results and failures come back as signals on
// the window's thread, and the window's thread never waits for the books.
#include "HarvestFixture.h"
#include "harvest/HarvestRunner.h"
#include "platform/UiHooks.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <thread>

using namespace tembrook;
using namespace tembrook::testing;

namespace {

// The fake and the test share Log, so a test can still set Row or FailOn after the settings are
// built.
struct TRunnerCase {
    std::shared_ptr<TFakeLog> Log = std::make_shared<TFakeLog>();
    THarvestSettings Settings;
    TRunnerCase()
    {
        Settings.CreateApplication = FakeSpreadsheet(Log);
        Settings.PauseAfterCacheRead = false;
        // The fake opens nothing on disk and uses only the file name of the path.
        Settings.WorkbookDir = "/books";
    }
};

// Delivers what the worker queued for this thread.
void Deliver(THarvestRunner& runner)
{
    // Waiting comes first: events processed while the worker was still busy could miss results
    // queued later.
    runner.WaitIdle();
    QCoreApplication::processEvents();
}

TEST(HarvestRunner, ReportsLogsAndStatusOnTheOwnersThread)
{
    THarvestRegion r;
    r.AddHan(17, 40, 1.0);
    TRunnerCase c;
    c.Log->Row = [](const std::string&, double) { return std::vector<double>(29, 2.0); };
    THarvestRunner runner(*r.Region, c.Settings);
    std::vector<std::pair<int, TKeibetsuNum>> finished;
    QStringList panel1;
    // Connected without a context object, the lambda runs on whichever thread emits the signal, so
    // the check inside proves where Finished is emitted.
    QObject::connect(&runner, &THarvestRunner::Finished, [&](int no, const TKeibetsuNum& logs) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        finished.emplace_back(no, logs);
    });
    QObject::connect(&runner, &THarvestRunner::StatusChanged, [&](int panel, const QString& text) {
        if (panel == 1) panel1 << text;
    });
    runner.Start(1);
    Deliver(runner);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].first, 1);
    // The fake gives 2.0 for each class and the sub-compartment has an area of 1.0, so 2 logs are
    // expected.
    EXPECT_EQ(finished[0].second[0][0], 2);
    EXPECT_EQ(r.Town().KeibetsuNum, TKeibetsuNum{}) << "the worker never writes the region";
    // Panel 1 gets exactly two texts for one prediction, and the second reports the end.
    ASSERT_EQ(panel1.size(), 2);
    EXPECT_TRUE(panel1[1].contains(QStringLiteral(" 終了("))) << panel1[1].toStdString();
    EXPECT_TRUE(std::filesystem::exists(r.LogFile()));
}

TEST(HarvestRunner, FailureIsASignalNotAnException)
{
    THarvestRegion r;
    r.AddHan(17, 40, 1.0);
    TRunnerCase c;
    // The application still starts; the failure comes when the first book is opened.
    c.Log->FailOn = "open";
    THarvestRunner runner(*r.Region, c.Settings);
    QStringList failures;
    QObject::connect(&runner, &THarvestRunner::Failed, [&](int no, const QString& message) {
        EXPECT_EQ(no, 1);
        failures << message;
    });
    runner.Start(1);
    Deliver(runner);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("試験町(#1)の収穫予測に失敗しました"))) << failures[0].toStdString();
    // A failed prediction must leave no log file behind.
    EXPECT_FALSE(std::filesystem::exists(r.LogFile()));
}

// Selections made while a prediction runs: the latest waits, the ones between are dropped,
// and the window's thread neither waits nor spins the event loop.
TEST(HarvestRunner, LaterSelectionReplacesTheWaitingOne)
{
    THarvestRegion r;
    // Municipalities 2 and 3 get a name but no sub-compartments; only 1 has a stand that makes the
    // books run.
    for (int no : {2, 3}) r.Region->ShichosonData[static_cast<std::size_t>(no)].Name = QStringLiteral("町%1").arg(no);
    TRunnerCase c;
    std::atomic<bool> release = false;
    // Holds the worker inside the books until the test sets release, which keeps the first
    // prediction running while others are requested.
    c.Log->Row = [&release](const std::string&, double) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::vector<double>(29, 1.0);
    };
    r.AddHan(17, 40, 1.0);
    int events = 0;
    SetUiHooks({[&events] { ++events; }, {}});
    THarvestRunner runner(*r.Region, c.Settings);
    std::vector<int> finished;
    QObject::connect(&runner, &THarvestRunner::Finished, [&](int no, const TKeibetsuNum&) { finished.push_back(no); });
    const auto t0 = std::chrono::steady_clock::now();
    runner.Start(1);  // runs, held by the books
    // Gives the worker time to take up municipality 1, so that the next Start finds it running
    // rather than waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    runner.Start(2);
    runner.Start(3);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500)) << "Start never waits";
    // Must come before Deliver, whose WaitIdle would otherwise wait forever for the held worker.
    release = true;
    Deliver(runner);
    // The hook refers to the local counter, so it is removed before the test returns.
    SetUiHooks({});
    // 2 was waiting when 3 arrived and was replaced, while 1 was already running and finishes.
    EXPECT_EQ(finished, (std::vector<int>{1, 3}));
    EXPECT_EQ(events, 0);
}

} // namespace
