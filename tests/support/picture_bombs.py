#!/usr/bin/env python3
"""Tiny pictures that claim a huge size, made as tests/support/picture_bombs.h
makes them, under the names of the game's pictures in a media folder:

    picture_bombs.py FOLDER [NAME=KIND:WIDTHxHEIGHT ...]

KIND is png, jpeg or cut (a JPEG cut short). Without any, boccale.png is a
PNG of 60000 by 60000, level1.jpg a JPEG whose size field says 65000 by
65000, startFrame.jpg a JPEG of 20000 by 20000 cut short and cliente1.png a
PNG of 20000 by 20000.
"""
import struct, sys, zlib
folder = sys.argv[1]
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
def png(w, h):
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">II", w, h) + b"\x08\x06\x00\x00\x00")
            + chunk(b"IDAT", b"\x78\x01\x00\x10\x00\xef\xff" + bytes(16)) + chunk(b"IEND", b""))
def segment(marker, body):
    return bytes([0xFF, marker]) + struct.pack(">H", len(body) + 2) + body
def jpeg(w, h, ended):
    dc = bytes([0, 0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]) + bytes(range(12))
    ac_counts = bytes([0x10, 0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d])
    ac_values = bytes.fromhex(
        "01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25262728292a3435363738393a"
        "434445464748494a535455565758595a636465666768696a737475767778797a838485868788898a92939495969798999aa2a3a4a5a6a7a8a9aa"
        "b2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9fa")
    data = (b"\xFF\xD8" + segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
            + segment(0xDB, b"\x00" + b"\x01" * 64)
            + segment(0xC0, b"\x08" + struct.pack(">HH", h, w) + b"\x03\x01\x11\x00\x02\x11\x00\x03\x11\x00")
            + segment(0xC4, dc) + segment(0xC4, ac_counts + ac_values)
            + segment(0xDA, b"\x03\x01\x00\x02\x00\x03\x00\x00\x3f\x00") + bytes(64))
    return data + (b"\xFF\xD9" if ended else b"")
made = {"png": lambda w, h: png(w, h), "jpeg": lambda w, h: jpeg(w, h, True), "cut": lambda w, h: jpeg(w, h, False)}
specs = sys.argv[2:] or ["boccale.png=png:60000x60000", "level1.jpg=jpeg:65000x65000",
                         "startFrame.jpg=cut:20000x20000", "cliente1.png=png:20000x20000"]
for spec in specs:
    name, what = spec.split("=")
    kind, size = what.split(":")
    w, h = (int(v) for v in size.split("x"))
    with open(folder + "/" + name, "wb") as f:
        f.write(made[kind](w, h))
