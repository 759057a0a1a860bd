#include "app/MainLayout.h"

#include "platform/Round.h"

namespace tembrook {

TMainLayout MainLayout(int width, int height)
{
    TMainLayout layout;
    if (width <= 0 || height <= 0) return layout;
    const double h = height;
    const double w = width;
    layout.Scale = (h / w <= 0.7916666666666666667) ? h / DesignHeight : w / DesignWidth;
    layout.MapSize = RoundHalfEven(DesignMapSize * layout.Scale);
    layout.Info2PnlLeft = width - Info2PnlRightOffset;
    return layout;
}

} // namespace tembrook
