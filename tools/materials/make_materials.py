#!/usr/bin/env python3
"""Writes the building materials of the level construction: small tiling textures (content/textures) and
the lit materials that use them (content/materials), one per material kind of the catalogues.

Wood shows planks with grain along the texture's v axis and dark seams between boards; steel is brushed
grey with faint streaks; rusted steel adds orange-brown blotches that grow from the first kind to the third.
Run from the repository root: python3 tools/materials/make_materials.py
"""
import json
import math
import os
import struct
import zlib

CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
SIZE = 64


def png(path, pixels):
    """Writes an RGB PNG of SIZE x SIZE from rows of (r, g, b) tuples."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


class Noise:
    """A small seeded value noise that tiles over SIZE."""

    def __init__(self, seed, cells):
        state = seed
        self.cells = cells
        self.values = []
        for _ in range(cells * cells):
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            self.values.append(state / 0x7FFFFFFF)

    def at(self, x, y):
        fx, fy = x * self.cells / SIZE, y * self.cells / SIZE
        x0, y0 = int(fx) % self.cells, int(fy) % self.cells
        x1, y1 = (x0 + 1) % self.cells, (y0 + 1) % self.cells
        tx, ty = fx - int(fx), fy - int(fy)
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        v = self.values
        top = v[y0 * self.cells + x0] * (1 - tx) + v[y0 * self.cells + x1] * tx
        bottom = v[y1 * self.cells + x0] * (1 - tx) + v[y1 * self.cells + x1] * tx
        return top * (1 - ty) + bottom * ty


def clamp(c):
    return max(0, min(255, int(round(c))))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def wood(base, seam, boards, seed):
    grain, knots = Noise(seed, 16), Noise(seed + 7, 4)
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            board = x * boards // SIZE
            edge = (x * boards) % SIZE
            # Grain runs along v; each board has its own shade.
            stripe = 0.5 + 0.5 * math.sin((x + grain.at(x, y) * 9 + board * 13) * 1.7)
            shade = 0.85 + 0.15 * ((board * 37 + seed) % 5) / 4
            c = mix(base, tuple(v * 0.75 for v in base), stripe * 0.5 + knots.at(x, y) * 0.3)
            c = tuple(v * shade for v in c)
            if edge < boards:
                c = seam
            row.append(tuple(clamp(v) for v in c))
        rows.append(row)
    return rows


def steel(base, rust, amount, seed):
    streaks, blotches = Noise(seed, 32), Noise(seed + 3, 6)
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            # Brushed along u.
            c = tuple(v * (0.9 + 0.12 * streaks.at(x * 0.25, y)) for v in base)
            if amount > 0:
                r = blotches.at(x, y) + 0.3 * streaks.at(x, y)
                if r < amount:
                    c = mix(c, rust, min(1.0, (amount - r) * 4))
            row.append(tuple(clamp(v) for v in c))
        rows.append(row)
    return rows


def flat(base, seed):
    n = Noise(seed, 8)
    return [[tuple(clamp(v * (0.94 + 0.06 * n.at(x, y))) for v in base) for x in range(SIZE)] for y in range(SIZE)]


RUST = (150, 72, 30)
KINDS = [
    # name, texture pixels, tint
    ("none", lambda: flat((150, 150, 150), 1)),
    ("plank", lambda: wood((176, 124, 72), (70, 45, 25), 4, 11)),
    ("steel", lambda: steel((170, 176, 186), RUST, 0.0, 21)),
    ("wood_railing", lambda: wood((120, 78, 42), (50, 30, 15), 2, 31)),
    ("rusted_steel_1", lambda: steel((128, 120, 112), RUST, 0.25, 41)),
    ("rusted_steel_2", lambda: steel((118, 104, 92), RUST, 0.45, 51)),
    ("rusted_steel_3", lambda: steel((110, 90, 74), RUST, 0.7, 61)),
    ("white", lambda: flat((236, 236, 232), 71)),
]


def main():
    os.makedirs(os.path.join(CONTENT, "textures"), exist_ok=True)
    os.makedirs(os.path.join(CONTENT, "materials"), exist_ok=True)
    for name, pixels in KINDS:
        png(os.path.join(CONTENT, "textures", name + ".png"), pixels())
        material = {"name": name, "shader": "Lit", "color": [1, 1, 1, 1], "mainTexture": "textures/" + name + ".png"}
        with open(os.path.join(CONTENT, "materials", name + ".json"), "w") as f:
            json.dump(material, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
