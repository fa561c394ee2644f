"""The HUD panels' pictures: stars, mission icons and marks, drawn by supersampled coverage into RGBA PNGs.

Each shape is a function from a point (x, y in 0..1, y up) to whether it is covered; a pixel takes the share
of its 4 x 4 samples that are covered as its alpha.
"""
import math
import struct
import zlib

SAMPLES = 4


def write_png(path, size, pixels):
    """Writes an RGBA PNG of size x size from rows (top first) of (r, g, b, a) tuples."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


def render(size, layers):
    """layers: (shape, (r, g, b)) painted in order, each over the ones before by its coverage."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0.0
            for shape, color in layers:
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        x = (px + (sx + 0.5) / SAMPLES) / size
                        y = 1.0 - (py + (sy + 0.5) / SAMPLES) / size
                        hits += shape(x, y)
                cover = hits / (SAMPLES * SAMPLES)
                if cover <= 0:
                    continue
                out_a = cover + a * (1 - cover)
                r = (color[0] * cover + r * a * (1 - cover)) / out_a
                g = (color[1] * cover + g * a * (1 - cover)) / out_a
                b = (color[2] * cover + b * a * (1 - cover)) / out_a
                a = out_a
            row.append((int(round(r)), int(round(g)), int(round(b)), int(round(a * 255))))
        rows.append(row)
    return rows


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def star_points(cx, cy, outer, inner):
    pts = []
    for k in range(10):
        angle = math.pi / 2 + k * math.pi / 5
        radius = outer if k % 2 == 0 else inner
        pts.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return pts


def disc(cx, cy, radius):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def ring_arc(cx, cy, radius, width, start, end):
    """A band of a circle from angle start to end (degrees, counter-clockwise from +x)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - radius) > width / 2:
            return False
        if end - start >= 360:
            return True
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        s, e = start % 360, end % 360
        return s <= a <= e if s <= e else a >= s or a <= e
    return inside


def arrow_head(cx, cy, radius, angle, clockwise, size):
    """A triangle at the arc's end pointing along the way round."""
    a = math.radians(angle)
    px, py = cx + radius * math.cos(a), cy + radius * math.sin(a)
    tx, ty = (math.sin(a), -math.cos(a)) if clockwise else (-math.sin(a), math.cos(a))
    nx, ny = math.cos(a), math.sin(a)
    tip = (px + tx * size, py + ty * size)
    left = (px + nx * size * 0.6, py + ny * size * 0.6)
    right = (px - nx * size * 0.6, py - ny * size * 0.6)
    return polygon([tip, left, right])


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def segment(x0, y0, x1, y1, width):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2
    return inside


def flips(count, clockwise):
    """Nested arcs with arrow heads, one per flip, going round clockwise (a front flip seen from the
    bike's right) or mirrored for back flips."""
    shapes = []
    for i in range(count):
        radius = 0.36 - i * 0.11
        # Round clockwise from the top left, leaving a gap at the top for the head.
        shapes.append(ring_arc(0.5, 0.5, radius, 0.07, 130, 40))
        shapes.append(arrow_head(0.5, 0.5, radius, 40, True, 0.16 - i * 0.03))
    if not clockwise:
        shapes = [lambda x, y, s=s: s(1 - x, y) for s in shapes]
    return union(*shapes)


WHITE = (255, 255, 255)
GOLD = (255, 204, 40)
GOLD_DARK = (214, 128, 16)
GOLD_LIGHT = (255, 238, 150)
SLOT = (40, 44, 60)
SLOT_EDGE = (110, 116, 140)


def images():
    """Name -> (size, layers)."""
    star_outer = polygon(star_points(0.5, 0.47, 0.48, 0.2))
    star_body = polygon(star_points(0.5, 0.47, 0.42, 0.175))
    star_shine = polygon(star_points(0.47, 0.53, 0.2, 0.08))
    wheel = union(ring_arc(0.3, 0.3, 0.18, 0.07, 0, 360), disc(0.3, 0.3, 0.05))
    return {
        "star": (128, [(star_outer, GOLD_DARK), (star_body, GOLD), (star_shine, GOLD_LIGHT)]),
        "star_slot": (128, [(star_outer, SLOT_EDGE), (star_body, SLOT)]),
        "front_flip": (64, [(flips(1, True), WHITE)]),
        "back_flip": (64, [(flips(1, False), WHITE)]),
        "double_flip": (64, [(flips(2, True), WHITE)]),
        "triple_flip": (64, [(flips(3, True), WHITE)]),
        "wheelie": (64, [(union(wheel, segment(0.3, 0.3, 0.78, 0.74, 0.07), disc(0.8, 0.76, 0.07)), WHITE)]),
        "check": (64, [(union(segment(0.18, 0.52, 0.42, 0.26, 0.13), segment(0.42, 0.26, 0.84, 0.78, 0.13)),
                        WHITE)]),
        "cross": (64, [(union(segment(0.22, 0.22, 0.78, 0.78, 0.13), segment(0.22, 0.78, 0.78, 0.22, 0.13)),
                        WHITE)]),
    }
