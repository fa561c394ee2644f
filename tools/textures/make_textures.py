#!/usr/bin/env python3
"""Writes the level look's textures and their materials: tiling ground for every theme, water surfaces and
the backdrops that stand around a level beyond its course (distant ridges with a clear sky above them).

content/textures/ground/<kind>.png and content/materials/ground_<kind>.json: grass, sand, dirt, gravel,
asphalt, concrete, mud, snow and beach, 128 x 128, tiling in both directions (a level sets the scale).
content/materials/terrain_snow.json: snow with gravel where a terrain's path strip wears it, for the
terrain builder.
content/textures/water/<kind>.png and content/materials/water_<kind>.json: clear and swamp water, tiling.
content/textures/backdrop/<kind>.png and content/materials/backdrop_<kind>.json: mountains, hills, dunes,
skyline and forest, 512 x 128 with alpha, tiling around a ring; the ridge's lower part is the haze colour of
the distance, so it meets the fog.

Every run writes the same bytes (seeded noise, no clock); ctest compares the checked-in files with a fresh
run. Run from the repository root: python3 tools/textures/make_textures.py [--out CONTENT_DIR]
"""
import argparse
import json
import math
import os
import struct
import zlib

CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "content")


def write_png(path, width, height, rows, alpha):
    """rows: height lists of width (r, g, b[, a]) tuples, row 0 at the top."""
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for px in row:
            raw.extend(max(0, min(255, int(round(c)))) for c in px[:4 if alpha else 3])

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                chunk(b"IEND", b""))


class Noise:
    """Seeded value noise over a lattice of cells_x x cells_y that tiles across the image."""

    def __init__(self, seed, cells_x, cells_y=None):
        self.cx, self.cy = cells_x, cells_y or cells_x
        state = seed * 7919 + 17
        self.values = []
        for _ in range(self.cx * self.cy):
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            self.values.append(state / 0x7FFFFFFF)

    def at(self, u, v):
        """u, v in 0..1 (wrapping)."""
        fx, fy = (u % 1.0) * self.cx, (v % 1.0) * self.cy
        x0, y0 = int(fx) % self.cx, int(fy) % self.cy
        x1, y1 = (x0 + 1) % self.cx, (y0 + 1) % self.cy
        tx, ty = fx - int(fx), fy - int(fy)
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        val = self.values
        top = val[y0 * self.cx + x0] * (1 - tx) + val[y0 * self.cx + x1] * tx
        bottom = val[y1 * self.cx + x0] * (1 - tx) + val[y1 * self.cx + x1] * tx
        return top * (1 - ty) + bottom * ty


def fractal(seed, base_cells, octaves):
    """Sum of octaves of noise, 0..1."""
    layers = [(Noise(seed + i, base_cells * 2 ** i), 0.5 ** i) for i in range(octaves)]
    total = sum(w for _, w in layers)
    return lambda u, v: sum(n.at(u, v) * w for n, w in layers) / total


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def scale(c, s):
    return tuple(v * s for v in c)


def hash01(x, y, seed):
    """A fixed pseudo-random 0..1 per integer cell."""
    h = (x * 374761393 + y * 668265263 + seed * 982451653) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return (h ^ (h >> 16)) / 0xFFFFFFFF


GROUND = 128


def tile(pixel):
    return [[pixel(x / GROUND, y / GROUND, x, y) for x in range(GROUND)] for y in range(GROUND)]


def speckles(x, y, seed, cell, chance, radius=1):
    """True on small dots (a diamond of radius pixels) scattered over a grid of cell pixels (tiling when cell
    divides the size)."""
    cx, cy = x // cell, y // cell
    if hash01(cx, cy, seed) > chance:
        return False
    px = int(hash01(cx, cy, seed + 1) * (cell - 2)) + 1
    py = int(hash01(cx, cy, seed + 2) * (cell - 2)) + 1
    return abs(x % cell - px) + abs(y % cell - py) <= radius


def grass():
    patches, blades = fractal(11, 4, 3), Noise(12, 64, 16)
    dark, light = (58, 104, 46), (104, 150, 66)

    def pixel(u, v, x, y):
        c = mix(dark, light, patches(u, v) * 1.3 - 0.15)
        c = scale(c, 0.86 + 0.24 * blades.at(u, v * 4))  # short blades along v
        if speckles(x, y, 13, 8, 0.12):
            c = mix(c, (200, 196, 90), 0.6)  # a few dry tips
        return c
    return tile(pixel)


def sand(base=(214, 170, 110), seed=21):
    ripples, drift = fractal(seed, 4, 3), Noise(seed + 1, 8)

    def pixel(u, v, x, y):
        wave = 0.5 + 0.5 * math.sin(2 * math.pi * (v * 6 + drift.at(u, v) * 1.5))
        c = scale(base, 0.88 + 0.1 * wave + 0.08 * ripples(u, v))
        if speckles(x, y, seed + 2, 4, 0.2, radius=0):
            c = scale(c, 0.86)
        return c
    return tile(pixel)


