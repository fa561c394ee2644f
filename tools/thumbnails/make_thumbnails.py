#!/usr/bin/env python3
"""Renders the thumbnails of the garage's bikes and the rider screen's items with the game itself.

For every bike of content/Json/Bikes.json and every item of content/Json/Items.json the built game runs
once with --showcase under SDL's offscreen driver and writes the picture of its last frame to the sprite
path the catalogue lists (BikeSprite, ItemSprite) under content/. The output is checked in.

    python3 tools/thumbnails/make_thumbnails.py [--game build/release/game/trackbike] [--jobs 4]
"""

import argparse
import concurrent.futures
import json
import os
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
SIZE = 160  # pixels a side; the test of the shipped sprites expects it
FRAMES = 20  # the rider's idle settles; the camera fits the item every frame
SLOTS = {"AllHeadItems": "head", "AllTorsoItems": "torso", "AllBackItems": "back", "AllLegItems": "legs",
         "AllHandItems": "hands", "AllFeetItems": "feet"}


def subjects(content):
    """(showcase subject, sprite path) of every bike and item that lists a sprite."""
    bikes = json.loads((content / "Json" / "Bikes.json").read_text())
    for bike in bikes["BikeDataSOsOrdered"]:
        if bike and bike.get("BikeSprite"):
            yield f"bike:{bike['id']}", bike["BikeSprite"]
    items = json.loads((content / "Json" / "Items.json").read_text())
    for key, slot in SLOTS.items():
        for item in items[key]:
            if item.get("ItemSprite"):
                yield f"item:{slot}/{item['ItemId']}", item["ItemSprite"]


def render(game, content, subject, sprite):
    out = content / sprite
    out.parent.mkdir(parents=True, exist_ok=True)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null", ASAN_OPTIONS="detect_leaks=0")
    run = subprocess.run([str(game), "--showcase", subject, "--window-size", f"{SIZE}x{SIZE}",
                          "--frames", str(FRAMES), "--screenshot", str(out)],
                         env=env, capture_output=True, text=True)
    return subject, sprite, run.returncode, run.stderr.strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", type=pathlib.Path, help="the trackbike executable (default: the release "
                        "build, else the debug build)")
    parser.add_argument("--content", type=pathlib.Path, default=ROOT / "content")
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    game = args.game
    if game is None:
        for build in ("release", "debug"):
            candidate = ROOT / "build" / build / "game" / "trackbike"
            if candidate.is_file():
                game = candidate
                break
    if game is None or not game.is_file():
        sys.exit("make_thumbnails: no built game; build it or pass --game")
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        runs = [pool.submit(render, game, args.content, s, p) for s, p in subjects(args.content)]
        for run in runs:
            subject, sprite, status, errors = run.result()
            if status != 0:
                failed += 1
                print(f"{subject}: exit {status}\n{errors}", file=sys.stderr)
            else:
                print(f"{subject} -> content/{sprite}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
