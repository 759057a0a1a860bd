#pragma once
#include <QRectF>
#include <QSizeF>
#include <vector>

namespace tembrook {

// A label to place beside what it names, in page millimetres (y up).
struct TLabelRequest {
    QRectF Anchor;          // what the label names: a marker's box, or a point (empty box)
    QSizeF Size;            // the label's box
    bool OnAnchor = false;  // may sit centred on the anchor itself (a name at its area's centre)
    bool Leader = false;    // may move further out, joined by a leader line, when nothing near is free
};

// Where a label went; Placed false when no free spot was found (the label is left out).
struct TLabelPlace {
    bool Placed = false;
    QRectF Box;
    bool Leader = false;  // far from its anchor: draw a line from the anchor to the box
};

// Places labels one by one in the order given (the most important first):
// each at the first free candidate — centred on the anchor when allowed, then
// the eight positions around it (right, left, above, below, the corners),
// then, with leader lines, the same eight further out — inside bounds and at
// least gap away from every obstacle and every label placed before it.
std::vector<TLabelPlace> PlaceLabels(const std::vector<TLabelRequest>& labels, std::vector<QRectF> obstacles,
                                     const QRectF& bounds, double gap);

} // namespace tembrook
