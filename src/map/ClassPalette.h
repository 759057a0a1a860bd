#pragma once
#include <QRgb>

namespace tembrook {

// Colours of the distance classes on printed maps (pages, the report, DXF):
// one sequential ramp, pale for the farthest class and darker towards the
// selected municipality, which is its darkest end. Ordered and apart in
// lightness, so an office print in grey keeps the order and no class looks
// like another; the screen keeps its own designed colours (ReachClassColor).
//
// reachClass 0 is the selected municipality, 1..classCount the classes from
// the nearest to the farthest; classCount 1..5. Anything else: white.
QRgb PageReachClassColor(int reachClass, int classCount);

// The grey a colour prints as (ITU-R BT.601 luma, 0 black .. 255 white).
int PrintGrey(QRgb rgb);

} // namespace tembrook
