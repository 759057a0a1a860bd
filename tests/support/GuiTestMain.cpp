// The main of every test program that draws text or shows windows: one
// application object for the whole run, made before the first test and
// destroyed after the last, on main's stack. A static or leaked application
// would instead be torn down among the exit handlers, after Qt's own statics
// (input devices, fonts), which crashes.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef TEMBROOK_TEST_WIDGETS
#include <QApplication>
using TTestApplication = QApplication;
#else
#include <QGuiApplication>
using TTestApplication = QGuiApplication;
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    // What the windows remember (QSettings) goes to a folder of the run's own, never the user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    TTestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
