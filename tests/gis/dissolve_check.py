#!/usr/bin/python3
"""Reads the reach_classes and municipalities layers of a GeoPackage with
GDAL/OGR and checks with GEOS that each class is exactly its municipalities
dissolved: its area is the sum of theirs and it covers the same ground (no
area in one that is not in the other). Prints one problem per line and exits 1
if there is any."""
import sys
from osgeo import gdal, ogr

ogr.UseExceptions()
gdal.PushErrorHandler('CPLQuietErrorHandler')

# The municipalities' reach_class values that make up each class: the selected
# municipality stands at 0 km, in the nearest class.
MEMBERS = {"50": ("selected", "50"), "100": ("100",), "150": ("150",)}


def main(path):
    source = ogr.Open(path)
    municipalities = [(f.GetField("reach_class"), f.GetGeometryRef().Clone())
                      for f in source.GetLayerByName("municipalities")]
    problems = []
    for feature in source.GetLayerByName("reach_classes"):
        name = feature.GetField("reach_class")
        dissolved = feature.GetGeometryRef().Clone()
        members = [g for c, g in municipalities if c in MEMBERS.get(name, ())]
        total = sum(g.GetArea() for g in members)
        if abs(dissolved.GetArea() - total) > 1e-6 * max(total, 1.0):
            problems.append(f"class {name}: area {dissolved.GetArea():.3f}, its municipalities {total:.3f}")
        union = ogr.Geometry(ogr.wkbMultiPolygon)
        for g in members:
            for polygon in (g if g.GetGeometryType() == ogr.wkbMultiPolygon else [g]):
                union.AddGeometry(polygon)
        difference = dissolved.SymDifference(union.UnionCascaded()).GetArea()
        if difference > 1e-6 * max(total, 1.0):
            problems.append(f"class {name}: differs from its municipalities by {difference:.3f} square units")
        count = feature.GetField("municipalities")
        if count != len(members):
            problems.append(f"class {name}: says {count} municipalities, holds {len(members)}")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
