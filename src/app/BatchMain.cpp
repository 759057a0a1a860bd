// tembrook-batch: the headless twin of the program (BatchCommands.cpp lists its subcommands).
#include "BatchCommand.h"
#include "RuntimeDir.h"

#include <QGuiApplication>
#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    using namespace tembrook;
    try {
        // Pictures and fonts need a GUI application object, but never a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        EnsureRuntimeDir();
        QGuiApplication app(argc, argv);
        return RunBatch(std::vector<std::string>(argv + 1, argv + argc), BatchCommands());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tembrook-batch: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "tembrook-batch: unknown failure\n");
    }
    return BatchExitFailed;
}
