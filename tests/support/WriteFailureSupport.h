#pragma once
// Real write failures for tests: a small tmpfs filled to the last byte, and a
// child process under a file-size limit.
#include "platform/Result.h"

#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tembrook::testing {

// A 256 KiB tmpfs mounted for the object's lifetime (needs root) on the given
// folder, or on a temporary folder of its own.
class TFullFileSystem {
public:
    explicit TFullFileSystem(std::filesystem::path at = {}) : mountPoint(at.empty() ? std::filesystem::path(temp.path().toStdString()) : at)
    {
        if (::geteuid() != 0) {
            whyNot = "not root: cannot mount a tmpfs to fill";
            return;
        }
        if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0) {
            whyNot = std::string("mounting a tmpfs failed: ") + std::strerror(errno);
            return;
        }
        mounted = true;
    }
    ~TFullFileSystem()
    {
        if (mounted) ::umount2(mountPoint.c_str(), MNT_DETACH);
    }
    TFullFileSystem(const TFullFileSystem&) = delete;
    TFullFileSystem& operator=(const TFullFileSystem&) = delete;

    bool Mounted() const { return mounted; }
    const std::string& WhyNot() const { return whyNot; }
    std::filesystem::path Dir() const { return mountPoint; }

    // Takes every free byte of the file system.
    void Fill() const
    {
        const std::string filler = (Dir() / "filler").string();
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) return;
        char block[4096] = {};
        for (std::size_t size = sizeof block; size > 0; size /= 2)
            while (::write(fd, block, size) == static_cast<ssize_t>(size)) {
            }
        ::close(fd);
    }

private:
    QTemporaryDir temp;
    std::filesystem::path mountPoint;
    bool mounted = false;
    std::string whyNot;
};

// Makes writes into a folder fail, for tests that run the programs as processes:
// a full tmpfs where one can be mounted (root); elsewhere an ordinary folder, and
// while this object lives every process RunProcess starts runs under a file-size
// limit of a few bytes with SIGXFSZ ignored, so its writes fail with EFBIG. The
// checks hold in both forms: the old file stays, the reason is the system's.
class TFailingWrites {
public:
    explicit TFailingWrites(std::filesystem::path at = {}) : fs(at)
    {
        if (fs.Mounted()) return;
        dir = at.empty() ? std::filesystem::path(temp.path().toStdString()) : at;
        ProcessFileSizeLimit() = 16;
    }
    ~TFailingWrites()
    {
        if (!fs.Mounted()) ProcessFileSizeLimit() = 0;
    }
    TFailingWrites(const TFailingWrites&) = delete;
    TFailingWrites& operator=(const TFailingWrites&) = delete;

    std::filesystem::path Dir() const { return fs.Mounted() ? fs.Dir() : dir; }
    // Takes the last free byte (the tmpfs form); the limit needs nothing more.
    void Fill() const
    {
        if (fs.Mounted()) fs.Fill();
    }
    // What the failed write reports, as strerror words it.
    QString Reason() const { return fs.Mounted() ? QStringLiteral("No space left on device") : QStringLiteral("File too large"); }

    // The limit RunProcess applies to its children; 0 for none.
    static rlim_t& ProcessFileSizeLimit()
    {
        static rlim_t limit = 0;
        return limit;
    }

private:
    TFullFileSystem fs;
    QTemporaryDir temp;
    std::filesystem::path dir;
};

struct TChildOutcome {
    bool Exited = false; // the child returned normally (it was not killed by a signal)
    bool Ok = false;
    QString Error;
};

// Runs write in a child process whose files may grow to at most limit bytes, with
// SIGXFSZ ignored so an over-long write fails with EFBIG as it would in the program.
inline TChildOutcome RunUnderFileSizeLimit(rlim_t limit, const std::function<TResult<>()>& write)
{
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit rl{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &rl);
        const auto result = write();
        const QByteArray message = (result.Ok() ? QByteArray("1") : QByteArray("0")) + result.Error().toUtf8();
        [[maybe_unused]] const auto n = ::write(fds[1], message.constData(), static_cast<std::size_t>(message.size()));
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray received;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) received.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    TChildOutcome outcome;
    outcome.Exited = WIFEXITED(status) && !received.isEmpty();
    outcome.Ok = received.startsWith('1');
    outcome.Error = QString::fromUtf8(received.mid(1));
    return outcome;
}

} // namespace tembrook::testing
