// tembrook-batch: the headless twin of the program. Subcommands live in
// Batch*.cpp beside this file and register themselves.
#include "BatchCommand.h"
#include "RuntimeDir.h"

#include "model/FileError.h"
#include "platform/Message.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace tembrook {

namespace {
struct TBatchEntry {
    const char* Usage;
    TBatchFunction Function;
};

std::map<std::string, TBatchEntry>& Registry()
{
    static std::map<std::string, TBatchEntry> registry;
    return registry;
}

// One line on what each subcommand does, for "help" and the manual page.
const char* Summary(const std::string& name)
{
    static const std::map<std::string, const char*> summaries{
        {"check", "load the region as the program's start-up does; print the counts"},
        {"reach", "select municipality N; print the nearby-business list"},
        {"predict", "harvest prediction of municipality N through the log cache"},
        {"precompute", "harvest prediction of every municipality"},
        {"members", "largest producible member counts of municipality N"},
        {"resource", "the resource-status table of municipality N"},
        {"chart", "the process chart of municipality N"},
    };
    const auto it = summaries.find(name);
    return it == summaries.end() ? "" : it->second;
}

void PrintUsage(std::FILE* out)
{
    std::fprintf(out,
                 "Usage: tembrook-batch COMMAND [ARGS]\n"
                 "The headless twin of the Tembrook program, for data maintainers and scripts.\n"
                 "Every command reads the region in DIR (default: the current folder).\n\n"
                 "Commands:\n");
    for (const auto& [name, entry] : Registry()) std::fprintf(out, "  %s\n      %s\n", entry.Usage, Summary(name));
    std::fprintf(out,
                 "  help [COMMAND]\n      this text, or the usage of one command\n\n"
                 "Options:\n"
                 "  -h, --help     show this text\n"
                 "  -v, --version  show the version\n\n"
                 "Exit status: 0 on success, 1 for a usage error, 2 for a broken data file.\n");
}

int PrintCommandHelp(const std::string& name)
{
    const auto it = Registry().find(name);
    if (it == Registry().end()) {
        std::fprintf(stderr, "tembrook-batch: unknown command '%s'\n", name.c_str());
        return 1;
    }
    std::printf("Usage: tembrook-batch %s\n%s\n", it->second.Usage, Summary(name));
    return 0;
}
} // namespace

TBatchRegistrar::TBatchRegistrar(const char* name, const char* usage, TBatchFunction function)
{
    Registry()[name] = TBatchEntry{usage, function};
}

std::string TBatchArgs::Option(const std::string& name, const std::string& fallback) const
{
    auto it = Options.find(name);
    return it == Options.end() ? fallback : it->second;
}

TBatchArgs ParseBatchArgs(const std::vector<std::string>& args, const std::vector<std::string>& valueOptions,
                          const std::vector<std::string>& flagOptions)
{
    TBatchArgs parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) == 0) {
            if (std::find(flagOptions.begin(), flagOptions.end(), a) != flagOptions.end()) {
                parsed.Flags.push_back(a);
                continue;
            }
            if (std::find(valueOptions.begin(), valueOptions.end(), a) == valueOptions.end())
                throw std::invalid_argument("unknown option " + a);
            if (i + 1 >= args.size()) throw std::invalid_argument("option " + a + " needs a value");
            parsed.Options[a] = args[++i];
        } else {
            parsed.Positional.push_back(a);
        }
    }
    return parsed;
}

int RunGuarded(int (*body)(const TBatchArgs&), const TBatchArgs& args)
{
    try {
        return body(args);
    } catch (const FileError& e) {
        ShowMessage(e.Message());
        return 2;
    }
}

} // namespace tembrook

int main(int argc, char** argv)
{
    using namespace tembrook;
    // Pictures and fonts need a GUI application object, but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    EnsureRuntimeDir();
    QGuiApplication app(argc, argv);

    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--version" || args[0] == "-v")) {
        std::printf("tembrook-batch %s\n", TEMBROOK_VERSION);
        return 0;
    }
    if (args.size() == 2 && args[0] == "help") return PrintCommandHelp(args[1]);
    if (args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
        PrintUsage(args.empty() ? stderr : stdout);
        return args.empty() ? 1 : 0;
    }
    auto it = Registry().find(args[0]);
    if (it == Registry().end()) {
        std::fprintf(stderr, "tembrook-batch: unknown command '%s'\n", args[0].c_str());
        PrintUsage(stderr);
        return 1;
    }
    try {
        return it->second.Function(std::vector<std::string>(args.begin() + 1, args.end()));
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "tembrook-batch %s: %s\nusage: %s\n", args[0].c_str(), e.what(), it->second.Usage);
        return 1;
    }
}
