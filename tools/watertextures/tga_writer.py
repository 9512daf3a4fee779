"""Uncompressed 24-bit TGA files, as the texture converter reads them."""
import struct


def write_tga(path, width, height, pixels):
    """pixels: rows bottom first of (r, g, b) byte triples."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 24, 0)
    body = bytearray()
    for row in pixels:
        for r, g, b in row:
            body += bytes((b, g, r))
    with open(path, "wb") as f:
        f.write(header + bytes(body))
