/*
 * Centres the largest square in an area: 1000 by 700 gives side 700 at x 150.
 */
#include "app/MainLayout.h"

#include <algorithm>

namespace tembrook {

QRect MapPlace(QSize area)
{
    const int side = std::max(1, std::min(area.width(), area.height()));
    return QRect((area.width() - side) / 2, (area.height() - side) / 2, side, side);
}

} // namespace tembrook
