#pragma once
// A program run as a process the way a script runs tembrook-batch: the
// built-in yield books, no display; what it printed and its exit status.
#include "WriteFailureSupport.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace tembrook::testing {

struct TRun {
    int Exit = -1; // -1 when the process crashed or did not finish
    QString Out;
    QString Err;
};

inline TRun RunProcess(const QString& program, const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TEMBROOK_SPREADSHEET", "builtin");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    if (const rlim_t limit = TFailingWrites::ProcessFileSizeLimit())
        process.setChildProcessModifier([limit] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit rl{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &rl);
        });
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString() << ' ' << args.join(' ').toStdString();
    TRun run;
    run.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace tembrook::testing
