#!/usr/bin/env python3
"""Writes the boot, controllers and end-celebration scenes and the level scenes under content/scenes.

Levels are laid out along +z from a start spot at the origin, built from boxes (static mesh colliders with a
cube renderer) and from the level construction's builders (ramps and support stands, whose records are given
as dictionaries of their authored fields; see ramp_levels.py; terrain, fences, trains and crowds, see
construction_levels.py). Fields, trees and rocks beside the track, and the gates of the checkpoints and the
goal, are renderers only: the bike never touches them. Run from the repository root:
python3 tools/level_scenes/make_level_scenes.py
"""
import json
import math
import os
import random
import sys

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "scenes")

BOX_INDICES = [4, 6, 7, 4, 7, 5, 1, 3, 2, 1, 2, 0, 2, 3, 7, 2, 7, 6, 1, 0, 4, 1, 4, 5, 1, 5, 7, 1, 7, 3, 4, 0, 2, 4,
               2, 6]

GRASS = [0.35, 0.55, 0.3, 1]
DIRT = [0.6, 0.45, 0.3, 1]
WATER = [0.2, 0.4, 0.9, 1]
DANGER = [0.85, 0.15, 0.1, 1]
PLANK = [0.55, 0.4, 0.25, 1]
FIELD = [0.42, 0.6, 0.32, 1]
BARK = [0.4, 0.28, 0.18, 1]
LEAVES = [0.2, 0.45, 0.22, 1]
ROCK = [0.5, 0.5, 0.52, 1]
HILL = [0.5, 0.62, 0.45, 1]
GATE = [0.95, 0.75, 0.1, 1]
BLACK = [0.08, 0.08, 0.08, 1]
WHITE = [0.95, 0.95, 0.95, 1]


