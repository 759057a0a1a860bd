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

void PrintUsage(std::FILE* out)
{
    std::fprintf(out, "usage: tembrook-batch COMMAND [ARGS]\ncommands:\n");
    for (const auto& [name, entry] : Registry()) std::fprintf(out, "  %s\n", entry.Usage);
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
    if (args.empty() || args[0] == "help" || args[0] == "--help") {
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
