#!/usr/bin/env python3
"""Writes the small binary fixtures of the core tests from an independent
description of the two stored forms (run from this folder)."""
import struct

def fnv64(text):
    h = 0xcbf29ce484222325
    for b in text.encode():
        h = ((h ^ b) * 0x100000001b3) & 0xffffffffffffffff
    return h

class I64(int): pass
class F32(float): pass

# A document holding every kind of value.
DOC = {"i": 1, "f": F32(1.5), "b": True, "s": "text", "long": "a string of some length",
       "a": [None, 2, "text"], "o": {"x": -1}, "l": I64(1 << 40), "bin": b"\x01\x02\x03\x04\x05"}

def kyjb_value(v):
    if v is None: return struct.pack(">I", 0)
    if isinstance(v, bool): return struct.pack(">IB", 3, int(v))
    if isinstance(v, I64): return struct.pack(">Iq", 7, v)
    if isinstance(v, int): return struct.pack(">Ii", 1, v)
    if isinstance(v, float): return struct.pack(">If", 2, v)
    if isinstance(v, str):
        b = v.encode(); return struct.pack(">II", 4, len(b)) + b
    if isinstance(v, bytes): return struct.pack(">II", 8, len(v)) + v
    if isinstance(v, list):
        return struct.pack(">II", 5, len(v)) + b"".join(kyjb_value(e) for e in v)
    if isinstance(v, dict):
        out = struct.pack(">II", 6, len(v))
        for k in sorted(v, key=fnv64):
            kb = k.encode()
            out += struct.pack(">I", len(kb)) + kb + kyjb_value(v[k])
        return out
    raise TypeError(v)

def kyjb(v):
    return b"KYJB" + struct.pack(">I", 1) + kyjb_value(v)

class Baked:
    def __init__(self, root):
        self.table, self.pos = [], {}
        self.tsize = 0
        self.area = self.measure(root)
        self.out = bytearray()
        self.out += struct.pack("<II", 1, 8 + self.area + self.tsize)
        self.write(root)
        for t in self.table:
            self.out += t.encode() + b"\0"

    def collect(self, text):
        h = fnv64(text)
        if h not in self.pos:
            self.pos[h] = self.tsize
            self.table.append(text)
            self.tsize += len(text.encode()) + 1

    def measure(self, v):
        if isinstance(v, I64): return 12
        if v is None or isinstance(v, (bool, int, float)): return 8
        if isinstance(v, str):
            if len(v.encode()) < 8: return 16
            self.collect(v); return 8
        if isinstance(v, bytes): return 8 + (len(v) + 3) // 4 * 4
        if isinstance(v, list): return 8 + 4 * len(v) + sum(self.measure(e) for e in v)
        if isinstance(v, dict):
            total = 8 + 16 * len(v)
            for k in sorted(v, key=fnv64):
                self.collect(k); total += self.measure(v[k])
            return total
        raise TypeError(v)

    def text_at(self, text):
        return 8 + self.area + self.pos[fnv64(text)]

    def write(self, v):
        at = len(self.out)
        o = self.out
        if v is None: o += struct.pack("<II", 0, 0)
        elif isinstance(v, bool): o += struct.pack("<II", 3, int(v))
        elif isinstance(v, I64): o += struct.pack("<Iq", 7, v)
        elif isinstance(v, int): o += struct.pack("<Ii", 1, v)
        elif isinstance(v, float): o += struct.pack("<If", 2, v)
        elif isinstance(v, str):
            b = v.encode()
            if len(b) < 8: o += struct.pack("<II", 4, 8) + b.ljust(8, b"\0")
            else: o += struct.pack("<II", 4, self.text_at(v) - at)
        elif isinstance(v, bytes):
            o += struct.pack("<II", 8, len(v)) + v + b"\0" * ((4 - len(v) % 4) % 4)
        elif isinstance(v, list):
            o += struct.pack("<II", 5, len(v))
            slots = len(o); o += b"\0" * (4 * len(v))
            for i, e in enumerate(v):
                struct.pack_into("<I", o, slots + 4 * i, len(o) - at)
                self.write(e)
        elif isinstance(v, dict):
            o += struct.pack("<II", 6, len(v))
            entries = len(o); o += b"\0" * (16 * len(v))
            for i, k in enumerate(sorted(v, key=fnv64)):
                struct.pack_into("<QII", o, entries + 16 * i, fnv64(k), self.text_at(k) - at, len(o) - at)
                self.write(v[k])

open("kyjb_null.bin", "wb").write(kyjb(None))
open("kyjb_all_types.bin", "wb").write(kyjb(DOC))
open("kyjb_truncated_string.bin", "wb").write(kyjb({"name": "abcdef"})[:-3])
open("baked_empty_object.bin", "wb").write(Baked({}).out)
open("baked_id5.bin", "wb").write(Baked({"id": 5}).out)
open("baked_all_types.bin", "wb").write(Baked(DOC).out)

# Save blobs: "0HMS", raw size, packed size, FNV-1a-32 of the packed bytes
# (little-endian), then the zlib-compressed binary JSON.
import zlib

def fnv32(data):
    h = 0x811c9dc5
    for b in data:
        h = ((h ^ b) * 16777619) & 0xffffffff
    return h

def save_blob(raw, raw_size=None, packed=None):
    packed = zlib.compress(raw) if packed is None else packed
    size = len(raw) if raw_size is None else raw_size
    return b"0HMS" + struct.pack("<III", size, len(packed), fnv32(packed)) + packed

PROGRESS = {"Game": {"Level": 3}, "Name": "Ada"}
open("save_empty.bin", "wb").write(save_blob(kyjb({})))
open("save_progress.bin", "wb").write(save_blob(kyjb(PROGRESS)))
altered = bytearray(save_blob(kyjb(PROGRESS))); altered[12] ^= 1
open("save_altered_check.bin", "wb").write(altered)
open("save_bad_length.bin", "wb").write(save_blob(kyjb(PROGRESS)) + b"\0")
open("save_raw_oversize.bin", "wb").write(save_blob(kyjb(PROGRESS), raw_size=0x400001))
open("save_wrong_inner_magic.bin", "wb").write(save_blob(b"KYJX" + kyjb(PROGRESS)[4:]))
