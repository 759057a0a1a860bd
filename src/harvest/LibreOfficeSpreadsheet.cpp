#include "harvest/LibreOfficeSpreadsheet.h"

#include "harvest/LibreOfficeBridge.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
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
using TClock = std::chrono::steady_clock;

constexpr auto StartTimeout = 60s;   // first start of a cold machine can take long
constexpr auto CallTimeout = 120s;   // one request (opening a book is the slowest)
constexpr auto QuitTimeout = 10s;

[[noreturn]] void Fail(const std::string& message) { throw TSpreadsheetError("LibreOffice: " + message); }

std::filesystem::path ProgramDir()
{
    if (const char* dir = std::getenv("TEMBROOK_LIBREOFFICE_PROGRAM"); dir && *dir) return dir;
    return "/usr/lib/libreoffice/program";
}

// Debian's system python3 is the one whose path holds the UNO module.
const char* const Python = "/usr/bin/python3";

std::string SetupVersion(const std::filesystem::path& programDir)
{
    std::ifstream in(programDir / ".." / "share" / "registry" / "main.xcd", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    static const std::regex version(R"re(ooSetupVersion">\s*<value>([^<]+)</value>)re");
    std::smatch match;
    const std::string s = text.str();
    if (std::regex_search(s, match, version)) return match[1].str();
    return {};
}

// A profile that says the first-start work is done; without it every start costs seconds.
void SeedProfile(const std::filesystem::path& profile, const std::string& version)
{
    std::filesystem::create_directories(profile / "user");
    std::ofstream xcu(profile / "user" / "registrymodifications.xcu", std::ios::binary);
    xcu << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
           "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
        << "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\"><value>"
        << version << "</value></prop></item>\n"
        << "<item oor:path=\"/org.openoffice.Setup/Office\"><prop oor:name=\"FirstStartWizardCompleted\" oor:op=\"fuse\">"
           "<value>true</value></prop></item>\n"
           "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"FirstRun\" oor:op=\"fuse\">"
           "<value>false</value></prop></item>\n"
           "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" oor:op=\"fuse\">"
           "<value>0</value></prop></item>\n"
           "</oor:items>\n";
    if (!xcu) Fail("cannot write the profile in " + profile.string());
}

std::filesystem::path TempDir()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

// Profile folders are named tembrook-lo-<pid>-...; a process killed outright
// cannot remove its own, so each process sweeps those of dead processes once.
void RemoveStaleProfiles()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(TempDir(), ec)) {
            const std::string name = entry.path().filename().string();
            const std::string prefix = "tembrook-lo-";
            if (name.rfind(prefix, 0) != 0) continue;
            int pid = 0;
            const auto r = std::from_chars(name.data() + prefix.size(), name.data() + name.size(), pid);
            if (r.ec != std::errc() || *r.ptr != '-' || pid <= 0) continue;
            if (kill(pid, 0) == -1 && errno == ESRCH) std::filesystem::remove_all(entry.path(), ec);
        }
    });
}

std::string ProfilePattern(const char* kind)
{
    return (TempDir() / ("tembrook-lo-" + std::to_string(getpid()) + "-" + kind + "XXXXXX")).string();
}

