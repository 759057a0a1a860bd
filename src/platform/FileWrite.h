#pragma once
#include "platform/Result.h"

#include <QByteArray>
#include <filesystem>

namespace tembrook {

// The one way the program writes a file. The bytes go to a temporary file beside
// the target (every write checked, then flushed to the disk) which is renamed over
// the target only when all of them are there. On any failure the old file is left
// byte for byte as it was, the temporary file is removed, and the message names the
// file and the system's reason (a full disk, a file-size limit, no permission).
// Leftover temporary files of this file from a killed writer are removed first.
// Through a symbolic link the link's target is written and the link kept. A
// character device or named pipe (/dev/null, a pipe a script reads) is written
// into as it is, never replaced; a folder, socket or block device is refused.
TResult<> WriteFileAtomically(const std::filesystem::path& path, const QByteArray& bytes);

// The file a write to path replaces: path with its symbolic links followed
// (also a link whose target does not exist yet).
std::filesystem::path FollowLinks(const std::filesystem::path& path);

// Whether two output paths end in the same file however they are spelled
// (relative or absolute, "./", "sub/..", through links), whether or not it exists.
bool SameOutputFile(const std::filesystem::path& a, const std::filesystem::path& b);

// The temporary-file name pattern of WriteFileAtomically for path, for tests and
// clean-up: "<name>.<pid>-XXXXXX" beside it.
bool IsTemporaryFileOf(const std::filesystem::path& target, const std::filesystem::path& candidate);

} // namespace tembrook