def dirt():
    clods = fractal(31, 4, 4)

    def pixel(u, v, x, y):
        c = mix((96, 66, 42), (150, 108, 70), clods(u, v) * 1.4 - 0.2)
        if speckles(x, y, 32, 8, 0.35):
            c = mix(c, (170, 160, 150), 0.7)  # pebbles
        if speckles(x, y, 33, 16, 0.3):
            c = scale(c, 0.7)
        return c
    return tile(pixel)


def gravel():
    shade = fractal(41, 8, 2)

    def pixel(u, v, x, y):
        # Stones on a 4-pixel grid, each its own grey, with dark gaps.
        sx, sy = x // 4, y // 4
        stone = hash01(sx % 32, sy % 32, 42)
        c = mix((88, 84, 80), (168, 160, 150), stone)
        if x % 4 == 0 or y % 4 == 0:
            c = scale(c, 0.55)
        return scale(c, 0.85 + 0.2 * shade(u, v))
    return tile(pixel)


def asphalt():
    wear = fractal(51, 4, 3)

    def pixel(u, v, x, y):
        c = scale((62, 64, 68), 0.85 + 0.3 * wear(u, v))
        if speckles(x, y, 52, 4, 0.25, radius=0):
            c = scale(c, 1.25)
        return c
    return tile(pixel)


def concrete():
    stains = fractal(61, 4, 3)

    def pixel(u, v, x, y):
        c = scale((176, 172, 164), 0.84 + 0.22 * stains(u, v))
        if x % 64 in (0, 1) or y % 64 in (0, 1):
            c = scale(c, 0.62)  # slab joints every half tile
        if speckles(x, y, 62, 4, 0.2):
            c = scale(c, 0.9)
        return c
    return tile(pixel)


def mud():
    body, puddles = fractal(71, 4, 3), fractal(72, 2, 2)

    def pixel(u, v, x, y):
        c = mix((58, 52, 34), (98, 88, 54), body(u, v) * 1.3 - 0.1)
        wet = puddles(u, v)
        if wet > 0.6:
            c = mix(c, (54, 70, 60), (wet - 0.6) * 5)  # green-brown standing water
        return c
    return tile(pixel)


def snow():
    drifts = fractal(81, 4, 3)

    def pixel(u, v, x, y):
        c = mix((200, 212, 228), (246, 248, 252), drifts(u, v) * 1.4 - 0.2)
        if speckles(x, y, 82, 4, 0.12):
            c = (255, 255, 255)
        return c
    return tile(pixel)


def beach():
    return sand(base=(232, 210, 160), seed=91)


def water(deep, light, seed):
    body = fractal(seed, 4, 3)
    crests = Noise(seed + 1, 8)

    def pixel(u, v, x, y):
        c = mix(deep, light, body(u, v))
        crest = math.sin(2 * math.pi * (v * 8 + crests.at(u, v) * 2 + u * 2))
        if crest > 0.92:
            c = mix(c, (235, 245, 250), (crest - 0.92) * 8)  # glints on the ripples
        return c
    return tile(pixel)


BACK_W, BACK_H = 512, 128