// soffice finishes a new profile's set-up and exits asking for a restart
// (~0.6 s); the first profile that got there is kept as a template for the
// process's later instances, and removed when the process ends.
class TProfileTemplate {
public:
    ~TProfileTemplate()
    {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    // Copies the template into profile; false when there is none yet.
    bool CopyTo(const std::filesystem::path& profile)
    {
        const std::lock_guard lock(mutex);
        if (dir.empty()) return false;
        std::error_code ec;
        std::filesystem::copy(dir, profile, std::filesystem::copy_options::recursive, ec);
        return !ec;
    }
    void Keep(const std::filesystem::path& profile)
    {
        const std::lock_guard lock(mutex);
        if (!dir.empty()) return;
        std::string pattern = ProfilePattern("template-");
        if (mkdtemp(pattern.data()) == nullptr) return;
        std::error_code ec;
        std::filesystem::copy(profile, pattern, std::filesystem::copy_options::recursive, ec);
        if (ec) std::filesystem::remove_all(pattern, ec);
        else dir = pattern;
    }

private:
    std::mutex mutex;
    std::filesystem::path dir;
};

TProfileTemplate& ProfileTemplate()
{
    static TProfileTemplate profileTemplate;
    return profileTemplate;
}

std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& set,
                                         const std::vector<std::string>& unset)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool drop = std::find(unset.begin(), unset.end(), name) != unset.end();
        for (const auto& [n, v] : set) drop = drop || n == name;
        if (!drop) env.push_back(entry);
    }
    for (const auto& [n, v] : set) env.push_back(n + "=" + v);
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> p;
    for (auto& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Starts a child that the kernel kills when the thread that started it ends
// (an application object lives and dies on one thread, and with it the
// process). Only async-signal-safe calls happen between fork and exec, as
// batch jobs start applications from several threads.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env, int ioFd)
{
    auto args = Pointers(argv);
    auto envp = Pointers(env);
    const pid_t parent = getpid();
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull < 0) Fail("cannot open /dev/null");
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        const int io = ioFd >= 0 ? ioFd : devNull;
        dup2(io, 0);
        dup2(io, 1);
        dup2(devNull, 2);
        close_range(3, ~0U, 0);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    close(devNull);
    if (pid < 0) Fail(std::string("cannot start a process: ") + std::strerror(errno));
    return pid;
}

