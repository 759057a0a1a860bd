#pragma once
#include "Businesses.h"

#include <QByteArray>

namespace tembrook::region {

// One catalogue page as a 750 x 525 JPEG: the publisher, the product line with
// its sizes, and a simple drawing of the product. Needs a QGuiApplication.
QByteArray RenderCatalogue(const TPlan& plan, const TBusiness& business, const TCatalogue& catalogue);

} // namespace tembrook::region
