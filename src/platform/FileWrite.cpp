#include "FileWrite.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tembrook {

namespace {

QString PathText(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool AllDigits(std::string_view s)
{
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A temporary file whose writer is gone: its process no longer exists. Files of
// live processes (another instance writing the same file right now) are left alone.
bool WriterIsGone(std::string_view pidText)
{
    const long pid = std::strtol(std::string(pidText).c_str(), nullptr, 10);
    if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The six-character suffix earlier versions' temporary files (and mkstemp) use.
bool IsRandomSuffix(std::string_view s)
{
    if (s.size() != 6) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

void RemoveLeftovers(const std::filesystem::path& target)
{
    std::error_code ec;
    const auto dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::filesystem::directory_iterator it(dir, ec);
    if (ec) return;
    const std::string prefix = target.filename().string() + ".";
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        bool remove = false;
        if (const auto dash = rest.find('-'); dash != std::string_view::npos && AllDigits(rest.substr(0, dash)) &&
                                              IsRandomSuffix(rest.substr(dash + 1))) {
            remove = WriterIsGone(rest.substr(0, dash));
        } else if (IsRandomSuffix(rest)) {
            // An earlier version's temporary file: no owner to ask, so only an old one goes.
            const auto written = std::filesystem::last_write_time(entry.path(), ec);
            remove = !ec && now - written > std::chrono::minutes(10);
        }
        if (remove && entry.is_regular_file(ec)) std::filesystem::remove(entry.path(), ec);
    }
}

// The process's file-creation mask, read once from the kernel's status file.
// Setting and restoring it with umask() would race with every other thread that
// creates a file meanwhile (and with another writer doing the same, leaving the
// mask at 0 for good). Without the status file, the usual 022.
mode_t ProcessUmask()
{
    static const mode_t mask = [] {
        std::FILE* status = std::fopen("/proc/self/status", "re");
        if (!status) return static_cast<mode_t>(022);
        char line[256];
        mode_t found = 022;
        while (std::fgets(line, sizeof line, status)) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                found = static_cast<mode_t>(value & 0777);
                break;
            }
        }
        std::fclose(status);
        return found;
    }();
    return mask;
}

// The mode a new file gets (0666 less the umask), or the mode of the file it replaces.
mode_t TargetMode(const std::filesystem::path& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
    return 0666 & ~ProcessUmask();
}

class TTemporaryFile {
public:
    explicit TTemporaryFile(const std::filesystem::path& target)
        : name(target.string() + "." + std::to_string(::getpid()) + "-XXXXXX")
    {
        fd = ::mkstemp(name.data());
        if (fd < 0) openError = errno;
    }
    ~TTemporaryFile()
    {
        if (fd >= 0) ::close(fd);
        if (!kept) ::unlink(name.c_str());
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    int OpenError() const { return openError; }

    // 0 when every byte was written and reached the disk, else the errno.
    int WriteAll(const QByteArray& bytes, mode_t mode)
    {
        const char* p = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, p, static_cast<std::size_t>(left));
            if (n < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            if (n == 0) return EIO;
            p += n;
            left -= n;
        }
        if (::fchmod(fd, mode) != 0) return errno;
        if (::fsync(fd) != 0) return errno;
        const int closing = fd;
        fd = -1;
        if (::close(closing) != 0) return errno;
        return 0;
    }

    // 0 when the file now stands at target, else the errno.
    int RenameTo(const std::filesystem::path& target)
    {
        if (::rename(name.c_str(), target.c_str()) != 0) return errno;
        kept = true;
        return 0;
    }

private:
    std::string name;
    int fd = -1;
    int openError = 0;
    bool kept = false;
};

} // namespace

bool IsTemporaryFileOf(const std::filesystem::path& target, const std::filesystem::path& candidate)
{
    const std::string prefix = target.filename().string() + ".";
    const std::string name = candidate.filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    const auto dash = rest.find('-');
    return dash != std::string_view::npos && AllDigits(rest.substr(0, dash)) && IsRandomSuffix(rest.substr(dash + 1));
}

namespace {

// Where a device or named pipe is named as the output (/dev/null, /dev/stdout, a
// FIFO a script reads), the bytes go straight into it: renaming a file over it
// would replace the system's device or the script's pipe with a regular file.
constexpr auto FifoReaderWait = std::chrono::seconds(10);

int OpenExisting(const std::filesystem::path& path, bool fifo)
{
    if (!fifo) return ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    // Opening a pipe for writing waits for a reader; wait a while, not for ever.
    const auto until = std::chrono::steady_clock::now() + FifoReaderWait;
    while (true) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd >= 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        if (errno != ENXIO || std::chrono::steady_clock::now() >= until) return -1;
        ::usleep(20000);
    }
}

TResult<> WriteIntoExisting(const std::filesystem::path& path, const QByteArray& bytes, bool fifo)
{
    const int fd = OpenExisting(path, fifo);
    if (fd < 0) {
        const int error = errno;
        const QString reason = fifo && error == ENXIO ? QStringLiteral("名前付きパイプを読むプロセスがありません")
                                                      : SystemReason(error);
        return Failure(QStringLiteral("ファイル \"%1\" を開けません: %2").arg(PathText(path), reason));
    }
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    int error = 0;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<std::size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        if (n == 0) {
            error = EIO;
            break;
        }
        p += n;
        left -= n;
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0)
        return Failure(QStringLiteral("ファイル \"%1\" に書き込めません: %2").arg(PathText(path), SystemReason(error)));
    return {};
}

