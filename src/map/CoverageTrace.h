#pragma once
#include <QPointF>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace tembrook {

// A closed ring in world (raster) coordinates: x is the column, y the stored
// row (upward); a pixel's centre is its integer position. The last point
// repeats the first. Outer rings run counter-clockwise, holes clockwise.
using TRing = std::vector<QPointF>;

struct TPolygon {
    TRing Outer;
    std::vector<TRing> Holes;
};

// A labelled raster traced as one planar coverage: every border between two
// labels (label 0 is outside, as is everything beyond the raster) is one chain
// of pixel corners from junction to junction, simplified once and shared by
// the areas on both sides, so neighbours meet exactly with no gap or overlap.
// Pixels of one area are connected through their edges, never through a
// corner alone; rings that meet at a corner touch there and do not cross.
class TCoverage {
public:
    // labels[row * width + column], rows stored upward.
    TCoverage(const std::vector<std::int32_t>& labels, int width, int height);

    // Simplifies every chain (Douglas-Peucker, junctions fixed) to within
    // tolerance world units; a chain whose simplified form would touch or
    // cross another chain, or itself, is kept more exactly until none does.
    void Simplify(double tolerance);

    // The polygons of every group but 0, where group(label) merges labels
    // (0 for outside); borders inside a group are left out.
    std::map<int, std::vector<TPolygon>> Polygons(const std::function<int(int)>& group) const;

    std::size_t ChainCount() const { return chains.size(); }

private:
    struct TChain {
        std::vector<QPoint> Corners;      // pixel corners, only where the border turns; first==last for a loop
        std::vector<QPoint> Simplified;
        int Left = 0, Right = 0;          // labels on either side, walking from first to last
        int FirstDirection = 0;           // 0 east, 1 north, 2 west, 3 south: the first unit step
        int LastDirection = 0;            // and the last
    };
    std::vector<TChain> chains;
};

// Labels whose 4-connected parts are smaller than minPixels take the label
// they share the longest border with, so a border never makes a part or hole
// of a pixel or two; the largest part of each label is always kept.
void AbsorbSmallParts(std::vector<std::int32_t>& labels, int width, int height, int minPixels);

} // namespace tembrook
