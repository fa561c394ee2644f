#!/usr/bin/env python3
"""Writes the content of the terrain, fence, train and crowd builders: their textures (content/textures),
materials (content/materials), the train catalogue with its locomotives, cars and cargo (content/templates/
trains, see vehicles.py) and the spectators with their meshes and baked clips (content/templates/crowd and
content/meshes/crowd, see crowd.py).

Run from the repository root: python3 tools/construction_content/make_construction_content.py
"""
import json
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(__file__))

CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "content")


def png(path, width, height, pixel):
    """Writes an RGBA PNG; pixel(x, y) gives (r, g, b, a) in 0..255."""
    raw = b"".join(b"\x00" + bytes(max(0, min(255, int(round(c)))) for x in range(width) for c in pixel(x, y))
                   for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


def hash01(x, y, seed):
    """A repeatable value in 0..1 for a lattice point."""
    h = (x * 374761393 + y * 668265263 + seed * 1442695041) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def noise(x, y, cells, size, seed):
    """Smooth value noise that tiles over size."""
    fx, fy = x * cells / size, y * cells / size
    x0, y0 = int(fx), int(fy)
    tx, ty = fx - x0, fy - y0
    tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)

    def v(i, j):
        return hash01(i % cells, j % cells, seed)

    top = v(x0, y0) * (1 - tx) + v(x0 + 1, y0) * tx
    bottom = v(x0, y0 + 1) * (1 - tx) + v(x0 + 1, y0 + 1) * tx
    return top * (1 - ty) + bottom * ty


def speckled(base, spread, cells, seed, size=64):
    def pixel(x, y):
        n = 0.6 * noise(x, y, cells, size, seed) + 0.4 * hash01(x, y, seed + 1)
        k = 1 - spread / 2 + spread * n
        return (base[0] * k, base[1] * k, base[2] * k, 255)
    return pixel


def concrete(x, y):
    n = 0.7 * noise(x, y, 8, 64, 5) + 0.3 * hash01(x, y, 6)
    seam = 0.82 if y % 32 in (0, 1) else 1.0  # the joints of cast sections
    k = (0.85 + 0.2 * n) * seam
    return (168 * k, 166 * k, 160 * k, 255)


def ballast(x, y):
    # Gravel: lumps of different greys.
    cell = hash01(x // 3, y // 3, 17)
    k = 0.6 + 0.5 * cell
    return (120 * k, 116 * k, 110 * k, 255)


def chain_link(x, y):
    """Wire in a diamond mesh, the rest see-through; 32 pixels hold two diamonds each way."""
    d1 = (x + y) % 16
    d2 = (x - y) % 16
    wire = min(d1, 16 - d1) <= 1 or min(d2, 16 - d2) <= 1
    if not wire:
        return (0, 0, 0, 0)
    shine = 200 if (x + y) % 4 < 2 else 170
    return (shine, shine, shine + 8, 255)


def crowd_atlas(x, y):
    """Four clothing patterns side by side (plain, stripes, checks, dots), greyscale for the part colours to
    tint; the figure's texture offset picks one."""
    variant, u = x // 32, x % 32
    if variant == 0:
        k = 1.0
    elif variant == 1:
        k = 1.0 if (y // 4) % 2 == 0 else 0.7
    elif variant == 2:
        k = 1.0 if ((u // 8) + (y // 8)) % 2 == 0 else 0.75
    else:
        k = 0.65 if (u % 8 - 4) ** 2 + (y % 8 - 4) ** 2 < 5 else 1.0
    k *= 0.92 + 0.08 * hash01(x, y, 3)
    return (255 * k, 255 * k, 255 * k, 255)


TEXTURES = {
    "concrete": (64, 64, concrete),
    "ballast": (64, 64, ballast),
    "desert_sand": (64, 64, speckled((206, 176, 128), 0.25, 8, 31)),
    "forest_ground": (64, 64, speckled((92, 110, 58), 0.35, 8, 41)),
    "grass": (64, 64, speckled((88, 140, 70), 0.3, 16, 51)),
    "dirt": (64, 64, speckled((140, 108, 74), 0.35, 8, 61)),
    "chain_link": (32, 32, chain_link),
    "crowd": (128, 32, crowd_atlas),
}


def material(name, shader="Lit", color=(1, 1, 1, 1), texture=None, **more):
    m = {"name": name, "shader": shader, "color": list(color)}
    if texture:
        m["mainTexture"] = "textures/%s.png" % texture
    m.update(more)
    return m


MATERIALS = {
    # The train catalogue's materials by kind: steel, stone, wood, concrete, red, white.
    "train_steel": material("train_steel", color=(0.75, 0.77, 0.8, 1), texture="steel"),
    "train_stone": material("train_stone", texture="ballast"),
    "train_wood": material("train_wood", texture="plank"),
    "train_concrete": material("train_concrete", texture="concrete"),
    "train_red": material("train_red", color=(0.85, 0.12, 0.1, 1), texture="white"),
    "train_white": material("train_white", texture="white"),
    # The ditch beside a railway by terrain: none, desert, forest.
    "ditch_plain": material("ditch_plain", color=(0.55, 0.5, 0.42, 1), texture="dirt"),
    "ditch_desert": material("ditch_desert", texture="desert_sand"),
    "ditch_forest": material("ditch_forest", texture="forest_ground"),
    # The terrain: grass with dirt where layer 1 weighs in (the second texture channel). The builders lay
    # texture coordinates by ring lengths (a low chunk's ring is about 60 m, a path strip's row 24 m), so the
    # scales make a repeat of about 10 m and 6 m.
    "terrain_grass": material("terrain_grass", texture="grass", mainTextureScale=[60, 60],
                              secondaryTexture="textures/dirt.png", secondaryTextureScale=[60, 60],
                              floats={"_LayerByUV2": 1}),
    "terrain_desert": material("terrain_desert", texture="desert_sand", mainTextureScale=[60, 60],
                               secondaryTexture="textures/dirt.png", secondaryTextureScale=[60, 60],
                               floats={"_LayerByUV2": 1}),
    "terrain_path": material("terrain_path", color=(0.95, 0.9, 0.85, 1), texture="dirt", mainTextureScale=[24, 24],
                             secondaryTexture="textures/grass.png", secondaryTextureScale=[24, 24],
                             floats={"_LayerByUV2": 1}),
    # See-through wire, unlit and drawn from both sides.
    "chain_link": material("chain_link", shader="Particle", color=(0.9, 0.9, 0.92, 1), texture="chain_link"),
    # The spectators: the vertex colours mask skin, shirt, trousers and shoes.
    "crowd": material("crowd", texture="crowd", colors={"_PartsColorR": [0.9, 0.7, 0.55, 1],
                                                       "_PartsColorG": [0.3, 0.4, 0.8, 1],
                                                       "_PartsColorB": [0.2, 0.2, 0.3, 1],
                                                       "_PartsColorA": [0.1, 0.1, 0.1, 1]}),
}


def write_json(path, data, indent=1):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=indent)
        f.write("\n")


def main():
    for name, (w, h, pixel) in TEXTURES.items():
        png(os.path.join(CONTENT, "textures", name + ".png"), w, h, pixel)
    for name, m in MATERIALS.items():
        write_json(os.path.join(CONTENT, "materials", name + ".json"), m)
    import vehicles
    import crowd
    for path, data in vehicles.files().items():
        write_json(os.path.join(CONTENT, path), data)
    for path, data in crowd.files().items():
        write_json(os.path.join(CONTENT, path), data, indent=None)


if __name__ == "__main__":
    main()
