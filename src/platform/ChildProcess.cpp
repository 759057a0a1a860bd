/*
 * Runs a helper process and talks to it in lines over a socket pair. Start forks and execs,
 * SendLine and ReadLine use the parent's end, and Exited or Stop reaps the child, after which pid
 * is -1. Bytes received beyond the current line wait in the buffer for the next ReadLine. The
 * scratch folder functions put the process id into each folder name, so that a later process can
 * tell which folders have lost their owner.
 */
#include "platform/ChildProcess.h"

#include <QString>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tembrook {

namespace {
using namespace std::chrono_literals;

// The pointers lead into the given strings, which must stay alive and unchanged until execve. The
// closing null marks the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> p;
    for (auto& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Reads errno, so call it before anything else can overwrite it.
TFailure SystemFailure(const char* what)
{
    return Failure(QString::fromUtf8(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
}

std::filesystem::path TempDir()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}
} // namespace

std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& set,
                                         const std::vector<std::string>& unset)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool drop = std::find(unset.begin(), unset.end(), name) != unset.end();
        // Inherited entries of the names in set are dropped too, so the value appended below is
        // the only one. A name in both lists ends up set.
        for (const auto& [n, v] : set) drop = drop || n == name;
        if (!drop) env.push_back(entry);
    }
    for (const auto& [n, v] : set) env.push_back(n + "=" + v);
    return env;
}

TResult<> TChildProcess::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool piped)
{
    Stop();
    // Everything that allocates happens before fork: in the child of a threaded process another
    // thread may have held the heap lock, and allocating could hang.
    std::vector<std::string> argStrings = argv, envStrings = env;
    auto args = Pointers(argStrings);
    auto envp = Pointers(envStrings);
    int pair[2] = {-1, -1};
    if (piped && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return SystemFailure("cannot create a socket pair");
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull < 0) {
        const TFailure failure = SystemFailure("cannot open /dev/null");
        if (piped) close(pair[0]), close(pair[1]);
        return failure;
    }
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        // The kernel kills the child when the starting thread ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent ended before prctl took effect, no signal would come; a changed parent id
        // reveals this.
        if (getppid() != parent) _exit(127);
        const int io = piped ? pair[1] : devNull;
        dup2(io, 0);
        dup2(io, 1);
        dup2(devNull, 2);
        // Also closes descriptors that were opened elsewhere without close-on-exec; 0 to 2 are
        // already in place.
        close_range(3, ~0U, 0);
        execve(args[0], args.data(), envp.data());
        // Reached only when execve fails. Start has succeeded by then, so the caller sees this as
        // exit status 127.
        _exit(127);
    }
    // Saved because close may change errno before the failure text is made.
    const int forkErrno = errno;
    close(devNull);
    // While the parent held this end open, ReadLine would never see the channel close when the
    // child ends.
    if (piped) close(pair[1]);
    if (child < 0) {
        if (piped) close(pair[0]);
        errno = forkErrno;
        return SystemFailure("cannot start a process");
    }
    pid = child;
    fd = piped ? pair[0] : -1;
    buffer.clear();
    exitCode = 0;
    exitNote.clear();
    return {};
}

bool TChildProcess::Exited()
{
    if (pid <= 0) return true;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid) return false;
    // Once reaped, the number may be given to another process, so it must not be signalled again.
    pid = -1;
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    exitNote = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                 : "signal " + std::to_string(WTERMSIG(status));
    return true;
}

void TChildProcess::Stop(std::chrono::milliseconds grace) noexcept
{
    // Closed first, so a child reading its stdin sees the end of input and can finish within the
    // grace time.
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
    if (pid <= 0) return;
    const auto deadline = TClock::now() + grace;
    // With the default grace of 0 the loop is skipped and a child still held is killed at once.
    while (TClock::now() < deadline) {
        if (Exited()) return;
        std::this_thread::sleep_for(10ms);
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
}

bool TChildProcess::SendLine(const std::string& line)
{
    if (fd < 0) return false;
    const std::string text = line + '\n';
    for (std::size_t sent = 0; sent < text.size();) {
        // May take only part of the text, hence the loop. MSG_NOSIGNAL turns a closed peer into an
        // error return instead of a SIGPIPE that would end this process.
        const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

TChildProcess::TRead TChildProcess::ReadLine(std::string& line, std::chrono::milliseconds timeout,
                                             const std::function<void()>& whileWaiting)
{
    const auto deadline = TClock::now() + timeout;
    for (;;) {
        // Looked at before the channel and the clock, so a line already received is returned even
        // with a timeout of 0.
        if (const auto nl = buffer.find('\n'); nl != std::string::npos) {
            line = buffer.substr(0, nl);
            buffer.erase(0, nl + 1);
            return TRead::Line;
        }
        if (fd < 0) return TRead::Closed;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
        if (left <= 0) return TRead::TimedOut;
        pollfd p{fd, POLLIN, 0};
        // Waits in slices of at most 200 ms: a silent 500 ms timeout polls for about 200, 200 and
        // 100, with whileWaiting called after each.
        const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left, 200)));
        if (ready < 0 && errno != EINTR) return TRead::Closed;
        if (ready <= 0) {
            if (whileWaiting) whileWaiting();
            continue;
        }
        char chunk[4096];
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        // An unfinished last line stays in the buffer and is not returned.
        if (n <= 0) return TRead::Closed;
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

TResult<std::filesystem::path> MakeScratchFolder(const std::string& prefix, const std::string& tag)
{
    std::string pattern = (TempDir() / (prefix + std::to_string(getpid()) + "-" + tag + "XXXXXX")).string();
    // mkdtemp replaces the six X in place, so pattern then holds the real folder name.
    if (mkdtemp(pattern.data()) == nullptr) return SystemFailure(("cannot create a folder in " + TempDir().string()).c_str());
    return std::filesystem::path(pattern);
}

void RemoveStaleScratchFolders(const std::string& prefix)
{
    static std::mutex mutex;
    static std::set<std::string> swept;
    {
        const std::lock_guard lock(mutex);
        if (!swept.insert(prefix).second) return;
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(TempDir(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        int owner = 0;
        const auto r = std::from_chars(name.data() + prefix.size(), name.data() + name.size(), owner);
        // Accepts only digits followed by '-': after the prefix, "4210-aK3xZ9q" gives owner 4210,
        // while "4210" alone is skipped.
        if (r.ec != std::errc() || r.ptr == name.data() + name.size() || *r.ptr != '-' || owner <= 0) continue;
        // Signal 0 only tests whether the process exists. Any error but ESRCH, such as a process
        // of another user, keeps the folder.
        if (kill(owner, 0) == -1 && errno == ESRCH) std::filesystem::remove_all(entry.path(), ec);
    }
}

} // namespace tembrook
