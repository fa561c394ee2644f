#!/usr/bin/env python3
"""Writes the menu's pictures under content/sprites: interface icons (star, lock, coin, gem, ticket, chest,
bike, pointer, money box, vignette) and one small landscape per level theme.

Shapes are filled by coverage, 4x4 samples a pixel, and written as RGBA PNG with zlib alone. Run from the
repository root: python3 tools/menu_scene/make_menu_sprites.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "sprites")
SAMPLES = 4


def write_png(path, width, height, pixels):
    """pixels: rows top to bottom of (r, g, b, a) tuples, 0..255."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


class Canvas:
    """A picture painted in layers; coordinates are 0..1 with y up."""

    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.w, self.h = width, height
        self.px = [[list(background) for _ in range(width)] for _ in range(height)]

    def fill(self, inside, color):
        """Blends color over every pixel by the share of its samples for which inside(x, y) holds."""
        r, g, b, a = color
        for j in range(self.h):
            for i in range(self.w):
                hits = 0
                for sj in range(SAMPLES):
                    for si in range(SAMPLES):
                        x = (i + (si + 0.5) / SAMPLES) / self.w
                        y = 1.0 - (j + (sj + 0.5) / SAMPLES) / self.h
                        if inside(x, y):
                            hits += 1
                if hits == 0:
                    continue
                cover = hits / (SAMPLES * SAMPLES) * a / 255.0
                dst = self.px[j][i]
                out_a = cover + dst[3] / 255.0 * (1 - cover)
                for k, c in enumerate((r, g, b)):
                    base = dst[k] * dst[3] / 255.0 * (1 - cover)
                    dst[k] = int(round((c * cover + base) / out_a)) if out_a > 0 else 0
                dst[3] = int(round(out_a * 255))

    def vertical_gradient(self, top, bottom):
        for j in range(self.h):
            t = j / max(1, self.h - 1)
            self.px[j] = [[int(round(top[k] + (bottom[k] - top[k]) * t)) for k in range(4)] for _ in range(self.w)]

    def save(self, path):
        write_png(path, self.w, self.h, [[tuple(p) for p in row] for row in self.px])


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for k in range(n):
            (x0, y0), (x1, y1) = points[k], points[(k + 1) % n]
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def segment(ax, ay, bx, by, width):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= (width / 2) ** 2
    return inside


def star_points(cx, cy, outer, inner, n=5):
    pts = []
    for k in range(2 * n):
        r = outer if k % 2 == 0 else inner
        ang = math.pi / 2 + k * math.pi / n
        pts.append((cx + r * math.cos(ang), cy + r * math.sin(ang)))
    return pts


WHITE = (255, 255, 255, 255)


