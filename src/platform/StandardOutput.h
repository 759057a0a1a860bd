#pragma once
// Standard output checked like any other file the programs write: a script
// that reads an answer from it must not take a cut or empty answer for a whole one.
#include <optional>
#include <string>

namespace tembrook {

// The first call in every program's main. A file-size limit then makes a write
// fail (EFBIG) instead of killing the process with SIGXFSZ, standard output keeps
// the system's reason for the first write that failed, and a program that ends
// through exit() with such a failure unreported says why on standard error and
// ends with status 3 (the status of a failed write). program names it in that message.
void CheckStandardOutput(const char* program);

// Flushes standard output: nullopt when every byte reached it, else the system's
// reason ("No space left on device", "File too large"). The failure counts as
// reported: the caller says so and chooses the exit status.
std::optional<std::string> StandardOutputFailure();

} // namespace tembrook
