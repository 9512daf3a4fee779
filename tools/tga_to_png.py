#!/usr/bin/env python3
"""Converts an uncompressed 24- or 32-bit TGA (such as the game's screenshots)
to a PNG: tga_to_png.py IN.tga OUT.png [WIDTH]. With WIDTH the picture is
scaled down to that width (nearest pixel) first."""
import struct
import sys
import zlib


def read_tga(path):
    data = open(path, "rb").read()
    if len(data) < 18 or data[2] != 2 or data[16] not in (24, 32):
        raise SystemExit(f"{path}: not an uncompressed 24/32-bit TGA")
    width, height = struct.unpack_from("<HH", data, 12)
    bpp = data[16] // 8
    start = 18 + data[0]
    if len(data) < start + width * height * bpp:
        raise SystemExit(f"{path}: truncated")
    top_down = bool(data[17] & 0x20)
    rows = []
    for y in range(height):
        row = data[start + y * width * bpp:start + (y + 1) * width * bpp]
        rgb = bytearray()
        for x in range(width):
            b, g, r = row[x * bpp:x * bpp + 3]
            rgb += bytes((r, g, b))
        rows.append(bytes(rgb))
    if not top_down:
        rows.reverse()
    return width, height, rows


def scale(width, height, rows, new_width):
    if new_width <= 0 or new_width >= width:
        return width, height, rows
    new_height = max(1, height * new_width // width)
    out = []
    for y in range(new_height):
        src = rows[y * height // new_height]
        out.append(b"".join(src[(x * width // new_width) * 3:(x * width // new_width) * 3 + 3]
                            for x in range(new_width)))
    return new_width, new_height, out


def filtered_rows(rows):
    """Each row with the PNG filter byte that compresses it best of none,
    Sub and Up (the smallest sum of the filtered bytes taken as signed)."""
    previous = bytes(len(rows[0])) if rows else b""
    for row in rows:
        sub = bytes((row[i] - (row[i - 3] if i >= 3 else 0)) & 0xFF for i in range(len(row)))
        up = bytes((a - b) & 0xFF for a, b in zip(row, previous))
        cost = lambda data: sum(v if v < 128 else 256 - v for v in data)  # noqa: E731
        kind, data = min(((0, row), (1, sub), (2, up)), key=lambda c: cost(c[1]))
        yield bytes((kind,)) + data
        previous = row


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    raw = b"".join(filtered_rows(rows))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        raise SystemExit(__doc__)
    w, h, r = read_tga(sys.argv[1])
    if len(sys.argv) == 4:
        w, h, r = scale(w, h, r, int(sys.argv[3]))
    write_png(sys.argv[2], w, h, r)
