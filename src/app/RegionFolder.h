#pragma once
#include "platform/Result.h"

#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>

namespace tembrook {

// What a folder lacks to be a region the program can start on.
struct TRegionFolderCheck {
    bool FolderExists = false;
    QStringList Missing; // required files that are absent (or not plain files), in start-up order
    bool Complete() const { return FolderExists && Missing.isEmpty(); }
};

// The files start-up and the member windows read; the sub-compartment file is
// optional (its absence means restricted mode) and so not required.
const QStringList& RequiredRegionFiles();

TRegionFolderCheck CheckRegionFolder(const std::filesystem::path& dir);

// The message for a folder that is not a complete region, naming what is missing.
QString IncompleteRegionMessage(const std::filesystem::path& dir, const TRegionFolderCheck& check);

// Where the region of this start comes from.
enum class TRegionSource {
    Option,        // --region DIR: used as given, a broken file ends the start
    CurrentFolder, // the working folder holds a complete region
    LastUsed,      // the region of the last start, checked again before use
    Ask,           // none of the above: the user chooses
};

struct TStartRegion {
    TRegionSource Source = TRegionSource::Ask;
    std::filesystem::path Dir;
};

TStartRegion ChooseStartRegion(const std::optional<std::filesystem::path>& option,
                               const std::filesystem::path& currentDir,
                               const std::optional<std::filesystem::path>& lastUsed);

// The remembered region lives in a small file in the user's configuration folder:
// the folder's absolute path, byte for byte, ended by a NUL (so that a name with a
// line break or blanks comes back whole). A file of earlier versions, the path on
// one line, is read too.
std::filesystem::path LastRegionFile();
std::optional<std::filesystem::path> ReadLastRegion(const std::filesystem::path& file);
TResult<> RememberRegion(const std::filesystem::path& file, const std::filesystem::path& regionDir);

} // namespace tembrook