def backdrop(ridge, body, top, haze, seed, windows=False, top_line=0.0):
    """A silhouette against a clear sky: ridge(u) is the height of the top edge (0 bottom .. 1 top of the
    image); below it body colour fading into haze near the bottom, above it nothing. The top colour covers
    the upper third of the silhouette, or, given a top line, everything above it (snow on the peaks)."""
    grain = fractal(seed, 8, 3)
    rows = []
    for py in range(BACK_H):
        h = 1.0 - (py + 0.5) / BACK_H
        row = []
        for px in range(BACK_W):
            u = (px + 0.5) / BACK_W
            edge = ridge(u)
            if h > edge:
                row.append((0, 0, 0, 0))
                continue
            if top_line > 0:
                c = top if h > top_line + 0.04 * grain(u * 3, 0.5) else body
            else:
                c = mix(top, body, min(1.0, (edge - h) / max(edge, 1e-3) * 3))
            c = mix(c, haze, max(0.0, 1 - h / 0.25) * 0.8)
            c = scale(c, 0.92 + 0.12 * grain(u, h))
            if windows and (px // 3) % 3 == 1 and (py // 4) % 2 == 0 and hash01(px // 9, py // 8, seed) > 0.55:
                c = mix(c, (250, 226, 150), 0.7)
            alpha = 255 if edge - h > 1.5 / BACK_H else 160  # a softened top edge
            row.append(c + (alpha,))
        rows.append(row)
    return rows


def ridge_line(seed, base, amplitude, cells, octaves=4, sharp=False):
    n = fractal(seed, cells, octaves)

    def at(u):
        v = n(u, 0.37)
        if sharp:
            v = (1 - abs(2 * v - 1)) ** 2.5  # creased peaks over wide valleys
        return base + amplitude * v
    return at


def skyline_ridge(seed):
    def at(u):
        block = int(u * 64)
        h = hash01(block, 0, seed)
        tall = hash01(block // 4, 1, seed)
        return 0.18 + 0.25 * h * (0.4 + tall) + (0.2 if hash01(block, 2, seed) > 0.92 else 0)
    return at


def treeline_ridge(seed):
    hills = ridge_line(seed, 0.12, 0.1, 3)

    def at(u):
        # Conifers, 40 around the ring, each a narrow cone over the low hills.
        best = hills(u)
        for k in (int(u * 40) - 1, int(u * 40), int(u * 40) + 1):
            centre = (k + 0.25 + 0.5 * hash01(k % 40, 0, seed)) / 40
            height = 0.3 + 0.3 * hash01(k % 40, 1, seed)
            d = min(abs(u - centre), abs(u - centre - 1), abs(u - centre + 1)) * 40
            best = max(best, height - d * 0.9)
        return best
    return at


GROUNDS = [("grass", grass), ("sand", sand), ("dirt", dirt), ("gravel", gravel), ("asphalt", asphalt),
           ("concrete", concrete), ("mud", mud), ("snow", snow), ("beach", beach)]
WATERS = [("clear", lambda: water((30, 84, 150), (70, 140, 200), 101)),
          ("swamp", lambda: water((40, 60, 40), (80, 96, 62), 111))]
HAZE = (196, 214, 228)
BACKDROPS = [
    ("mountains", lambda: backdrop(ridge_line(201, 0.25, 0.7, 4, sharp=True), (92, 100, 122), (236, 240, 246), HAZE,
                                   202, top_line=0.7)),
    ("hills", lambda: backdrop(ridge_line(211, 0.2, 0.35, 4), (60, 96, 58), (78, 118, 66), HAZE, 212)),
    ("dunes", lambda: backdrop(ridge_line(221, 0.15, 0.3, 3), (196, 146, 92), (226, 180, 120), (232, 214, 190),
                               222)),
    ("skyline", lambda: backdrop(skyline_ridge(231), (70, 78, 96), (92, 100, 118), HAZE, 232, windows=True)),
    ("forest", lambda: backdrop(treeline_ridge(241), (34, 70, 44), (50, 96, 56), HAZE, 242)),
]


def material(path, name, texture, shader="Lit", floats=None):
    record = {"name": name, "shader": shader, "color": [1, 1, 1, 1], "mainTexture": texture}
    if floats:
        record["floats"] = floats
    with open(path, "w") as f:
        json.dump(record, f, indent=1)
        f.write("\n")


def layered_material(path, name, main, secondary, tile):
    """A terrain material: the main texture, and the second one where the mesh's uv2 weights ask for it."""
    with open(path, "w") as f:
        json.dump({"name": name, "shader": "Lit", "color": [1, 1, 1, 1], "mainTexture": main,
                   "mainTextureScale": [tile, tile], "secondaryTexture": secondary,
                   "secondaryTextureScale": [tile, tile], "floats": {"_LayerByUV2": 1}}, f, indent=1)
        f.write("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=CONTENT, help="content folder to write into")
    out = parser.parse_args().out
    for folder in ("textures/ground", "textures/water", "textures/backdrop", "materials"):
        os.makedirs(os.path.join(out, folder), exist_ok=True)
    for name, make in GROUNDS:
        write_png(os.path.join(out, "textures/ground", name + ".png"), GROUND, GROUND, make(), False)
        material(os.path.join(out, "materials", "ground_" + name + ".json"), "ground_" + name,
                 "textures/ground/" + name + ".png")
    layered_material(os.path.join(out, "materials", "terrain_snow.json"), "terrain_snow",
                     "textures/ground/snow.png", "textures/ground/gravel.png", 60)
    for name, make in WATERS:
        write_png(os.path.join(out, "textures/water", name + ".png"), GROUND, GROUND, make(), False)
        material(os.path.join(out, "materials", "water_" + name + ".json"), "water_" + name,
                 "textures/water/" + name + ".png")
    for name, make in BACKDROPS:
        write_png(os.path.join(out, "textures/backdrop", name + ".png"), BACK_W, BACK_H, make(), True)
        # Unlit and blended: the distance keeps its own colours, the sky shows above the ridge; fogged as if
        # half as far, so a ridge just inside the fog's end is hazy rather than gone.
        material(os.path.join(out, "materials", "backdrop_" + name + ".json"), "backdrop_" + name,
                 "textures/backdrop/" + name + ".png", shader="Particle", floats={"_FogScale": 0.5})


if __name__ == "__main__":
    main()
