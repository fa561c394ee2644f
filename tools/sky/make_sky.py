#!/usr/bin/env python3
"""Writes the sky dome's cloud layer (content/textures/sky/clouds.png): soft white clouds in a band above the
horizon, transparent elsewhere, tiling around the dome. The dome's gradient and sun are the sky material's
colours (see the level scenes); this texture lies over them by its alpha.
Run from the repository root: python3 tools/sky/make_sky.py
"""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "textures", "sky", "clouds.png")
WIDTH, HEIGHT = 256, 128


def lattice(seed, cells_x, cells_y):
    state = seed
    values = []
    for _ in range(cells_x * cells_y):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        values.append(state / 0x7FFFFFFF)
    return values


def noise(values, cells_x, cells_y, u, v):
    """Smooth value noise over the unit square, tiling in u."""
    fx, fy = u * cells_x, v * (cells_y - 1)
    x0, y0 = int(fx) % cells_x, min(int(fy), cells_y - 2)
    x1 = (x0 + 1) % cells_x
    tx, ty = fx - int(fx), fy - y0
    tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
    top = values[y0 * cells_x + x0] * (1 - tx) + values[y0 * cells_x + x1] * tx
    bottom = values[(y0 + 1) * cells_x + x0] * (1 - tx) + values[(y0 + 1) * cells_x + x1] * tx
    return top * (1 - ty) + bottom * ty


def main():
    octaves = [(lattice(7 + i, 6 * 2 ** i, 4 * 2 ** i + 1), 6 * 2 ** i, 4 * 2 ** i + 1, 0.5 ** i) for i in range(4)]
    rows = []
    for py in range(HEIGHT):
        v = 1.0 - (py + 0.5) / HEIGHT  # 0 at the dome's bottom, 0.5 at the horizon, 1 at the top
        # Clouds from a little above the horizon, thinning toward the top.
        band = max(0.0, min(1.0, (v - 0.52) / 0.06)) * max(0.0, min(1.0, (0.86 - v) / 0.12))
        row = []
        for px in range(WIDTH):
            u = (px + 0.5) / WIDTH
            n = sum(w * noise(vals, cx, cy, u, v) for vals, cx, cy, w in octaves) / 1.875
            cover = max(0.0, min(1.0, (n - 0.5) * 3.2)) * band
            shade = 255 - int(40 * (1 - v) * cover)
            row.append((shade, shade, min(255, shade + 6), int(round(cover * 210))))
        rows.append(row)
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    main()
