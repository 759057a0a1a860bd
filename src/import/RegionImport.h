#pragma once
#include "import/ImportOptions.h"
#include "platform/Result.h"

#include <QStringList>
#include <optional>
#include <string>

namespace tembrook {

struct TImportReport {
    int Municipalities = 0;
    int Subprefectures = 0;
    int RoadVertices = 0;
    int RoadEdges = 0;
    int Unreachable = 0;   // municipalities without a road vertex of their own, or whose roads reach no other municipality
    double PixelMetres = 0; // the side of one raster pixel in the region's system (metres)
    QStringList Warnings;  // features and businesses left out, groups formed, default lead times used, ...
};

// Makes a region folder from GIS sources. Everything is written into a
// temporary folder beside options.Out (".tembrook-import.PID.NAME"), which is
// renamed to options.Out only when the whole region is there and loads; a
// failure names the file (and line) and leaves nothing behind. Such folders
// left by an import that was killed (its process is gone) are removed, and
// the report says so. options.Out must not exist; a trailing slash is allowed.
TResult<TImportReport> ImportRegion(const TImportOptions& options, const TImportProgress& progress = {});

// The temporary folder of an import into target by process pid, and the
// process of such a folder's name (nullopt for any other name).
std::filesystem::path ImportWorkFolder(const std::filesystem::path& target, long pid);
std::optional<long> ImportWorkFolderProcess(const std::string& name);

} // namespace tembrook
