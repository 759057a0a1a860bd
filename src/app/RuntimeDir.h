#pragma once
// Without a runtime directory Qt prints a warning on stderr, where the program
// and the batch command report only their own messages: give it a private one.
#include <QByteArray>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tembrook {

inline void EnsureRuntimeDir()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const std::string dir = "/tmp/tembrook-runtime-" + std::to_string(getuid());
    struct stat info {};
    if (mkdir(dir.c_str(), 0700) == 0 ||
        (lstat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 0077) == 0))
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir));
}

} // namespace tembrook
