"""Uncompressed 24-bit TGA files, as the texture converter reads them."""
import struct


def write_tga(path, width, height, pixels):
    """pixels: rows bottom first of (r, g, b) byte triples, or of (r, g, b, a)
    quadruples for a 32-bit file with alpha."""
    alpha = bool(pixels) and bool(pixels[0]) and len(pixels[0][0]) == 4
    depth, descriptor = (32, 8) if alpha else (24, 0)
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, depth, descriptor)
    body = bytearray()
    for row in pixels:
        for pixel in row:
            body += bytes((pixel[2], pixel[1], pixel[0]) + tuple(pixel[3:]))
    with open(path, "wb") as f:
        f.write(header + bytes(body))
