#!/usr/bin/env python3
"""Writes TwoEntries.apf, the reference package the asset tests read: written
here independently of the engine's package writer. Run from this folder."""
import struct
import zlib


def fnv32(data, h=0x811C9DC5):
    for b in data:
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return h


def package(sku, entries):
    body = bytearray(60)
    directory = bytearray()
    for key, raw, version, code in entries:
        stored = zlib.compress(raw) if code == 1 else raw
        offset = len(body)
        body += stored
        directory += key.encode() + b"\0"
        directory += struct.pack("<IIIIHH", offset, len(raw), len(stored), fnv32(raw), version, code)
    dir_offset = len(body)
    body += directory
    header = struct.pack("<IIIIII", 0x4B595046, 6, dir_offset, len(entries), len(directory), fnv32(directory))
    header += sku.encode().ljust(32, b"\0")
    header += struct.pack("<I", fnv32(header))
    body[0:60] = header
    return bytes(body)


menu = b"Menu strings, English. " * 8
menu_fr = b"Chaines du menu, francais."
with open("TwoEntries.apf", "wb") as f:
    f.write(package("Full", [("KyStringAsset/Menu", menu, 1, 1), ("KyStringAsset/Menufr", menu_fr, 1, 0)]))