def box(name, position, size, color, rotation=(0, 0, 0), tag=None, extra=None):
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    vertices = [[sx * hx, sy * hy, sz * hz] for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
    obj = {
        "name": name,
        "position": list(position),
        "rotation": list(rotation),
        "components": [
            {"type": "MeshCollider", "meshData": {"vertices": vertices, "indices": BOX_INDICES}},
            {"type": "MeshRenderer", "mesh": {"primitive": "Cube", "size": list(size)},
             "materials": [{"shader": "Lit", "color": color}]},
        ] + (extra or []),
    }
    if tag:
        obj["tag"] = tag
    return obj


def prop(name, position, size, color, rotation=(0, 0, 0)):
    """A box that is only seen: no collider."""
    return {"name": name, "position": list(position), "rotation": list(rotation),
            "components": [{"type": "MeshRenderer", "mesh": {"primitive": "Cube", "size": list(size)},
                            "materials": [{"shader": "Lit", "color": color}]}]}


def trigger(name, position, size, tag, components=None, center=(0, 0, 0)):
    return {"name": name, "tag": tag, "position": list(position),
            "components": [{"type": "BoxCollider", "center": list(center), "size": list(size), "isTrigger": True}] +
            (components or [])}


def ground(z0, z1, width=30.0, top=0.0, name="Ground", color=GRASS, tag=None, extra=None, x=0.0):
    length = z1 - z0
    return box(name, (x, top - 0.5, (z0 + z1) / 2), (width, 1.0, length), color, tag=tag, extra=extra)


def ramp(name, z, length=6.0, height=1.6):
    """A wedge-like plank tilted up toward +z, its low end on the ground at z."""
    angle = math.degrees(math.asin(height / length))
    cz = z + length / 2 * math.cos(math.radians(angle))
    cy = height / 2 - 0.25 * math.cos(math.radians(angle))
    return box(name, (0, cy, cz), (6.0, 0.5, length), DIRT, rotation=(-angle, 0, 0))


def curve(*keys):
    """A keyframed curve: keys are (time, value) or (time, value, inTangent, outTangent)."""
    return {"keys": [list(k) + [0.0] * (4 - len(k)) for k in keys]}


def builder(kind, name, position, fields, rotation=(0, 0, 0)):
    """An object carrying one builder component of the given type with its authored fields."""
    component = {"type": kind}
    component.update(fields)
    return {"name": name, "position": list(position), "rotation": list(rotation), "components": [component]}


def ramp_creator(name, position, rotation=(0, 0, 0), **fields):
    """A RampCreator; fields are its records by name (RampParams, BorderParams, SupportBeamParams, ...)."""
    return builder("RampCreator", name, position, fields, rotation)


def support_stand(name, position, rotation=(0, 0, 0), **fields):
    """A SupportStandCreator; fields are its records and values by name (Type, Params, AStand, ...)."""
    return builder("SupportStandCreator", name, position, fields, rotation)


def gate(banner):
    """Two posts beside the track and a banner across it, 4.6 m up: the rider passes under."""
    return [prop("PostLeft", (-4.2, 2.3, 0), (0.4, 4.6, 0.4), GATE),
            prop("PostRight", (4.2, 2.3, 0), (0.4, 4.6, 0.4), GATE)] + banner


def checkpoint(name, position, heading=0.0):
    # On the ground, so that a respawn here starts on the ground; the trigger stands above it.
    obj = trigger(name, (position[0], 0.05, position[2]), (30, 8, 1), "checkpoint", [{"type": "CheckPoint"}],
                  center=(0, 2, 0))
    obj["rotation"] = [0, heading, 0]
    obj["children"] = gate([prop("Banner", (0, 4.4, 0), (8.8, 0.7, 0.3), GATE),
                            prop("Flag", (4.2, 5.3, 0.45), (0.05, 0.6, 0.9), DANGER)])
    return obj


def goal(position, heading=0.0):
    obj = trigger("Goal", (position[0], 0.05, position[2]), (30, 10, 1), "goal",
                  [{"type": "Goal", "_cam": {"object": "Level/Goal/FinishCam", "component": "VirtualCamera"}}],
                  center=(0, 3, 0))
    obj["rotation"] = [0, heading, 0]
    # A chequered banner, and the finish camera beside the track ahead of the line, looking back at the bike.
    squares = [prop("Square%d%d" % (row, i), (-4.05 + 0.9 * i, 4.15 + 0.45 * row, 0), (0.9, 0.45, 0.3),
                    BLACK if (i + row) % 2 else WHITE) for row in range(2) for i in range(10)]
    obj["children"] = gate(squares) + [
        {"name": "FinishCam", "active": False, "position": [10, 3.5, 14], "rotation": [10, -145, 0],
         "components": [{"type": "VirtualCamera", "priority": 0,
                         "lens": {"fieldOfView": 40, "nearClipPlane": 0.1, "farClipPlane": 1000},
                         "aim": {"trackedObjectOffset": [0, 0.8, 0], "horizontalDamping": 0.4,
                                 "verticalDamping": 0.4}}]}]
    return obj


def surroundings(z0, z1, seed, lane=30.0, fields=True, clear=None):
    """What lies beside a straight track from z0 to z1: fields out to 200 m on both sides, hills along the far
    edge, and trees and rocks scattered on the fields (placed by a seeded random source, so the level is the
    same at every run of this tool). clear(x, z) true keeps a tree or rock off that spot."""
    rnd = random.Random(seed)
    out = []
    length = z1 - z0 + 200
    cz = (z0 + z1) / 2
    for side in (-1, 1):
        if fields:
            out.append(prop("Field" + ("L" if side < 0 else "R"), (side * (lane / 2 + 100), -0.55, cz),
                            (200, 1.0, length), FIELD))
        for k in range(int(length // 60) + 1):
            z = z0 - 100 + 60 * k + rnd.uniform(0, 30)
            h = rnd.uniform(12, 30)
            out.append(prop("Hill%s%d" % ("L" if side < 0 else "R", k), (side * rnd.uniform(150, 190), h / 2 - 1, z),
                            (rnd.uniform(40, 70), h, rnd.uniform(50, 80)), HILL, rotation=(0, rnd.uniform(-20, 20), 0)))
    for k in range(int((z1 - z0) // 12)):
        side = -1 if k % 2 else 1
        x = side * rnd.uniform(lane / 2 + 4, lane / 2 + 60)
        z = z0 + 12 * k + rnd.uniform(0, 10)
        tree = rnd.random() < 0.7
        if clear and clear(x, z):
            continue
        if tree:
            trunk = rnd.uniform(2.5, 4.0)
            out.append(prop("Trunk%d" % k, (x, trunk / 2, z), (0.5, trunk, 0.5), BARK))
            crown = rnd.uniform(2.2, 3.5)
            out.append(prop("Crown%d" % k, (x, trunk + crown / 2 - 0.3, z), (crown, crown, crown), LEAVES,
                            rotation=(0, rnd.uniform(0, 90), 0)))
        else:
            r = rnd.uniform(0.6, 1.8)
            out.append(prop("Rock%d" % k, (x, r / 3, z), (r * 1.4, r, r), ROCK,
                            rotation=(rnd.uniform(-10, 10), rnd.uniform(0, 90), 0)))
    return out


def start_spot():
    return {"name": "StartSpot", "position": [0, 0.05, 0], "components": [{"type": "StartSpot"}],
            "children": [{"name": "BikePose"}]}


def missions(front=1, back=1, double=0, triple=0, wheelie=0.0, three=0.0, two=0.0, one=0.0):
    return {"FrontFlips": front, "BackFlips": back, "DoubleFlips": double, "TripleFlips": triple,
            "WheelieDistance": wheelie, "ThreeStarTime": three, "TwoStarTime": two, "OneStarTime": one}


# Looks of a level's air: the sky dome's gradient and the fog, whose colour the horizon takes.
SKIES = {
    "day": {"top": [0.22, 0.45, 0.85, 1], "horizon": [0.74, 0.84, 0.94, 1], "bottom": [0.52, 0.57, 0.6, 1],
            "fog": [0.74, 0.84, 0.94, 1], "start": 120.0, "end": 650.0},
    "haze": {"top": [0.5, 0.56, 0.66, 1], "horizon": [0.76, 0.78, 0.8, 1], "bottom": [0.6, 0.62, 0.64, 1],
             "fog": [0.76, 0.78, 0.8, 1], "start": 6.0, "end": 150.0},
}


def sky_and_fog(look):
    """The level's fog and camera range, and the sky dome that follows the bike (tagged "skybox")."""
    sky = SKIES[look]
    air = {"name": "Air", "components": [
        {"type": "FogParameters", "isFogEnabled": True, "fogColor": sky["fog"], "startDistance": sky["start"],
         "endDistance": sky["end"], "fogmode": 1, "maincamera_minFOV": 40.0, "maincamera_maxFOV": 60.0,
         "maincamera_maxFOV_speed": 100.0},
        {"type": "SkyboxManager"}]}
    dome = {"name": "SkyDome", "tag": "skybox", "components": [
        {"type": "MeshRenderer", "mesh": {"primitive": "Sphere", "radius": 900.0}, "castShadows": False,
         "receiveShadows": False,
         "materials": [{"shader": "Sky", "mainTexture": "textures/sky/clouds.png", "mainTextureScale": [3, 1],
                        "colors": {"_TopColor": sky["top"], "_HorizonColor": sky["horizon"],
                                   "_BottomColor": sky["bottom"], "_SunColor": [1.0, 0.93, 0.72, 1]},
                        "floats": {"_SunSize": 2.5, "_HorizonFog": 1.0, "_Offset": 0.0}}]},
        # The clouds drift by as the bike rides on.
        {"type": "SkyBoxOffset", "SkyOffsetSpeed": 0.0004, "SkyOffsetSpeedY": 0.0, "GroundOffsetSpeed": 0.0,
         "GroundOffsetSpeedY": 0.0}]}
    return [air, dome]


def fog_bank(name, z0, z1, color, start, end):
    """A stretch of thicker fog: a trigger zone that eases the fog in while the bike is inside."""
    return trigger(name, (0, 5, (z0 + z1) / 2), (40, 30, z1 - z0), "Untagged", [
        {"type": "FogChanger", "fogColor": color, "startDistance": start, "endDistance": end,
         "transitionTimeInSeconds": 1.5, "Easing": 14}])


def level_scene(index, name, two, three, children, countdown=False, mission=None, bonus=False, scenery=None,
                look="day"):
    meta = {"type": "LevelMetaData", "UniqueLevelIndex_DONT_TOUCH": index, "IsBonusLevel": bonus, "Name": name,
            "TargetTimeFor2Stars": two, "TargetTimeFor3Stars": three, "ShouldUseCoundown": countdown,
            "Missions": mission or missions(three=three, two=three + 5, one=three + 10)}
    objects = [
        # Soft shadows wherever the quality level has shadows at all.
        {"name": "Sun", "rotation": [50, -30, 0],
         "components": [{"type": "Light", "intensity": 1.0, "shadows": 2, "shadowStrength": 0.8}]},
        {"name": "LevelPath", "components": [{"type": "LevelPath"}]},
        *sky_and_fog(look),
        {"name": "Level", "components": [meta], "children": [start_spot()] + children},
    ]
    if scenery:
        objects.append({"name": "Surroundings", "children": scenery})
    return {"objects": objects}


def bridge_over(kind, z0, z1, color):
    """A plank deck over a pit whose floor is a hazard: the run crosses above it."""
    deck = box("Bridge", (0, -0.25, (z0 + z1) / 2), (6.0, 0.5, z1 - z0), PLANK)
    if kind == "killzone":
        hazard = trigger("PitKillzone", (0, -6, (z0 + z1) / 2), (30, 2, z1 - z0), "killzone")
    else:
        hazard = box("PitSpikes", (0, -5.5, (z0 + z1) / 2), (30, 1, z1 - z0), color, tag="deadly")
    return [deck, hazard]


def arc_end(start, heading, radius, angle):
    """End point and heading of a flat arc leaving start along heading (degrees, +x positive)."""
    h = math.radians(heading)
    d = (math.sin(h), math.cos(h))
    # Centre to the left for a left turn (positive angle), to the right otherwise.
    side = -1 if angle >= 0 else 1
    r = (d[1] * side * radius, -d[0] * side * radius)  # d rotated by -90 (left) or +90 (right)
    c = (start[0] + r[0], start[1] + r[1])
    v = (start[0] - c[0], start[1] - c[1])
    t = math.radians(-angle)
    end = (c[0] + v[0] * math.cos(t) + v[1] * math.sin(t), c[1] - v[0] * math.sin(t) + v[1] * math.cos(t))
    return end, heading - angle


def crate(name, position, heading=0.0):
    """A plank crate across the track, 0.8 m high: the rider jumps it (JUMP) or crashes into it."""
    return box(name, (position[0], 0.4, position[2]), (8, 0.8, 1.0), PLANK, rotation=(0, heading, 0))


# The recorded good run of each shipped level: its finishing time (s, as level_time prints it) and the run
# frames of its jumps (see run_script). The star times come from the time (star_times); content/README.md
# says how both are found.
GOOD_RUNS = {
    1: (15.32, [514]),
    2: (16.65, [292]),
    3: (17.32, [396, 875]),
    7: (12.58, [437, 638]),
    4: (13.68, [262, 609]),
    5: (18.93, [396, 684, 996]),
    6: (22.18, [346, 999, 1191]),
}

# The scripted runs press nothing before this frame: the run then starts on it however the level was opened
# (first start, menu, --level), so the jumps land on the same moment of the ride.
SCRIPT_START = 120


def run_script(index, description):
    """A level's good run: full gas from SCRIPT_START, pressed again every half second (so the run goes on
    after a respawn), and a tap of the jump key on each of the level's jump frames (frames after
    SCRIPT_START)."""
    return jump_script(GOOD_RUNS[index][1], description)


def jump_script(jumps, description):
    """The good run of a level with crates: full gas from SCRIPT_START, pressed again every half second, and a
    tap of the jump key at each of jumps (frames after SCRIPT_START)."""
    events = []
    for f in range(SCRIPT_START, SCRIPT_START + 60 * 60, 30):
        events += [(f, "down", "W"), (f + 29, "up", "W")]
    for j in jumps:
        events += [(SCRIPT_START + j, "down", "Space"), (SCRIPT_START + j + 5, "up", "Space")]
    events.sort(key=lambda e: e[0])
    lines = ["# " + line for line in description.split("\n")]
    lines += ["%d key %s %s" % e for e in events]
    return "\n".join(lines) + "\n"


def star_times(index):
    """(two-star, three-star) times from the good run: 10 % and 35 % over it, rounded up to half seconds."""
    return star_times_of(GOOD_RUNS[index][0])


def star_times_of(good):
    """(two-star, three-star) times of a good run of good seconds."""
    up = lambda t: math.ceil(t * 2) / 2
    return up(good * 1.35), up(good * 1.10)


def add_good_run(scene, crates, good):
    """Lays crates (objects) across a generated level's line and sets its star times from a good run of good
    seconds that jumps them."""
    level = next(o for o in scene["objects"] if o.get("name") == "Level")
    level["children"] += crates
    meta = next(c for c in level["components"] if c["type"] == "LevelMetaData")
    meta["TargetTimeFor2Stars"], meta["TargetTimeFor3Stars"] = star_times_of(good)


def second_round(three, front=1, back=1):
    """The second round's missions: flips to do within its own, longer times."""
    return missions(front=front, back=back, three=three, two=three + 5, one=three + 10)


def first_levels():
    out = {}
    # 1: a flat run past a checkpoint to a crate to jump; also the second round's missions (no flips, a time
    # limit).
    two, three = star_times(1)
    out[1] = level_scene(1, "First Jump", two, three, [
        ground(-20, 330), checkpoint("Checkpoint", (0, 0, 100)), crate("Crate", (0, 0, 150)), goal((0, 0, 300))],
        mission=missions(front=0, back=0, three=30.0, two=35.0, one=45.0), scenery=surroundings(-20, 330, 1))
    # 2: a crate before the first checkpoint, a bridge over a killzone pit after it; the second round adds a
    # wheelie to its flips.
    two, three = star_times(2)
    out[2] = level_scene(2, "Dust Bowl", two, three, [
        ground(-20, 200), *bridge_over("killzone", 200, 230, DANGER), ground(230, 360, name="Ground2"),
        crate("Crate", (0, 0, 60)), checkpoint("Checkpoint1", (0, 0, 90)), checkpoint("Checkpoint2", (0, 0, 250)),
        goal((0, 0, 330))], mission=dict(second_round(35.0), WheelieDistance=15.0),
        scenery=surroundings(-20, 360, 2))
    # 3: crates before and after a water stretch, a bridge over deadly spikes.
    two, three = star_times(3)
    out[3] = level_scene(3, "Crate Run", two, three, [
        ground(-20, 140), ground(140, 180, name="Water", color=WATER, tag="water", extra=[{"type": "CustomGround"}]),
        ground(180, 220, name="Ground2"), *bridge_over("deadly", 220, 245, DANGER), ground(245, 360, name="Ground3"),
        crate("Crate1", (0, 0, 100)), crate("Crate2", (0, 0, 280)), checkpoint("Checkpoint", (0, 0, 200)),
        goal((0, 0, 330))], mission=second_round(38.0), scenery=surroundings(-20, 360, 3))
    # 7: the bonus level after 3, short and flat with two crates, started by a countdown.
    two, three = star_times(7)
    out[7] = level_scene(7, "Loading Dock", two, three, [
        ground(-20, 260), crate("Crate1", (0, 0, 90)), crate("Crate2", (0, 0, 170)), goal((0, 0, 230))],
        countdown=True, bonus=True, mission=second_round(25.0), scenery=surroundings(-20, 260, 7))
    # 4: a curved level, one left-hand arc between two straights on open ground, a crate on each straight.
    end, heading = arc_end((0, 80), 0.0, 30.0, 45.0)
    h = math.radians(heading)
    along = lambda d: (end[0] + math.sin(h) * d, 0, end[1] + math.cos(h) * d)
    curve = {"name": "Curve", "position": [0, 0, 80], "components": [{"type": "Curve", "CurveRadius": 30.0,
                                                                      "CurveAngle": 45.0}],
             "children": [{"name": "CurveStart", "position": [0, 0, 0]}]}
    path = [(0, z) for z in range(0, 81, 5)] + [(along(d)[0], along(d)[2]) for d in range(0, 151, 5)]
    off_path = lambda x, z: min((x - px) ** 2 + (z - pz) ** 2 for px, pz in path) < 20 ** 2
    two, three = star_times(4)
    out[4] = level_scene(4, "Scrap Heap", two, three, [
        box("Ground", (0, -0.5, 150), (500, 1, 500), GRASS), curve, crate("Crate1", (0, 0, 50)),
        crate("Crate2", along(80), heading), checkpoint("Checkpoint", along(40), heading),
        goal(along(150), heading)], mission=second_round(42.0),
        scenery=surroundings(-20, 330, 4, fields=False, clear=off_path))
    # 5: a long straight with two checkpoints and three crates, in haze, with a bank of thick fog between the
    # checkpoints.
    two, three = star_times(5)
    out[5] = level_scene(5, "Rooftops", two, three, [
        ground(-20, 420), crate("Crate1", (0, 0, 100)), checkpoint("Checkpoint1", (0, 0, 150)),
        fog_bank("FogBank", 170, 300, [0.82, 0.83, 0.85, 1], 0.0, 22.0),
        crate("Crate2", (0, 0, 220)), checkpoint("Checkpoint2", (0, 0, 300)), crate("Crate3", (0, 0, 350)),
        goal((0, 0, 390))], mission=second_round(45.0), scenery=surroundings(-20, 420, 5), look="haze")
    # 6: the longest straight: water, a killzone bridge, three checkpoints and three crates.
    two, three = star_times(6)
    out[6] = level_scene(6, "Timber Trail", two, three, [
        ground(-20, 150), ground(150, 190, name="Water", color=WATER, tag="water", extra=[{"type": "CustomGround"}]),
        ground(190, 280, name="Ground2"), *bridge_over("killzone", 280, 305, DANGER), ground(305, 480, name="Ground3"),
        crate("Crate1", (0, 0, 80)), checkpoint("Checkpoint1", (0, 0, 120)), checkpoint("Checkpoint2", (0, 0, 240)),
        crate("Crate2", (0, 0, 330)), checkpoint("Checkpoint3", (0, 0, 360)), crate("Crate3", (0, 0, 410)),
        goal((0, 0, 450))], mission=second_round(50.0), scenery=surroundings(-20, 480, 6))
    return out


def levels():
    out = first_levels()
    import ramp_levels  # the ramp levels use this file's helpers
    out.update(ramp_levels.levels())
    import object_levels  # so do the level-object levels; every level gets its secrets there
    object_levels.add_earlier_secrets(out)
    out.update(object_levels.levels())
    import construction_levels  # and the terrain, train and crowd levels
    out.update(construction_levels.levels())
    import authoring_levels  # and the levels the authoring tools finish
    out.update(authoring_levels.levels())
    import content_levels  # and the later levels, which use all of them
    out.update(content_levels.levels())
    import level_look  # then every level gets its theme's textures and backdrop
    level_look.dress(out)
    return out


def sound_controller():
    """The game's audio manager: it outlives the boot scene, so it is there before the controllers."""
    mixer = "audio/mixer.json#"
    fx = "sounds/fx/"
    return {"name": "SoundController", "components": [{
        "type": "SoundController",
        "SfxMixer": mixer + "Sfx", "MusicMixer": mixer + "Music", "MasterMixer": mixer + "Master",
        "EngineSoundMixer": mixer + "Engine",
        "AudioClips": [fx + "box_shatter.wav", fx + "explosion.wav", fx + "checkpoint.wav", fx + "gun.wav",
                       fx + "landing.wav"],
        "CrashSounds": [fx + "crash.wav"],
        "CountdownClips": [fx + "countdown_beep.wav", fx + "countdown_go.wav"],
        "UiSoundClips": [None, fx + "ui_click.wav"],
        "MusicTracks": ["sounds/music/menu.wav", "sounds/music/ride.wav"],
        "SecretCollectibleFoundClip": fx + "secret_found.wav",
        "GameMusicVolume": 0.8}]}


def main():
    os.makedirs(os.path.join(ROOT, "levels"), exist_ok=True)
    scenes = {
        "boot.json": {"objects": [
            {"name": "SceneController", "components": [{"type": "SceneController"}]},
            {"name": "CoreData", "components": [{"type": "CoreDataHost"}]},
            sound_controller(),
        ]},
        "controllers.json": {"objects": [
            {"name": "GameControllers", "components": [
                {"type": "LevelController"}, {"type": "TrackDataManager"}, {"type": "SecretCollectibleManager"}]},
            # The online services, one object each.
            {"name": "AdManager", "components": [{"type": "AdManager"}]},
            {"name": "IapManager", "components": [{"type": "IapManager"}]},
            {"name": "PlayfabManager", "components": [{"type": "PlayfabManager"}]},
            {"name": "TournamentManager", "components": [{"type": "TournamentManager"}]},
            # The gameplay camera: the brain and the bike camera that follows the player's bike.
            {"name": "EffectPools", "components": [{
                "type": "ObjectPool", "Explosion": "templates/effects/explosion.json",
                "PlankBreak": "templates/effects/plank_break.json",
                "SecretCollectibleCollected": "templates/effects/collectible.json",
                "WaterSplashEffect": "templates/effects/water_splash.json"}]},
            {"name": "GameCamera", "tag": "MainCamera", "position": [6, 2, -4], "components": [
                {"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.1, "farClipPlane": 1000},
                {"type": "AudioListener"},
                {"type": "CameraBrain", "defaultBlendTime": 1.5},
                # Far and high enough that the bike at rest sits in the middle of the view, above the
                # on-screen controls along the bottom.
                {"type": "CameraController", "BikeCam": {"object": "GameCamera/BikeCam", "component": "VirtualCamera"},
                 "MinFollowOffsetX": 8.0, "MaxFollowOffsetX": 12.0}],
             "children": [{"name": "BikeCam", "components": [{
                 "type": "VirtualCamera", "priority": 15,
                 "lens": {"fieldOfView": 40, "nearClipPlane": 0.1, "farClipPlane": 1000},
                 "body": {"followOffset": [8.0, 2.4, 0], "xDamping": 0.3, "yDamping": 0.6, "zDamping": 0.3},
                 "aim": {"trackedObjectOffset": [0, -0.2, 1.6], "horizontalDamping": 0.1, "verticalDamping": 0.3}}]}]},
            {"template": "templates/ui/loading_screen.json"},
            {"template": "templates/ui/hud.json"},
        ]},
        "endcelebration.json": {"objects": [{"name": "EndCelebration"}]},
    }
    for name, scene in scenes.items():
        with open(os.path.join(ROOT, name), "w") as f:
            json.dump(scene, f, indent=1)
            f.write("\n")
    for index, scene in levels().items():
        with open(os.path.join(ROOT, "levels", f"{index}.json"), "w") as f:
            json.dump(scene, f, indent=1)
            f.write("\n")
    for index in GOOD_RUNS:
        with open(os.path.join(ROOT, "..", "input", f"level-{index}.txt"), "w") as f:
            f.write(run_script(index, "The good run of level %d: full gas from frame %d, a jump at each crate.\n"
                               "Written by tools/level_scenes/make_level_scenes.py." % (index, SCRIPT_START)))
    import object_levels
    import ramp_levels
    import construction_levels
    import authoring_levels
    import content_levels
    scripts = {**ramp_levels.scripts(), **object_levels.scripts(), **construction_levels.scripts(),
               **authoring_levels.scripts(), **content_levels.scripts()}
    catalogue = os.path.join(ROOT, "..", "Json", "Levels.json")
    content_levels.update_catalogue(catalogue)
    good_runs = {}
    for module in (sys.modules[__name__], ramp_levels, object_levels, construction_levels, authoring_levels):
        good_runs.update({index: run[0] for index, run in module.GOOD_RUNS.items()})
    write_star_times(catalogue, good_runs)
    for index, text in scripts.items():
        with open(os.path.join(ROOT, "..", "input", f"level-{index}.txt"), "w") as f:
            f.write(text)
    authoring_levels.write_templates(os.path.join(ROOT, ".."))


def write_star_times(path, good_runs):
    """The star times of the levels resource's records from the good runs (index: seconds) of the levels."""
    with open(path) as f:
        records = json.load(f)
    for record in records:
        if record["Index"] in good_runs:
            record["TargetTimeFor2Stars"], record["TargetTimeFor3Stars"] = star_times_of(good_runs[record["Index"]])
    with open(path, "w") as f:
        f.write(json.dumps(records, indent=2) + "\n")


if __name__ == "__main__":
    main()
