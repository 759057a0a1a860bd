#pragma once
// Own layers read for a region: any vector file GDAL reads, in the region's
// coordinate system when the region declares one (Region.json), in raster
// columns and rows when it does not.
#include "plan/OwnLayer.h"
#include "model/Region.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace tembrook {

// The file's features in world coordinates. Refused, with the reason in words
// a planner can act on: a file GDAL cannot read or that holds nothing to draw;
// a file without a coordinate system on a region that declares one; a file
// with one on a region that declares none (its place cannot be known); a file
// whose features all lie outside the region's raster.
TResult<std::shared_ptr<const TOwnFeatures>> LoadOwnLayerFeatures(const TRegion& region, const QString& path);

// A new layer of the file, read, named after the file, in the style-th new style.
TResult<TOwnLayer> NewOwnLayer(const TRegion& region, const QString& path, int style);

// Reads the features of every layer that has none (a plan just opened); each
// file that cannot be read again gets a message, and its layer stays in the
// list (drawn as nothing) so that saving the plan keeps it.
QStringList LoadOwnLayers(const TRegion& region, std::vector<TOwnLayer>& layers);

} // namespace tembrook
