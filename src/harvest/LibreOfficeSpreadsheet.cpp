/*
 * Drives a headless soffice through a python bridge process and offers it as a spreadsheet
 * application. Creating the application makes a private profile folder, starts both processes and
 * waits for the bridge's first reply; after that each workbook or sheet operation is one request
 * line and one reply line. Application, workbooks and sheets share one bridge object, so quitting
 * or a lost process ends them all together. A timeout or a dead process stops both processes and
 * removes the profile before the error is thrown. Profiles that soffice has finished setting up
 * are copied for later instances in the same process.
 */
#include "harvest/LibreOfficeSpreadsheet.h"

#include "platform/ChildProcess.h"
#include "platform/FileWrite.h"

#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

#include <unistd.h>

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
    // A variable that is set but empty counts as not set.
    if (const char* dir = std::getenv("TEMBROOK_LIBREOFFICE_PROGRAM"); dir && *dir) return dir;
    return "/usr/lib/libreoffice/program";
}

// Debian's system python3 is the one whose path holds the UNO module.
const char* const Python = "/usr/bin/python3";

// Finds the version in the installation's own registry file, read whole because the pattern may
// span a line break. Returns an empty string when the file cannot be read or has no such entry.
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
    const std::string xcu = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
           "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n")
        + "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\"><value>"
        + version + "</value></prop></item>\n"
        + "<item oor:path=\"/org.openoffice.Setup/Office\"><prop oor:name=\"FirstStartWizardCompleted\" oor:op=\"fuse\">"
           "<value>true</value></prop></item>\n"
           "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"FirstRun\" oor:op=\"fuse\">"
           "<value>false</value></prop></item>\n"
           "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"OOXMLRecalcMode\" oor:op=\"fuse\">"
           "<value>0</value></prop></item>\n"
           "</oor:items>\n";
    // A short profile would make soffice redo its first start, or fail, every time.
    const auto written = WriteFileAtomically(profile / "user" / "registrymodifications.xcu",
                                             QByteArray::fromStdString(xcu));
    if (!written) Fail(written.Error().toStdString());
}

// Profile folders are tembrook-lo-<pid>-...; those of dead processes are swept.
const std::string ProfilePrefix = "tembrook-lo-";