def icons():
    out = os.path.join(ROOT, "ui")
    c = Canvas(64, 64)
    c.fill(polygon(star_points(0.5, 0.48, 0.48, 0.2)), WHITE)
    c.save(os.path.join(out, "star.png"))

    c = Canvas(64, 64)
    c.fill(ring(0.5, 0.62, 0.16, 0.26), WHITE)
    c.fill(box(0.2, 0.08, 0.8, 0.55), WHITE)
    c.fill(circle(0.5, 0.34, 0.07), (0, 0, 0, 0))
    c.save(os.path.join(out, "lock.png"))

    c = Canvas(64, 64)
    c.fill(circle(0.5, 0.5, 0.46), (214, 160, 30, 255))
    c.fill(circle(0.5, 0.5, 0.38), (250, 205, 60, 255))
    c.fill(box(0.44, 0.25, 0.56, 0.75), (214, 160, 30, 255))
    c.save(os.path.join(out, "coin.png"))

    c = Canvas(64, 64)
    c.fill(polygon([(0.5, 0.04), (0.95, 0.6), (0.78, 0.85), (0.22, 0.85), (0.05, 0.6)]), (40, 170, 230, 255))
    c.fill(polygon([(0.5, 0.04), (0.7, 0.6), (0.3, 0.6)]), (130, 220, 255, 255))
    c.save(os.path.join(out, "gem.png"))

    c = Canvas(64, 64)
    c.fill(polygon([(0.05, 0.25), (0.95, 0.25), (0.95, 0.42), (0.88, 0.5), (0.95, 0.58), (0.95, 0.75),
                    (0.05, 0.75), (0.05, 0.58), (0.12, 0.5), (0.05, 0.42)]), (240, 130, 40, 255))
    c.fill(box(0.3, 0.3, 0.34, 0.7), (255, 220, 170, 255))
    c.save(os.path.join(out, "ticket.png"))

    c = Canvas(64, 64)
    c.fill(box(0.08, 0.1, 0.92, 0.62), (140, 85, 40, 255))
    c.fill(polygon([(0.08, 0.62), (0.92, 0.62), (0.85, 0.85), (0.15, 0.85)]), (170, 105, 50, 255))
    c.fill(box(0.08, 0.58, 0.92, 0.66), (220, 180, 60, 255))
    c.fill(box(0.44, 0.42, 0.56, 0.66), (250, 215, 80, 255))
    c.save(os.path.join(out, "chest.png"))

    c = Canvas(96, 64)
    for cx in (0.22, 0.78):
        c.fill(ring(cx, 0.3, 0.13, 0.2), WHITE)
    for seg in ((0.22, 0.3, 0.45, 0.6), (0.45, 0.6, 0.66, 0.6), (0.66, 0.6, 0.78, 0.3), (0.45, 0.6, 0.4, 0.3),
                (0.66, 0.6, 0.72, 0.82)):
        c.fill(segment(*seg, 0.07), WHITE)
    c.fill(box(0.36, 0.6, 0.58, 0.7), WHITE)
    c.save(os.path.join(out, "bike.png"))

    c = Canvas(64, 64)
    c.fill(polygon([(0.5, 0.05), (0.9, 0.5), (0.65, 0.5), (0.65, 0.95), (0.35, 0.95), (0.35, 0.5),
                    (0.1, 0.5)]), WHITE)
    c.save(os.path.join(out, "pointer.png"))

    c = Canvas(64, 64)
    c.fill(box(0.12, 0.12, 0.88, 0.72), (120, 170, 70, 255))
    c.fill(box(0.12, 0.62, 0.88, 0.8), (90, 135, 50, 255))
    c.fill(box(0.42, 0.3, 0.58, 0.5), (250, 230, 120, 255))
    c.save(os.path.join(out, "moneybox.png"))

    c = Canvas(4, 64)
    c.vertical_gradient((0, 0, 0, 200), (0, 0, 0, 0))
    c.save(os.path.join(out, "vignette.png"))


def mountains(c, color, peaks, base=0.35):
    pts = [(0.0, 0.0)]
    for x, y in peaks:
        pts.append((x, y))
    pts += [(1.0, base), (1.0, 0.0)]
    c.fill(polygon(pts), color)


