#pragma once
#include "model/Region.h"

#include <QStringList>

namespace tembrook {

// The names of municipalities 1..179 in number order, for completion.
QStringList MunicipalityNames(const TRegion& region);

} // namespace tembrook
