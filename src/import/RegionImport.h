#pragma once
#include "import/ImportOptions.h"
#include "platform/Result.h"

#include <QStringList>

namespace tembrook {

struct TImportReport {
    int Municipalities = 0;
    int Subprefectures = 0;
    int RoadVertices = 0;
    int RoadEdges = 0;
    int Unreachable = 0;   // municipalities without a road vertex of their own, or whose roads reach no other municipality
    QStringList Warnings;  // businesses left out, default lead times used, ...
};

// Makes a region folder from GIS sources. Everything is written into a
// temporary folder beside options.Out, which is renamed to options.Out only
// when the whole region is there; a failure names the file (and line) and
// leaves nothing behind. options.Out must not exist.
TResult<TImportReport> ImportRegion(const TImportOptions& options, const TImportProgress& progress = {});

} // namespace tembrook