// soffice finishes a new profile's set-up and exits asking for a restart
// (~0.6 s); the first profile that got there is kept as a template for the
// process's later instances, and removed when the process ends.
class TProfileTemplate {
public:
    ~TProfileTemplate()
    {
        // Runs at process end as the destructor of a static object, so errors go into ec and are
        // ignored: throwing here would end the program.
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    // Copies the template into profile; false when there is none yet.
    bool CopyTo(const std::filesystem::path& profile)
    {
        // Held during the copy, so a first Keep in another thread cannot set dir halfway through.
        const std::lock_guard lock(mutex);
        if (dir.empty()) return false;
        std::error_code ec;
        std::filesystem::copy(dir, profile, std::filesystem::copy_options::recursive, ec);
        // A failed copy also gives false, and the caller then seeds the profile as if there were
        // no template.
        return !ec;
    }
    void Keep(const std::filesystem::path& profile)
    {
        const std::lock_guard lock(mutex);
        // The first profile kept stays the template for the rest of the process.
        if (!dir.empty()) return;
        const auto made = MakeScratchFolder(ProfilePrefix, "template-");
        // Going without a template only costs later instances their set-up time, so failures in
        // here are not reported.
        if (!made) return;
        std::error_code ec;
        std::filesystem::copy(profile, *made, std::filesystem::copy_options::recursive, ec);
        if (ec) std::filesystem::remove_all(*made, ec);
        else dir = *made;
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
    // The process id separates processes and the counter separates instances within one: process
    // 4711 gets tembrook_4711_1, then tembrook_4711_2.
    return "tembrook_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

// soffice and the python3 bridge process connected to it; requests go to the
// bridge as lines.
class TBridge {
public:
    explicit TBridge(const std::filesystem::path& bridgeScript)
    {
        const std::filesystem::path program = ProgramDir();
        if (!LibreOfficeInstalled())
            Fail("not installed (needs " + (program / "soffice.bin").string() + " and python3 with the uno module)");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(bridgeScript, ec))
            Fail("the bridge script " + bridgeScript.string() + " is missing");
        RemoveStaleScratchFolders(ProfilePrefix);
        const auto made = MakeScratchFolder(ProfilePrefix, "");
        if (!made) Fail("cannot create a profile folder: " + made.Error().toStdString());
        profile = *made;
        // A constructor that throws gets no destructor call, so the processes and the profile
        // folder have to be cleared away here.
        try {
            Start(program, bridgeScript);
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
        // Tabs go between fields only: {"get", "3", "5", "2"} is sent as get, 3, 5 and 2 with
        // three tabs.
        for (std::size_t i = 0; i < request.size(); ++i) line += (i ? "\t" : "") + request[i];
        if (!bridge.SendLine(line)) Died();
        return Reply(ReadLine(timeout));
    }

    // Asks soffice to quit, then stops both processes whatever came of it. It can be called again:
    // with running false no request is sent, and Stop finds no profile left to remove.
    void Quit() noexcept
    {
        bool answered = false;
        if (running) {
            try {
                // May throw after a timeout or a dead process, and nothing may leave a noexcept
                // function.
                Call({"quit"}, QuitTimeout);
                answered = true;
            } catch (...) {
            }
        }
        // Only an answered quit earns time to finish; without an answer there is nothing to wait
        // for.
        Stop(answered ? 5s : 0s);
    }

private:
    void Start(const std::filesystem::path& program, const std::filesystem::path& bridgeScript)
    {
        if (!ProfileTemplate().CopyTo(profile)) SeedProfile(profile, SetupVersion(program));
        const std::string pipe = PipeName();
        // Kept in members, as are the arguments, because a restart during set-up must use the same
        // profile and the same pipe name the bridge is connecting to.
        officeEnv = EnvironmentWith({{"SAL_USE_VCLPLUGIN", "svp"}}, {});
        officeArgs = {(program / "soffice.bin").string(), "--headless", "--invisible", "--nologo", "--norestore",
                      "--nodefault", "--nolockcheck", "--nofirststartwizard",
                      "-env:UserInstallation=" + FileUrl(profile),
                      "--accept=pipe,name=" + pipe + ";urp;StarOffice.ComponentContext"};
        StartOffice();
        const auto bridgeEnv = EnvironmentWith(
            {{"URE_BOOTSTRAP", "vnd.sun.star.pathname:" + (program / "fundamentalrc").string()}},
            {"PYTHONPATH", "PYTHONHOME", "PYTHONSTARTUP"});
        const auto timeout = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(StartTimeout).count());
        const auto started = bridge.Start({Python, bridgeScript.string(), pipe, timeout}, bridgeEnv, true);
        if (!started) Fail(started.Error().toStdString());
        running = true;
        // Only while this is set does an exit with the restart code count as part of the set-up
        // and not as a crash.
        starting = true;
        // The bridge gives up connecting after 60 s. Waiting 65 s here lets its own error message
        // arrive before this side reports a timeout.
        Reply(ReadLine(StartTimeout + 5s));
        starting = false;
    }

    void StartOffice()
    {
        const auto started = office.Start(officeArgs, officeEnv);
        if (!started) Fail(started.Error().toStdString());
    }

    // Splits at each tab: "ok", tab, "12.5" gives the fields ok and 12.5, and 12.5 is returned.
    // There is always at least one field, so fields[0] exists even for an empty line.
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
            // Gives soffice up to 300 ms to show that it has died, so the message can name its
            // exit and not just a failed request. A plain error therefore takes that much longer
            // to be reported.
            if (OfficeExitedWithin(300ms)) Died(); // the bridge only saw a broken connection
            Fail(fields.size() > 1 ? fields[1] : "error");
        }
        Fail("unexpected reply from the bridge: " + line);
    }

    std::string ReadLine(std::chrono::seconds timeout)
    {
        std::string line;
        // The callback checks on soffice during the wait, so its death is reported without sitting
        // out the whole timeout.
        const auto read = bridge.ReadLine(line, timeout, [this] {
            if (!office.Exited()) return;
            // A new profile makes soffice finish its set-up and ask to be restarted,
            // which is the launcher's job; we launched soffice.bin ourselves.
            if (starting && office.ExitCode() == RestartRequested && restarts++ < 2) {
                // Copied before the restart, while no soffice is writing to the folder.
                ProfileTemplate().Keep(profile);
                StartOffice();
                return;
            }
            Died();
        });
        if (read == TChildProcess::TRead::TimedOut) {
            // The bridge cannot be kept after a timeout: a late answer would be read as the reply
            // to the next request.
            Stop();
            Fail("no answer within " + std::to_string(timeout.count()) + " s; stopped it");
        }
        if (read == TChildProcess::TRead::Closed) Died();
        return line;
    }