// Why nothing may be written at a path that names neither a regular file nor
// a device or pipe to write into; empty when the path may be written.
QString RefusedKind(mode_t mode)
{
    if (S_ISDIR(mode)) return QStringLiteral("フォルダです");
    if (S_ISSOCK(mode)) return QStringLiteral("ソケットです");
    if (S_ISBLK(mode)) return QStringLiteral("ブロックデバイスです");
    return {};
}

} // namespace

std::filesystem::path FollowLinks(const std::filesystem::path& path)
{
    std::filesystem::path p = path;
    // As many links as the system itself follows; a longer chain fails at the write (ELOOP).
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::read_symlink(p, ec);
        if (ec) return p;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return p;
}

bool SameOutputFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    const auto resolvedA = FollowLinks(a), resolvedB = FollowLinks(b);
    struct stat stA {}, stB {};
    if (::stat(resolvedA.c_str(), &stA) == 0 && ::stat(resolvedB.c_str(), &stB) == 0)
        return stA.st_dev == stB.st_dev && stA.st_ino == stB.st_ino;
    // Not both there yet: the same absolute path, its folders' links followed.
    const auto normal = [](const std::filesystem::path& p) {
        std::error_code ec;
        const auto absolute = std::filesystem::absolute(p, ec);
        const auto canonical = std::filesystem::weakly_canonical(absolute, ec);
        return ec ? absolute.lexically_normal() : canonical.lexically_normal();
    };
    return normal(resolvedA) == normal(resolvedB);
}

TResult<> WriteFileAtomically(const std::filesystem::path& path, const QByteArray& bytes)
{
    // Past a file-size limit a write must fail with EFBIG, not end the program.
    static const bool ignoreSizeSignal = (std::signal(SIGXFSZ, SIG_IGN), true);
    (void)ignoreSizeSignal;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return WriteIntoExisting(path, bytes, S_ISFIFO(st.st_mode));
        if (const QString refused = RefusedKind(st.st_mode); !refused.isEmpty())
            return Failure(QStringLiteral("ファイル \"%1\" に書き込めません: %2").arg(PathText(path), refused));
    }
    // Through a symbolic link the link's target is replaced and the link stays.
    const std::filesystem::path target = FollowLinks(path);
    RemoveLeftovers(target);
    const mode_t mode = TargetMode(target);
    TTemporaryFile temporary(target);
    if (const int error = temporary.OpenError())
        return Failure(QStringLiteral("ファイル \"%1\" を作成できません: %2").arg(PathText(path), SystemReason(error)));
    if (const int error = temporary.WriteAll(bytes, mode))
        return Failure(QStringLiteral("ファイル \"%1\" に書き込めません: %2").arg(PathText(path), SystemReason(error)));
    if (const int error = temporary.RenameTo(target))
        return Failure(QStringLiteral("ファイル \"%1\" を保存できません: %2").arg(PathText(path), SystemReason(error)));
    return {};
}

} // namespace tembrook
