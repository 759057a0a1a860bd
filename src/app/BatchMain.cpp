// tembrook-batch: the headless twin of the program (BatchCommands.cpp lists its subcommands).
#include "BatchCommand.h"
#include "RuntimeDir.h"
#include "platform/StandardOutput.h"

#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <exception>

int main(int argc, char** argv)
{
    using namespace tembrook;
    CheckStandardOutput("tembrook-batch");
    try {
        const std::vector<std::string> words(argv + 1, argv + argc);
        // Pictures and fonts need a GUI application object, but never a display;
        // text answers start faster with the core one.
        std::unique_ptr<QCoreApplication> app;
        if (BatchDraws(words, BatchCommands())) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
            EnsureRuntimeDir();
            app = std::make_unique<QGuiApplication>(argc, argv);
        } else {
            app = std::make_unique<QCoreApplication>(argc, argv);
        }
        return RunBatch(words, BatchCommands());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tembrook-batch: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "tembrook-batch: unknown failure\n");
    }
    return BatchExitFailed;
}