    // An error reply may be soffice dying: the bridge sees the connection close
    // a moment before the process can be reaped.
    bool OfficeExitedWithin(std::chrono::milliseconds wait)
    {
        const auto deadline = TChildProcess::TClock::now() + wait;
        while (!office.Exited()) {
            if (TChildProcess::TClock::now() >= deadline) return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    [[noreturn]] void Died()
    {
        // Both are read before Stop, which ends soffice itself and would hide whether it had gone
        // on its own.
        const bool officeGone = office.Exited();
        const std::string note = office.ExitNote();
        Stop();
        if (officeGone) Fail("soffice stopped unexpectedly (" + note + ")");
        Fail("the UNO bridge process stopped unexpectedly");
    }

    // Ends both processes: they get `grace` to finish on their own after a quit
    // that was answered, otherwise they are killed at once.
    void Stop(std::chrono::seconds grace = 0s) noexcept
    {
        // Cleared first, so any later Call is refused with a plain message.
        running = false;
        const auto deadline = TChildProcess::TClock::now() + grace;
        bridge.Stop(grace);
        // Both processes share one deadline: with 5 s of grace and 2 s used by the bridge, soffice
        // has 3 s left. The max keeps the rest from going below zero.
        office.Stop(std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TChildProcess::TClock::now()),
                             std::chrono::milliseconds(0)));
        // Removed only after both processes were stopped, as soffice writes to it while it runs.
        // Clearing the path makes a second Stop skip this step.
        if (!profile.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(profile, ec);
            profile.clear();
        }
    }

    std::filesystem::path profile;
    TChildProcess office;
    TChildProcess bridge;
    bool running = false;
    bool starting = false;
    int restarts = 0;
    std::vector<std::string> officeArgs, officeEnv;
    static constexpr int RestartRequested = 81;
};

// to_chars ignores the locale, so the decimal sign is always a point, and it writes the shortest
// text that reads back as the same double: 0.1 goes out as 0.1. The longest such text fits well
// within 32 characters.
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
    // The whole field must be a number. "12.5" passes, while "12.5x", an empty field or an error
    // text such as "#N/A" fails, so a cell without a value cannot pass for zero.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) Fail("not a number: " + s);
    return v;
}

// A sheet handle holds the id from the bridge's reply and sends it with each request; no cell
// values are kept on this side.
class TLoSheet final : public TWorksheet {
public:
    TLoSheet(std::shared_ptr<TBridge> bridge, std::string id) : bridge(std::move(bridge)), id(std::move(id)) {}
    void SetCell(int row, int col, double value) override
    {
        // Waits for the reply although it carries nothing to use, so a refused write throws here
        // and not at some later read.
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
        // Both ends count: columns 3 to 7 must bring 7 - 3 + 1 = 5 values. A shorter row would
        // otherwise shift or lose classes unnoticed.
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
    explicit TLibreOfficeApplication(const std::filesystem::path& bridgeScript)
        : bridge(std::make_shared<TBridge>(bridgeScript))
    {
    }
    // Workbooks and sheets may still share the bridge, so letting go of the pointer would not end
    // soffice; quitting does, and their later calls then fail.
    ~TLibreOfficeApplication() override { Quit(); }

    std::shared_ptr<TWorkbook> Open(const std::filesystem::path& path, bool readOnly) override
    {
        std::error_code ec;
        // The path is used by another process, so it is made independent of the current folder.
        // Checking the file here gives a missing workbook a clear message without a request.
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
        // Makes a new handle for the id in the reply, so two handles can stand for the same open
        // book.
        return std::make_shared<TLoWorkbook>(bridge, reply[0]);
    }
    void Quit() noexcept override { bridge->Quit(); }

private:
    std::shared_ptr<TBridge> bridge;
};

} // namespace

bool LibreOfficeInstalled()
{
    // With an error code, a folder that cannot be read counts as not installed and does not throw.
    std::error_code ec;
    return std::filesystem::exists(ProgramDir() / "soffice.bin", ec) && std::filesystem::exists(Python, ec) &&
           std::filesystem::exists("/usr/lib/python3/dist-packages/uno.py", ec);
}

std::filesystem::path LibreOfficeBridgeFile(const std::filesystem::path& dir)
{
    return dir / "tembrook_calc_bridge.py";
}

std::unique_ptr<TSpreadsheetApplication> CreateLibreOfficeSpreadsheet(const std::filesystem::path& bridgeScript)
{
    return std::make_unique<TLibreOfficeApplication>(bridgeScript);
}

} // namespace tembrook
