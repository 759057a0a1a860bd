// Markers are text: painting them needs a GUI application object.
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {
class TQtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!QGuiApplication::instance()) app = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { app.reset(); }

private:
    // QGuiApplication keeps referring to argc and argv, so both are members, declared before app
    // in order to outlive it.
    int argc = 1;
    char name[16] = "map_tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QGuiApplication> app;
};

// GoogleTest takes ownership of the environment and deletes it after the run.
[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);
} // namespace
