#pragma once
#include <QPoint>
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

// One border between two labels, from junction to junction (or a closed loop),
// in pixel corners: corner (x, y) is the lower-left corner of pixel (x, y).
struct TBorderChain {
    std::vector<QPoint> Corners;      // where the border turns; first == last for a loop
    std::vector<QPoint> Simplified;   // the corners kept by simplification, ends included
    int Left = 0, Right = 0;          // labels on either side, walking from first to last
    int FirstDirection = 0;           // 0 east, 1 north, 2 west, 3 south: the first unit step
    int LastDirection = 0;            // and the last
};

// The polygons of every group but 0 from a coverage's borders, where
// group(label) merges labels (0 for outside); borders inside a group are left
// out, so neighbours of one group come out dissolved.
std::map<int, std::vector<TPolygon>> CoveragePolygons(const std::vector<TBorderChain>& chains,
                                                      const std::function<int(int)>& group);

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

    std::map<int, std::vector<TPolygon>> Polygons(const std::function<int(int)>& group) const
    {
        return CoveragePolygons(chains, group);
    }
    const std::vector<TBorderChain>& Chains() const { return chains; }

private:
    std::vector<TBorderChain> chains;
};

// Labels whose 4-connected parts are smaller than minPixels take the label
// they share the longest border with, so a border never makes a part or hole
// of a pixel or two; the largest part of each label is always kept.
void AbsorbSmallParts(std::vector<std::int32_t>& labels, int width, int height, int minPixels);

} // namespace tembrook
