#pragma once
// Child processes that never outlive their owner: started with fork/exec, ended
// (and reaped) by their owner's destructor, and killed by the kernel when the
// thread that started them ends. Used for helper programs that speak a line
// protocol on stdin/stdout.
#include "platform/Result.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace tembrook {

// This process's environment ("NAME=value") with the given variables set and the named ones removed.
std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& set,
                                         const std::vector<std::string>& unset);

class TChildProcess {
public:
    using TClock = std::chrono::steady_clock;

    TChildProcess() = default;
    ~TChildProcess() { Stop(); }
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    // Starts argv[0] (a path) with env. Its stdin and stdout are the other end
    // of a socket pair when piped (see SendLine, ReadLine), else /dev/null;
    // stderr is always /dev/null. Only async-signal-safe calls happen between
    // fork and exec, so several threads may start children at once.
    [[nodiscard]] TResult<> Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                                  bool piped = false);

    // Whether the child has ended (reaped without waiting); true when never started.
    bool Exited();
    // Of the ended child: its exit status (-1 after a signal), and "exit status N" / "signal N".
    int ExitCode() const { return exitCode; }
    const std::string& ExitNote() const { return exitNote; }

    // Closes the pipe, gives the child until `grace` has passed to end on its own, then kills it.
    void Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(0)) noexcept;

    // The piped child's channel. SendLine is false when the child closed its end.
    bool SendLine(const std::string& line);
    enum class TRead { Line, TimedOut, Closed };
    // Reads one line (without its line end). whileWaiting runs about every
    // 200 ms without input; it may throw to give up.
    TRead ReadLine(std::string& line, std::chrono::milliseconds timeout, const std::function<void()>& whileWaiting = {});

private:
    pid_t pid = -1;
    int fd = -1;
    std::string buffer;
    int exitCode = 0;
    std::string exitNote;
};

// Scratch folders of this process: <temp>/<prefix><pid>-<tag>XXXXXX. A process
// killed outright cannot remove its own, so RemoveStaleScratchFolders removes
// those whose process no longer exists (once per prefix and process).
[[nodiscard]] TResult<std::filesystem::path> MakeScratchFolder(const std::string& prefix, const std::string& tag);
void RemoveStaleScratchFolders(const std::string& prefix);

} // namespace tembrook
