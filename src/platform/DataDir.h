#pragma once
#include <filesystem>

namespace tembrook {

// The folder of the program's own read-only data (the yield books). In the
// build tree the data lies beside the executables; in an installed tree it lies
// in ../share/tembrook relative to them. Needs a QCoreApplication.
std::filesystem::path ProgramDataDir();

// The same rule for an executable in programDir: programDir when it holds the
// yield books, else programDir/../share/tembrook when that does, else programDir.
std::filesystem::path DataDirBeside(const std::filesystem::path& programDir);

} // namespace tembrook
