#!/usr/bin/env python3
"""Converts the virtual display's screen file (an XWD image of 32-bit pixels,
least significant byte first, as Xvfb -fbdir keeps it) to a PNG:
xwd_to_png.py IN.xwd OUT.png [WIDTH | X Y W H [SCALE]]. WIDTH scales the
screen down to that width; with X Y W H only that rectangle is kept, and
SCALE enlarges it by a whole factor (nearest pixel)."""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tga_to_png import scale, write_png  # noqa: E402


def read_xwd(path):
    data = open(path, "rb").read()
    if len(data) < 100:
        raise SystemExit(f"{path}: not an XWD screen file")
    words = struct.unpack_from(">25I", data, 0)
    header_size, width, height = words[0], words[4], words[5]
    byte_order, bits_per_pixel, line_bytes, colours = words[7], words[11], words[12], words[19]
    if bits_per_pixel != 32 or byte_order != 0:
        raise SystemExit(f"{path}: {bits_per_pixel} bits a pixel, byte order {byte_order}: not supported")
    start = header_size + colours * 12
    if len(data) < start + line_bytes * height:
        raise SystemExit(f"{path}: truncated")
    rows = []
    for y in range(height):
        line = data[start + y * line_bytes:start + y * line_bytes + width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3] = line[2::4]
        rgb[1::3] = line[1::4]
        rgb[2::3] = line[0::4]
        rows.append(bytes(rgb))
    return width, height, rows


def cut(width, height, rows, x, y, w, h, factor):
    x, y = max(0, min(x, width)), max(0, min(y, height))
    w, h = max(1, min(w, width - x)), max(1, min(h, height - y))
    out = []
    for row in rows[y:y + h]:
        part = row[x * 3:(x + w) * 3]
        wide = b"".join(part[i * 3:i * 3 + 3] * factor for i in range(w))
        out.extend([wide] * factor)
    return w * factor, h * factor, out


if __name__ == "__main__":
    args = sys.argv[1:]
    if len(args) not in (2, 3, 6, 7):
        raise SystemExit(__doc__)
    w, h, r = read_xwd(args[0])
    if len(args) == 3:
        w, h, r = scale(w, h, r, int(args[2]))
    if len(args) >= 6:
        w, h, r = cut(w, h, r, *(int(a) for a in args[2:6]), int(args[6]) if len(args) == 7 else 1)
    write_png(args[1], w, h, r)
