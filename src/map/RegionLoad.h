#pragma once
#include "model/Region.h"
#include "platform/StatusPanels.h"

#include <QString>
#include <filesystem>
#include <memory>

namespace tembrook {

// The region of a data folder as start-up reads it: the data files in their
// order, then the raster. A broken file throws FileError naming it; the counts
// go to status panel 2. A missing or damaged raster is reported and leaves an
// empty map; rasterProblem, when given, receives that message (empty when the
// raster was read).
std::unique_ptr<TRegion> LoadRegion(const std::filesystem::path& dir, TStatusPanels& status,
                                    QString* rasterProblem = nullptr);

} // namespace tembrook
