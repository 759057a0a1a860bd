/*
 * Locates the read-only data folder by probing for one marker workbook, without throwing when a
 * probe fails.
 */
#include "platform/DataDir.h"

#include <QCoreApplication>

namespace tembrook {

namespace {
constexpr const char* MarkerFile = "YieldBookLarch.xlsx";
}

std::filesystem::path DataDirBeside(const std::filesystem::path& programDir)
{
    std::error_code ec;
    if (std::filesystem::exists(programDir / MarkerFile, ec)) return programDir;
    // Folding the ".." is purely textual: /opt/x/bin gives /opt/x/share/tembrook.
    const std::filesystem::path installed = (programDir / ".." / "share" / "tembrook").lexically_normal();
    if (std::filesystem::exists(installed / MarkerFile, ec)) return installed;
    return programDir;
}

std::filesystem::path ProgramDataDir()
{
    return DataDirBeside(QCoreApplication::applicationDirPath().toStdString());
}

} // namespace tembrook
