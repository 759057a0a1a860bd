#include "map/ClassPalette.h"

#include <QColor>
#include <algorithm>
#include <array>
#include <cmath>

namespace tembrook {

namespace {

// ColorBrewer's nine-class Purples, palest first: a sequential scheme made for
// maps, whose steps stay apart in lightness.
constexpr std::array<QRgb, 9> Ramp{0xFCFBFD, 0xEFEDF5, 0xDADAEB, 0xBCBDDC, 0x9E9AC8,
                                   0x807DBA, 0x6A51A3, 0x54278F, 0x3F007D};
// Where on the ramp (0..8) the farthest and the nearest class and the selected municipality lie:
// the classes share 1..4, the selection stands two steps darker.
constexpr double FarthestAt = 1, NearestAt = 4, SelectedAt = 6;

QRgb RampAt(double t)
{
    const int i = std::clamp(int(std::floor(t)), 0, int(Ramp.size()) - 2);
    const double f = std::clamp(t - i, 0.0, 1.0);
    const QColor a = QColor::fromRgb(Ramp[std::size_t(i)]), b = QColor::fromRgb(Ramp[std::size_t(i + 1)]);
    const auto mix = [f](int x, int y) { return int(std::lround(x + (y - x) * f)); };
    return qRgb(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

} // namespace

QRgb PageReachClassColor(int reachClass, int classCount)
{
    if (classCount < 1 || classCount > 5 || reachClass < 0 || reachClass > classCount) return qRgb(255, 255, 255);
    if (reachClass == 0) return RampAt(SelectedAt);
    if (classCount == 1) return RampAt((FarthestAt + NearestAt) / 2);
    const double step = (NearestAt - FarthestAt) / (classCount - 1);
    return RampAt(NearestAt - (reachClass - 1) * step);
}

int PrintGrey(QRgb rgb) { return int(std::lround(0.299 * qRed(rgb) + 0.587 * qGreen(rgb) + 0.114 * qBlue(rgb))); }

} // namespace tembrook