def theme_pictures():
    out = os.path.join(ROOT, "themes")
    W, H = 128, 72

    def scene(name, sky, ground, paint):
        c = Canvas(W, H)
        c.vertical_gradient(sky[0], sky[1])
        paint(c)
        c.fill(box(0, 0, 1, 0.22), ground)
        c.save(os.path.join(out, name + ".png"))

    def none(c):
        c.fill(circle(0.5, 0.55, 0.18), (200, 200, 200, 255))

    def arizona(c):
        c.fill(circle(0.78, 0.75, 0.1), (255, 230, 140, 255))
        c.fill(polygon([(0.05, 0.2), (0.1, 0.55), (0.32, 0.55), (0.36, 0.2)]), (190, 90, 50, 255))
        c.fill(polygon([(0.55, 0.2), (0.6, 0.42), (0.75, 0.42), (0.8, 0.2)]), (170, 80, 45, 255))

    def warehouse(c):
        c.fill(polygon([(0.1, 0.2), (0.1, 0.6), (0.5, 0.85), (0.9, 0.6), (0.9, 0.2)]), (120, 110, 100, 255))
        for x in (0.2, 0.45, 0.7):
            c.fill(box(x, 0.2, x + 0.12, 0.38), (170, 120, 60, 255))

    def junkyard(c):
        for x, y, col in ((0.1, 0.2, (110, 60, 50, 255)), (0.35, 0.28, (80, 90, 100, 255)),
                          (0.6, 0.2, (130, 100, 40, 255))):
            c.fill(box(x, y, x + 0.28, y + 0.16), col)
            c.fill(circle(x + 0.06, y, 0.04), (30, 30, 30, 255))
            c.fill(circle(x + 0.22, y, 0.04), (30, 30, 30, 255))

    def city(c):
        for x, top in ((0.05, 0.7), (0.2, 0.55), (0.33, 0.85), (0.5, 0.6), (0.65, 0.78), (0.82, 0.5)):
            c.fill(box(x, 0.2, x + 0.13, top), (60, 70, 100, 255))
            c.fill(box(x + 0.03, top - 0.12, x + 0.06, top - 0.06), (250, 230, 150, 255))

    def forest(c):
        for x in (0.1, 0.28, 0.46, 0.64, 0.82):
            c.fill(polygon([(x - 0.09, 0.25), (x, 0.8), (x + 0.09, 0.25)]), (40, 110, 60, 255))

    def hawaii(c):
        c.fill(box(0, 0.2, 1, 0.32), (60, 150, 210, 255))
        c.fill(segment(0.3, 0.22, 0.36, 0.7, 0.04), (120, 80, 40, 255))
        for ang in range(0, 360, 60):
            r = math.radians(ang)
            c.fill(segment(0.36, 0.7, 0.36 + 0.14 * math.cos(r), 0.7 + 0.08 * math.sin(r), 0.04), (50, 150, 60, 255))

    def citybeach(c):
        for x, top in ((0.55, 0.6), (0.68, 0.75), (0.82, 0.55)):
            c.fill(box(x, 0.3, x + 0.11, top), (200, 190, 170, 255))
        c.fill(box(0, 0.2, 0.5, 0.3), (60, 150, 210, 255))

    def arabic(c):
        c.fill(box(0.3, 0.2, 0.7, 0.5), (220, 200, 160, 255))
        c.fill(circle(0.5, 0.5, 0.16), (220, 180, 90, 255))
        c.fill(box(0.15, 0.2, 0.2, 0.75), (220, 200, 160, 255))
        c.fill(box(0.8, 0.2, 0.85, 0.75), (220, 200, 160, 255))

    def winter(c):
        mountains(c, (150, 160, 190, 255), [(0.25, 0.75), (0.45, 0.45), (0.7, 0.85)])
        c.fill(polygon([(0.17, 0.62), (0.25, 0.75), (0.33, 0.62)]), WHITE)
        c.fill(polygon([(0.6, 0.68), (0.7, 0.85), (0.8, 0.68)]), WHITE)

    def swamp(c):
        c.fill(box(0, 0.2, 1, 0.3), (70, 90, 60, 255))
        for x in (0.15, 0.3, 0.62, 0.8):
            c.fill(segment(x, 0.25, x + 0.02, 0.6, 0.025), (90, 110, 50, 255))
            c.fill(box(x - 0.005, 0.5, x + 0.035, 0.62), (120, 80, 40, 255))

    scenes = {
        "null": ((120, 120, 120, 255), (80, 80, 80, 255)), "arizona": ((250, 170, 90, 255), (250, 220, 170, 255)),
        "warehouse": ((150, 150, 160, 255), (200, 200, 205, 255)), "junkyard": ((160, 140, 110, 255), (210, 190, 160, 255)),
        "city": ((70, 100, 170, 255), (170, 190, 230, 255)), "forest": ((120, 180, 200, 255), (200, 230, 220, 255)),
        "hawaii": ((60, 170, 230, 255), (180, 230, 250, 255)), "citybeach": ((90, 180, 240, 255), (200, 235, 250, 255)),
        "arabic": ((240, 190, 110, 255), (250, 230, 190, 255)), "winter": ((170, 200, 230, 255), (235, 240, 250, 255)),
        "swamp": ((90, 110, 90, 255), (160, 170, 130, 255)),
    }
    grounds = {"null": (90, 90, 90, 255), "arizona": (200, 130, 70, 255), "warehouse": (110, 100, 90, 255),
               "junkyard": (110, 90, 60, 255), "city": (70, 70, 80, 255), "forest": (70, 110, 50, 255),
               "hawaii": (230, 210, 150, 255), "citybeach": (235, 215, 160, 255), "arabic": (220, 190, 130, 255),
               "winter": (240, 245, 250, 255), "swamp": (60, 80, 40, 255)}
    painters = {"null": none, "arizona": arizona, "warehouse": warehouse, "junkyard": junkyard, "city": city,
                "forest": forest, "hawaii": hawaii, "citybeach": citybeach, "arabic": arabic, "winter": winter,
                "swamp": swamp}
    for name, sky in scenes.items():
        scene(name, (sky[0], sky[1]), grounds[name], painters[name])


if __name__ == "__main__":
    icons()
    theme_pictures()
