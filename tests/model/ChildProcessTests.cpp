// Child processes: the line channel, the end of a child that does not quit,
// and the sweep of scratch folders left by dead processes.
#include "platform/ChildProcess.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tembrook {
namespace {
using namespace std::chrono_literals;

// The three outcomes of the channel in turn: a line comes back, nothing comes and the wait runs
// out, and the child ends once its input is closed.
TEST(ChildProcess, PipedChildEchoesLinesAndReportsItsEnd)
{
    TChildProcess cat;
    ASSERT_TRUE(cat.Start({"/bin/cat"}, EnvironmentWith({}, {}), true).Ok());
    ASSERT_TRUE(cat.SendLine("one\ttwo"));
    std::string line;
    EXPECT_EQ(cat.ReadLine(line, 10s), TChildProcess::TRead::Line);
    EXPECT_EQ(line, "one\ttwo");
    int waits = 0;
    // Nothing more was sent, so cat has nothing to echo. The callback has to run at least once
    // during the 500 ms wait.
    EXPECT_EQ(cat.ReadLine(line, 500ms, [&] { ++waits; }), TChildProcess::TRead::TimedOut);
    EXPECT_GE(waits, 1);
    cat.Stop(5s); // closing the pipe ends cat on its own
    EXPECT_TRUE(cat.Exited());
    EXPECT_EQ(cat.ExitNote(), "exit status 0");
}

TEST(ChildProcess, StopKillsAChildThatDoesNotEnd)
{
    TChildProcess sleeper;
    ASSERT_TRUE(sleeper.Start({"/bin/sleep", "60"}, EnvironmentWith({}, {})).Ok());
    EXPECT_FALSE(sleeper.Exited());
    const auto start = TChildProcess::TClock::now();
    sleeper.Stop(100ms);
    // The child would sleep for 60 s, so ending within 10 s shows that Stop did not wait for it.
    // The bound lies far above the 100 ms grace so that a slow machine still passes.
    EXPECT_LT(TChildProcess::TClock::now() - start, 10s);
    EXPECT_TRUE(sleeper.Exited());
}

TEST(ChildProcess, MissingProgramEndsWith127AndAClosedChannel)
{
    TChildProcess missing;
    // Start succeeds even for a program that does not exist. The failure shows only later, as a
    // closed channel and exit code 127.
    ASSERT_TRUE(missing.Start({"/nonexistent/program"}, EnvironmentWith({}, {}), true).Ok());
    std::string line;
    EXPECT_EQ(missing.ReadLine(line, 10s), TChildProcess::TRead::Closed);
    missing.Stop(5s);
    EXPECT_EQ(missing.ExitCode(), 127);
}

TEST(ScratchFolder, SweepRemovesOnlyFoldersOfDeadProcesses)
{
    QTemporaryDir temp;
    qputenv("TMPDIR", temp.path().toUtf8());
    const auto mine = MakeScratchFolder("tembrook-test-", "x");
    ASSERT_TRUE(mine.Ok()) << mine.Error().toStdString();
    const std::filesystem::path root = temp.path().toStdString();
    // Both names carry a process number no live process should have; they differ only in the
    // prefix, so the survivor shows that the prefix is respected.
    const auto dead = root / "tembrook-test-999999999-x123456";
    const auto other = root / "tembrook-other-999999999-x123456";
    std::filesystem::create_directories(dead);
    std::filesystem::create_directories(other);
    RemoveStaleScratchFolders("tembrook-test-");
    qunsetenv("TMPDIR");
    EXPECT_TRUE(std::filesystem::exists(*mine));
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(other));
}

} // namespace
} // namespace tembrook
