#!/usr/bin/env python3
"""Preview of a municipality raster (ZelmoraNo.bmp) as a PPM picture.

usage: preview.py ZelmoraNo.bmp OUT.ppm [--scale N] [--colour raster|towns|basemap]
'towns' paints every municipality in a colour of its own (features on top in
the colour the base map gives them); 'raster' shows the stored colours; 'basemap'
shows only the features, as the program's base map does.
Convert the PPM with any image tool (e.g. imagemagick) to look at it.
"""
import struct
import sys


def main():
    args = sys.argv[1:]
    scale, mode = 2, "towns"
    if "--scale" in args:
        i = args.index("--scale"); scale = int(args[i + 1]); del args[i:i + 2]
    if "--colour" in args:
        i = args.index("--colour"); mode = args[i + 1]; del args[i:i + 2]
    src, out = args
    data = open(src, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    size = 1800
    w = size // scale
    rows = []
    for oy in range(w - 1, -1, -1):  # top row of the picture is the last stored row
        y = oy * scale
        line = bytearray()
        base = offset + y * size * 4
        for ox in range(w):
            p = base + ox * scale * 4
            town, b, g, r = data[p], data[p + 1], data[p + 2], data[p + 3]
            if scale > 1 and mode != "raster":
                # Keep one-pixel features visible: the block shows its strongest feature.
                best = None
                for dy in range(scale):
                    for dx in range(scale):
                        q = offset + ((y + dy) * size + ox * scale + dx) * 4
                        if data[q] == 0 and (data[q + 1] or data[q + 2] or data[q + 3]):
                            rank = 3 if data[q + 3] else 2 if data[q + 2] else 1
                            if best is None or rank > best[0]:
                                best = (rank, q)
                if best:
                    q = best[1]
                    town, b, g, r = 0, data[q + 1], data[q + 2], data[q + 3]
            if mode == "raster":
                line += bytes((r, g, b))
            elif town and mode == "basemap":
                line += b"\xff\xff\xff"
            elif town:
                h = (town * 2654435761) & 0xFFFFFF
                line += bytes((150 + (h & 0x5F), 150 + ((h >> 8) & 0x5F), 150 + ((h >> 16) & 0x5F))) if r >= 192 else bytes((110, 140, 230))
            elif r:
                line += b"\xd0\x00\x00"
            elif g:
                line += b"\x00\x90\x00"
            elif b:
                line += b"\x00\x00\xd0"
            else:
                line += b"\xff\xff\xff"
        rows.append(bytes(line))
    with open(out, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (w, w))
        f.write(b"".join(rows))


if __name__ == "__main__":
    main()
