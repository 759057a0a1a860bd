#!/usr/bin/python3
"""Reads a polygon layer with GDAL/OGR and checks it as a coverage with GEOS:
every geometry valid, exterior rings counter-clockwise and holes clockwise,
no two features overlapping, and no gap between them smaller than a real lake.
Prints one problem per line and exits 1 if there is any."""
import sys
from osgeo import gdal, ogr

ogr.UseExceptions()
# Neighbours meet along lines: their intersection has no area, which GDAL warns about.
gdal.PushErrorHandler('CPLQuietErrorHandler')


def ring_area(ring):
    points = ring.GetPoints()
    return 0.5 * sum(x0 * y1 - x1 * y0 for (x0, y0, *_), (x1, y1, *_) in zip(points, points[1:]))


def main(path, layer_name, key, smallest_gap):
    source = ogr.Open(path)
    layer = source.GetLayerByName(layer_name)
    features = [(f.GetField(key), f.GetGeometryRef().Clone()) for f in layer]
    problems = []
    total = 0.0
    union = ogr.Geometry(ogr.wkbMultiPolygon)
    for number, geometry in features:
        if not geometry.IsValid():
            problems.append(f"{key} {number}: invalid geometry")
        for polygon in (geometry if geometry.GetGeometryType() in (ogr.wkbMultiPolygon,) else [geometry]):
            for k in range(polygon.GetGeometryCount()):
                area = ring_area(polygon.GetGeometryRef(k))
                if (k == 0) != (area > 0):
                    problems.append(f"{key} {number}: ring {k} wound the wrong way (area {area:.2f})")
                if k == 0 and abs(area) < smallest_gap:
                    problems.append(f"{key} {number}: part of {abs(area):.2f} square units")
        total += geometry.GetArea()
    for i, (a, ga) in enumerate(features):
        envelope = ga.GetEnvelope()
        for b, gb in features[i + 1:]:
            other = gb.GetEnvelope()
            if envelope[1] < other[0] or other[1] < envelope[0] or envelope[3] < other[2] or other[3] < envelope[2]:
                continue
            overlap = ga.Intersection(gb).GetArea()
            if overlap > 1e-9:
                problems.append(f"{key} {a} and {b} overlap by {overlap:.4f}")
    for _, g in features:
        for polygon in (g if g.GetGeometryType() == ogr.wkbMultiPolygon else [g]):
            union.AddGeometry(polygon)
    merged = union.UnionCascaded()
    if abs(merged.GetArea() - total) > 1e-6 * total:
        problems.append(f"union area {merged.GetArea():.3f} differs from the sum {total:.3f}")
    for polygon in (merged if merged.GetGeometryType() == ogr.wkbMultiPolygon else [merged]):
        for k in range(1, polygon.GetGeometryCount()):
            area = abs(ring_area(polygon.GetGeometryRef(k)))
            if area < smallest_gap:
                problems.append(f"gap of {area:.3f} square units")
    for p in problems:
        print(p)
    print(f"{len(features)} features, total area {total:.1f}, union area {merged.GetArea():.1f}, {len(problems)} problems", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4]) if len(sys.argv) > 4 else 8.0))
