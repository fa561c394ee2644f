#!/usr/bin/env python3
"""Writes the region flags the tournament screens show beside a player's name (content/sprites/flags/<code>.png,
one for each region of Json/GameData.json's FlagSprites): simple designs of bands, a cross or a disc in a
few colours, each chosen from the region's code so that every region keeps its own picture.

Run from the repository root after make_menu_sprites.py: python3 tools/menu_scene/make_flag_sprites.py
"""
import json
import os
import zlib

from make_menu_sprites import Canvas, box, circle, star_points, polygon

CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
WIDTH, HEIGHT = 48, 32

PALETTE = [(200, 30, 45, 255), (255, 255, 255, 255), (20, 60, 150, 255), (250, 200, 30, 255),
           (20, 130, 70, 255), (15, 15, 20, 255), (90, 170, 230, 255), (230, 110, 20, 255)]


def draw(code):
    seed = zlib.crc32(code.encode())
    pick = lambda shift: PALETTE[(seed >> shift) % len(PALETTE)]
    first = pick(0)
    second = pick(3)
    if second == first:
        second = PALETTE[(PALETTE.index(first) + 3) % len(PALETTE)]
    third = pick(6)
    if third in (first, second):
        third = PALETTE[(PALETTE.index(second) + 2) % len(PALETTE)]
    layout = (seed >> 9) % 6
    c = Canvas(WIDTH, HEIGHT, first)
    if layout == 0:  # three horizontal bands
        c.fill(box(0, 0, 1, 2 / 3), second)
        c.fill(box(0, 0, 1, 1 / 3), third)
    elif layout == 1:  # three vertical bands
        c.fill(box(1 / 3, 0, 1, 1), second)
        c.fill(box(2 / 3, 0, 1, 1), third)
    elif layout == 2:  # a cross
        c.fill(box(0.3, 0, 0.42, 1), second)
        c.fill(box(0, 0.42, 1, 0.58), second)
    elif layout == 3:  # a disc
        c.fill(box(0, 0, 1, 0.5), third)
        c.fill(circle(0.5, 0.5, 0.24), second)
    elif layout == 4:  # two bands and a star
        c.fill(box(0, 0, 1, 0.5), second)
        c.fill(polygon(star_points(0.25, 0.72, 0.16, 0.07)), third)
    else:  # a triangle at the hoist
        c.fill(box(0, 0, 1, 0.5), second)
        c.fill(polygon([(0, 0), (0.45, 0.5), (0, 1)]), third)
    return c


def main():
    with open(os.path.join(CONTENT, "Json", "GameData.json")) as f:
        flags = json.load(f)["FlagSprites"]
    for path in flags:
        code = os.path.splitext(os.path.basename(path))[0]
        draw(code).save(os.path.join(CONTENT, path))


if __name__ == "__main__":
    main()