std::string FileUrl(const std::filesystem::path& path)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (const unsigned char c : path.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

std::string PipeName()
{
    static std::atomic<int> counter{0};
    return "tembrook_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

class TBridge {
public:
    TBridge()
    {
        const std::filesystem::path program = ProgramDir();
        if (!LibreOfficeInstalled())
            Fail("not installed (needs " + (program / "soffice.bin").string() + " and python3 with the uno module)");
        RemoveStaleProfiles();
        std::string pattern = ProfilePattern("");
        if (mkdtemp(pattern.data()) == nullptr) Fail(std::string("cannot create a profile folder: ") + std::strerror(errno));
        profile = pattern;
        try {
            Start(program);
        } catch (...) {
            Stop();
            throw;
        }
    }
    ~TBridge() { Stop(); }
    TBridge(const TBridge&) = delete;
    TBridge& operator=(const TBridge&) = delete;

    // One request; returns the reply's fields after "ok".
    std::vector<std::string> Call(const std::vector<std::string>& request, std::chrono::seconds timeout = CallTimeout)
    {
        if (!running) Fail("the application has been quit");
        std::string line;
        for (std::size_t i = 0; i < request.size(); ++i) line += (i ? "\t" : "") + request[i];
        line += '\n';
        for (std::size_t sent = 0; sent < line.size();) {
            const ssize_t n = send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) Died();
            sent += static_cast<std::size_t>(n);
        }
        return Reply(ReadLine(timeout));
    }

    void Quit() noexcept
    {
        bool answered = false;
        if (running) {
            try {
                Call({"quit"}, QuitTimeout);
                answered = true;
            } catch (...) {
            }
        }
        Stop(answered ? 5s : 0s);
    }

private:
    void Start(const std::filesystem::path& program)
    {
        if (!ProfileTemplate().CopyTo(profile)) SeedProfile(profile, SetupVersion(program));
        const std::string pipe = PipeName();
        officeEnv = EnvironmentWith({{"SAL_USE_VCLPLUGIN", "svp"}}, {});
        officeArgs = {(program / "soffice.bin").string(), "--headless", "--invisible", "--nologo", "--norestore",
                      "--nodefault", "--nolockcheck", "--nofirststartwizard",
                      "-env:UserInstallation=" + FileUrl(profile),
                      "--accept=pipe,name=" + pipe + ";urp;StarOffice.ComponentContext"};
        office = Spawn(officeArgs, officeEnv, -1);
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) Fail("cannot create a socket pair");
        fd = pair[0];
        const auto bridgeEnv = EnvironmentWith(
            {{"URE_BOOTSTRAP", "vnd.sun.star.pathname:" + (program / "fundamentalrc").string()}},
            {"PYTHONPATH", "PYTHONHOME", "PYTHONSTARTUP"});
        const auto timeout = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(StartTimeout).count());
        try {
            bridge = Spawn({Python, "-c", LibreOfficeBridgeScript, pipe, timeout}, bridgeEnv, pair[1]);
        } catch (...) {
            close(pair[1]);
            throw;
        }
        close(pair[1]);
        running = true;
        starting = true;
        Reply(ReadLine(StartTimeout + 5s));
        starting = false;
    }

    std::vector<std::string> Reply(const std::string& line)
    {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        if (fields[0] == "ok") return {fields.begin() + 1, fields.end()};
        if (fields[0] == "err") {
            if (OfficeExitedWithin(300ms)) Died(); // the bridge only saw a broken connection
            Fail(fields.size() > 1 ? fields[1] : "error");
        }
        Fail("unexpected reply from the bridge: " + line);
    }

    std::string ReadLine(std::chrono::seconds timeout)
    {
        const auto deadline = TClock::now() + timeout;
        for (;;) {
            if (const auto nl = buffer.find('\n'); nl != std::string::npos) {
                std::string line = buffer.substr(0, nl);
                buffer.erase(0, nl + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
            if (left <= 0) {
                Stop();
                Fail("no answer within " + std::to_string(timeout.count()) + " s; stopped it");
            }
            pollfd p{fd, POLLIN, 0};
            const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left, 200)));
            if (ready < 0 && errno != EINTR) Died();
            if (ready <= 0) {
                if (Exited(office)) {
                    // A new profile makes soffice finish its set-up and ask to be restarted,
                    // which is the launcher's job; we launched soffice.bin ourselves.
                    if (starting && exitCode == RestartRequested && restarts++ < 2) {
                        ProfileTemplate().Keep(profile);
                        office = Spawn(officeArgs, officeEnv, -1);
                        continue;
                    }
                    Died();
                }
                continue;
            }
            char chunk[4096];
            const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) Died();
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // An error reply may be soffice dying: the bridge sees the connection close
    // a moment before the process can be reaped.
    bool OfficeExitedWithin(std::chrono::milliseconds wait)
    {
        const auto deadline = TClock::now() + wait;
        while (!Exited(office)) {
            if (TClock::now() >= deadline) return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    bool Exited(pid_t& pid)
    {
        if (pid <= 0) return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            exitNote = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                         : "signal " + std::to_string(WTERMSIG(status));
            return true;
        }
        return false;
    }

    [[noreturn]] void Died()
    {
        const bool officeGone = office < 0 || Exited(office);
        const std::string note = exitNote;
        Stop();
        if (officeGone) Fail("soffice stopped unexpectedly (" + note + ")");
        Fail("the UNO bridge process stopped unexpectedly");
    }

    static void Reap(pid_t& pid, TClock::time_point deadline)
    {
        if (pid <= 0) return;
        int status = 0;
        while (TClock::now() < deadline) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return;
            }
            std::this_thread::sleep_for(10ms);
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        pid = -1;
    }

    // Ends both processes: they get `grace` to finish on their own after a quit
    // that was answered, otherwise they are killed at once.
    void Stop(std::chrono::seconds grace = 0s) noexcept
    {
        running = false;
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
        const auto deadline = TClock::now() + grace;
        Reap(bridge, deadline);
        Reap(office, deadline);
        if (!profile.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(profile, ec);
            profile.clear();
        }
    }

    std::filesystem::path profile;
    pid_t office = -1;
    pid_t bridge = -1;
    int fd = -1;
    bool running = false;
    std::string buffer;
    std::string exitNote;
    int exitCode = 0;
    bool starting = false;
    int restarts = 0;
    std::vector<std::string> officeArgs, officeEnv;
    static constexpr int RestartRequested = 81;
};

