#!/usr/bin/env python3
"""Writes the TGA fixtures of the image codec tests (Textures/) and the sample
texture data/Data/Textures/Test.tga, independently of the engine's reader.
Run from this folder."""
import os
import struct


def header(image_type, width, height, depth, descriptor, map_type=0, id_length=0):
    cmap = struct.pack("<HHB", 0, 256, 24) if map_type else bytes(5)
    return (struct.pack("<BBB", id_length, map_type, image_type) + cmap +
            struct.pack("<HHHHBB", 0, 0, width, height, depth, descriptor))


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


os.makedirs("Textures", exist_ok=True)

# 2 x 2, 24 bits, bottom row first; stored pixels are blue, green, red.
# Bottom row: (b10 g20 r30), (b40 g50 r60); top row: (b70 g80 r90), (b100 g110 r120).
write("Textures/Rgb24.tga", header(2, 2, 2, 24, 0) +
      bytes([10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120]))

# 2 x 2, 32 bits, top row first (descriptor 0x20), with a 3-byte image ID.
# Top row: (b1 g2 r3 a4), (b5 g6 r7 a8); bottom row: (b9 g10 r11 a12), (b13 g14 r15 a16).
write("Textures/TopLeft32.tga", header(2, 2, 2, 32, 0x20, id_length=3) + b"ID!" + bytes(range(1, 17)))

# The same pixels with descriptor 0x28 (top-left plus 8 attribute bits): refused.
write("Textures/Descriptor28.tga", header(2, 2, 2, 32, 0x28) + bytes(range(1, 17)))

# 4 x 2, 24 bits, run-length: a run of 3 pixels (b1 g2 r3), then 5 literal
# pixels that cross from the first row into the second.
rle = bytes([0x82, 1, 2, 3, 0x04]) + bytes(range(10, 25))
write("Textures/Rle10.tga", header(10, 4, 2, 24, 0) + rle)

# 2 x 2 colour-mapped, 8-bit indices; palette entry i is (b i, g 2i, r 3i).
palette = b"".join(bytes([i, (2 * i) & 255, (3 * i) & 255]) for i in range(256))
write("Textures/Mapped1.tga", header(1, 2, 2, 8, 0, map_type=1) + palette + bytes([0, 1, 2, 255]))

# The sample texture: 8 x 8, 24 bits, bottom row first. Quadrants as seen:
# top-left red, top-right green, bottom-left blue, bottom-right white.
RED, GREEN, BLUE, WHITE = (0, 0, 255), (0, 255, 0), (255, 0, 0), (255, 255, 255)  # stored b, g, r
rows = []
for y in range(8):  # y = 0 is the top row of the picture
    rows.append(b"".join(bytes((RED if x < 4 else GREEN) if y < 4 else (BLUE if x < 4 else WHITE))
                         for x in range(8)))
write("../../../data/Data/Textures/Test.tga", header(2, 8, 8, 24, 0) + b"".join(reversed(rows)))
