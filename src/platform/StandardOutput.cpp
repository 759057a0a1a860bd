#include "platform/StandardOutput.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace tembrook {

namespace {

int firstError = 0;     // errno of the first failed write to standard output
bool reported = false;  // a caller has taken the failure and said so
const char* programName = "tembrook";

// glibc's stdout loses the reason: the failed write's errno is overwritten long
// before the final flush, which then says only that the stream is in error.
// This stream writes file descriptor 1 itself and keeps the first reason.
ssize_t WriteStandardOutput(void*, const char* buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(STDOUT_FILENO, buffer + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (firstError == 0) firstError = n < 0 ? errno : EIO;
            // A short count makes stdio try the rest and fail; 0 marks the stream in error.
            return static_cast<ssize_t>(done);
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(size);
}

// Catches the exits that do not return through main (a library's --help that
// prints and calls exit(0)).
void ReportAtExit()
{
    if (reported) return;
    if (const auto failure = StandardOutputFailure()) {
        std::fprintf(stderr, "%s: standard output could not be written: %s\n", programName, failure->c_str());
        std::fflush(stderr);
        ::_exit(3);
    }
}

} // namespace

void CheckStandardOutput(const char* program)
{
    std::signal(SIGXFSZ, SIG_IGN);
    programName = program;
    cookie_io_functions_t functions{};
    functions.write = &WriteStandardOutput;
    if (std::FILE* checked = ::fopencookie(nullptr, "w", functions)) {
        // Line-buffered on a terminal as before, fully buffered elsewhere.
        std::setvbuf(checked, nullptr, ::isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
        std::fflush(stdout);
        stdout = checked;
    }
    std::atexit(&ReportAtExit);
}

std::optional<std::string> StandardOutputFailure()
{
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    const int error = errno;
    if (flushed && firstError == 0) return std::nullopt;
    reported = true;
    const int reason = firstError != 0 ? firstError : error;
    return std::string(reason != 0 ? std::strerror(reason) : "write error");
}

} // namespace tembrook