std::string Number(double v)
{
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

double ParseNumber(const std::string& s)
{
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) Fail("not a number: " + s);
    return v;
}

class TLoSheet final : public TWorksheet {
public:
    TLoSheet(std::shared_ptr<TBridge> bridge, std::string id) : bridge(std::move(bridge)), id(std::move(id)) {}
    void SetCell(int row, int col, double value) override
    {
        bridge->Call({"set", id, std::to_string(row), std::to_string(col), Number(value)});
    }
    double Cell(int row, int col) override
    {
        const auto reply = bridge->Call({"get", id, std::to_string(row), std::to_string(col)});
        if (reply.size() != 1) Fail("bad cell reply");
        return ParseNumber(reply[0]);
    }
    std::vector<double> Row(int row, int firstCol, int lastCol) override
    {
        const auto reply = bridge->Call({"row", id, std::to_string(row), std::to_string(firstCol), std::to_string(lastCol)});
        if (static_cast<int>(reply.size()) != lastCol - firstCol + 1) Fail("bad row reply");
        std::vector<double> values;
        for (const auto& field : reply) values.push_back(ParseNumber(field));
        return values;
    }

private:
    std::shared_ptr<TBridge> bridge;
    std::string id;
};

class TLoWorkbook final : public TWorkbook {
public:
    TLoWorkbook(std::shared_ptr<TBridge> bridge, std::string id) : bridge(std::move(bridge)), id(std::move(id)) {}
    std::shared_ptr<TWorksheet> Worksheet(const std::string& name) override
    {
        const auto reply = bridge->Call({"sheet", id, name});
        if (reply.size() != 1) Fail("bad sheet reply");
        return std::make_shared<TLoSheet>(bridge, reply[0]);
    }
    void SetSaved(bool saved) override { bridge->Call({"saved", id, saved ? "1" : "0"}); }
    void Close() override { bridge->Call({"close", id}); }

private:
    std::shared_ptr<TBridge> bridge;
    std::string id;
};

class TLibreOfficeApplication final : public TSpreadsheetApplication {
public:
    TLibreOfficeApplication() : bridge(std::make_shared<TBridge>()) {}
    ~TLibreOfficeApplication() override { Quit(); }

    std::shared_ptr<TWorkbook> Open(const std::filesystem::path& path, bool readOnly) override
    {
        std::error_code ec;
        const auto absolute = std::filesystem::absolute(path, ec);
        if (ec || !std::filesystem::is_regular_file(absolute, ec)) Fail("workbook \"" + path.string() + "\" not found");
        const auto reply = bridge->Call({"open", absolute.string(), readOnly ? "1" : "0"});
        if (reply.size() != 1) Fail("bad open reply");
        return std::make_shared<TLoWorkbook>(bridge, reply[0]);
    }
    void SetVisible(bool visible) override { bridge->Call({"visible", visible ? "1" : "0"}); }
    int WorkbookCount() override
    {
        const auto reply = bridge->Call({"count"});
        if (reply.size() != 1) Fail("bad count reply");
        return static_cast<int>(ParseNumber(reply[0]));
    }
    std::shared_ptr<TWorkbook> Workbook(int index) override
    {
        const auto reply = bridge->Call({"book", std::to_string(index)});
        if (reply.size() != 1) Fail("bad workbook reply");
        return std::make_shared<TLoWorkbook>(bridge, reply[0]);
    }
    void Quit() noexcept override { bridge->Quit(); }

private:
    std::shared_ptr<TBridge> bridge;
};

} // namespace

bool LibreOfficeInstalled()
{
    std::error_code ec;
    return std::filesystem::exists(ProgramDir() / "soffice.bin", ec) && std::filesystem::exists(Python, ec) &&
           std::filesystem::exists("/usr/lib/python3/dist-packages/uno.py", ec);
}

std::unique_ptr<TSpreadsheetApplication> CreateLibreOfficeSpreadsheet()
{
    return std::make_unique<TLibreOfficeApplication>();
}

} // namespace tembrook
