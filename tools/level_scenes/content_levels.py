"""The later levels (50 and on), each a short description of its course built from the other modules' helpers:
snow terrain with fences, a desert railway, a beach boardwalk over water, a swamp bonus run, a scrapyard of
barrels and a gun, a volcano loop, and the finale that uses a little of everything. Every one has a crowd at
its goal and crates across its line that a good run jumps (the gas alone crashes there).

Star times come from each level's recorded good run (GOOD_RUNS), as content/README.md says.
"""
import json
import math

import construction_levels as c
import make_level_scenes as m
import object_levels as o
import ramp_levels as r

LV = "Level"


def crates(zs, x=0.0):
    return [m.crate("Crate%d" % (i + 1), (x, 0, z)) for i, z in enumerate(zs)]


def flat_land(course):
    """A landscape with no humps: flat along the line, hills away from it."""
    return c.Landscape(course, lambda s: 0.0, flat_width=18.0, hills=22.0, seed=11)


# --- 50: Frozen Ridge --------------------------------------------------------------------------------------------

def frozen_ridge():
    """Winter: snow terrain rising to hills either side, a kicker over spikes, fences along the run-up and a
    table top; two crates to jump."""
    course = c.Course(380.0, 30.0)
    land = c.Landscape(course, lambda s: c.bumps(s, 250.0, 330.0, 80.0, [1.4]), flat_width=16.0, hills=26.0,
                       seed=5)
    return [
        c.terrain("Terrain", land, (-180.0, -60.0), (360.0, 580.0), material="materials/terrain_snow.json"),
        *c.fence_line("FenceL", -8.0, 0.0, 120.0, NumberOfPoles=4),
        *c.fence_line("FenceR", 8.0, 0.0, 120.0, NumberOfPoles=4),
        *r.jump("Jump", 130, kick={"BorderParams": {"Material": r.WHITE},
                                   "SupportBeamParams": r.supports(kind=r.CYLINDER_FORK, stands=2)},
                land={"SupportBeamParams": r.supports(kind=r.SIDE_MOUNT, stands=2, material=r.STEEL)}),
        r.table_top("TableTop", 200, height=1.2, length=28.0, BorderParams={"Material": r.WHITE},
                    SupportBeamParams=r.supports(stands=2, material=r.STEEL)),
        m.checkpoint("Checkpoint", (0, 0, 180)),
        o.secret(0, (0, 1.3, 240)),
        *c.goal_crowd(course),
        *course.objects()], course


# --- 51: Oasis Express -------------------------------------------------------------------------------------------

def oasis_express():
    """Arabic: a freight train on a desert embankment, started as the bike passes the station trigger,
    races the line past two table tops."""
    course = c.Course(360.0, -30.0)
    embankment = dict(c.EMBANKMENT, TerrainMaterial=c.DESERT)
    railway = c.train_creator(
        "Railway", (18.0, 0, -60.0), 0.0, [c.straight(540.0)], [(0, 1.2), (1, 1.2)],
        {"TrainType": c.CARGO, "VaunuCount": 6, "OverridedCarTypes": [0, 1, 2, 2, 1, 0], "StartSpot01": 0.1,
         "StartTrainMethod": c.TRIGGER, "MaxSpeedKMH": 120, "AccelerationMS2": 5.0,
         "Cargos": [{}, {"Type": 2, "Template": "templates/trains/crates.json", "Offset": [0, 1.3, 0]}, {}, {},
                    {"Type": 2, "Template": "templates/trains/crates.json", "Offset": [0, 1.3, 0]}, {}]},
        ditch=embankment)
    return [
        r.field(size=1200.0),
        railway,
        c.trigger_zone("TrainStart", 25.0, "Railway"),
        *c.fence_line("RailFence", 10.5, 0.0, 320.0, NumberOfPoles=2, CreateCrossPoles=True, NumberOfCrosses=2),
        r.table_top("TableTop1", 110, height=1.4, length=30.0, BorderParams=r.WOOD,
                    SupportBeamParams=r.supports(stands=2, material=r.RUSTED2)),
        r.table_top("TableTop2", 250, height=1.8, length=36.0, planks=True, BorderParams={"CreateBorder": False},
                    SupportBeamParams=r.supports(kind=r.SCAFFOLDING, material=r.RUSTED3,
                                                 ScaffoldingHorizontalDivision=4.0, ScaffoldingVerticalDivision=2.0)),
        m.checkpoint("Checkpoint", (0, 0, 190)),
        o.secret(0, (0, 1.3, 60)),
        *c.goal_crowd(course),
        *course.objects()], course


# --- 52: Boardwalk -----------------------------------------------------------------------------------------------

def boardwalk():
    """City beach: the promenade crosses two inlets, the first on floating planks that bob under the bike,
    the second on a pier of planks on posts; a side camera watches the floating planks."""
    planks = [o.floating_plank("Float%d" % i, 91 + 2 * i) for i in range(20)]
    pier = [m.box("Pier", (0, -0.25, 228), (6, 0.5, 36), m.PLANK)]
    for i, z in enumerate(range(214, 244, 6)):
        for side in (-1, 1):
            pier.append(m.prop("Post%d%s" % (i, "L" if side < 0 else "R"), (side * 3.2, -1.6, z), (0.4, 3.2, 0.4),
                               o.POST))
    course = c.Course(320.0, 25.0)
    return [
        m.ground(-20, 90), o.killzone("InletKillzone", 90, 130, -3.0), o.river("Inlet", 80, 140, -1.2), *planks,
        m.ground(130, 210, name="Ground2"), o.killzone("InletKillzone2", 210, 246, -3.0),
        o.river("Inlet2", 200, 256, -1.2), *pier,
        m.box("Promenade", (0, -0.5, 343), (240, 1, 194), m.GRASS),
        o.camera_zone("PlankCamera", (0, 3, 110), (14, 10, 44), (-14, 3, -4), LV),
        m.checkpoint("Checkpoint", (0, 0, 150)),
        o.secret(0, (0, 1.3, 105)), o.secret(1, (0, 1.3, 228)),
        *c.goal_crowd(course),
        *course.objects()], course


# --- 53: Bog Run (bonus) -----------------------------------------------------------------------------------------

def bog_run():
    """Swamp, the bonus after the boardwalk: a countdown, a gully of loose planks, a log that breaks a fence as
    the bike passes, and fireworks at the end."""
    loose = [o.loose_plank("Loose%d" % i, 102.0 + 4 * i) for i in range(5)]
    drop = {"name": "LogDrop", "position": [0, 1.5, 150], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [10, 3, 2]},
        {"type": "FreeTheObjects", "objectsToFree": [o.ref(LV + "/FallingLog")], "useForce": False, "mass": 60}]}
    log = o.named(o.solid("FallingLog", (0, 7, 190), (6.5, 0.6, 0.6), o.POST), tag="spikes")
    blast = {"name": "Fireworks", "position": [0, 1.5, 250], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [10, 3, 2]},
        {"type": "Explosion", "explosionPosition": o.ref(LV + "/Fireworks/At"), "scaleOfExplosion": 1.5}],
        "children": [{"name": "At", "position": [9, 4, 8]}]}
    return [
        m.ground(-20, 100), o.killzone("GullyKillzone", 100, 120), *loose,
        m.ground(120, 320, name="Ground2"), m.checkpoint("Checkpoint", (0, 0, 130)),
        drop, log, o.fence("Fence", 190, LV), blast,
        m.goal((0, 0, 290))], None


# --- 54: Scrapyard Blitz -----------------------------------------------------------------------------------------

def scrapyard_blitz():
    """Junkyard: barrels blow up beside the line, a gun fires across it, a boost pad sends the bike over a
    spiked gap, and loose crates tumble in a tailwind."""
    boost = {"name": "Boost", "position": [0, 1.5, 215], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [8, 3, 2]},
        {"type": "AddForce", "direction": o.ref(LV + "/Boost/Along"), "force": 200}],
        "children": [{"name": "Along"}, m.box("Pad", (0, -1.45, 0), (6, 0.1, 4), [0.2, 0.9, 0.3, 1])]}
    gun = o.template("templates/objects/gun.json", "Gun", (-12, 0, 95), (0, 90, 0), components=[
        {"type": "BoxCollider", "isTrigger": True, "size": [5, 4, 8], "center": [2.5, 2, 12]},
        {"type": "Gun", "BulletsPerSecond": 2, "SpeedMS": 60, "WaitForTrigger": True}])
    barrels = []
    for z in (40, 180, 300):
        barrels += o.barrel_stack(8, z)
    blast = {"name": "Blast", "position": [0, 1.5, 60], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [10, 3, 2]},
        {"type": "Explosion", "explosionPosition": o.ref(LV + "/Blast/At"), "scaleOfExplosion": 2}],
        "children": [{"name": "At", "position": [10, 3, 6]}]}
    tumbling = [o.template("templates/objects/crate.json", "Tumble%d" % i, (x, 0.5, z))
                for i, (x, z) in enumerate(((-8, 230), (9, 240), (-10, 252)))]
    tailwind = {"name": "Tailwind", "position": [0, 4, 245], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [30, 8, 40]},
        {"type": "AddForceZone", "ForceToBeAdded": 3, "ForceDirection": [0, 0, 1]}]}
    return [
        r.field(size=1000.0),
        *r.jump("Jump", 150, kick={"SupportBeamParams": r.supports(kind=r.SIDE_MOUNT, stands=2, material=r.RUSTED3)},
                land={"SupportBeamParams": r.supports(kind=r.CYLINDER_FORK, stands=2, material=r.RUSTED2)}),
        boost, gun, *barrels, blast, *tumbling, tailwind,
        m.checkpoint("Checkpoint", (0, 0, 200)),
        o.secret(0, (0, 1.3, 120)), o.secret(1, (0, 1.3, 270)),
        *r.scenery_stands(20, [r.SCAFFOLD_STAND, r.A_STAND, r.CYLINDER], side=14.0, gap=90.0),
        m.goal((0, 0, 340))], None


# --- 55: Lava Loop -----------------------------------------------------------------------------------------------

def lava_loop():
    """Hawaii: rolling volcanic terrain, a loop across the line under a side camera, a circle hump and a slow
    motion jump."""
    course = c.Course(360.0, -30.0)
    land = c.Landscape(course, lambda s: 0.0, flat_width=16.0, hills=30.0, seed=9)
    slow = {"name": "SlowMotion", "position": [0, 6, 225], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [12, 14, 24]},
        {"type": "SlowTimeZone", "TimeScale": 0.5, "EnterTime": 0.3, "ExitTime": 0.6,
         "HasAutoExitAfterTime": True, "AutoExitAfterTime": 0.8}]}
    return [
        c.terrain("Terrain", land, (-180.0, -60.0), (360.0, 560.0), material="materials/terrain_desert.json"),
        r.loop_gate("Loop", 120),
        o.camera_zone("LoopCamera", (0, 4, 120), (14, 12, 24), (16, 3, -6), LV),
        r.hump("Hump", 160, BorderParams={"Material": r.WHITE}, SupportBeamParams=r.supports(stands=3,
                                                                                          material=r.STEEL)),
        *r.jump("Jump", 210, kick={"SupportBeamParams": r.supports(kind=r.CYLINDER_FORK, stands=2)},
                land={"SupportBeamParams": r.supports(kind=r.SIDE_MOUNT, stands=2)}),
        slow,
        m.checkpoint("Checkpoint", (0, 0, 195)),
        o.secret(0, (0, 1.3, 100)), o.secret(1, (0, 1.3, 275)),
        *c.goal_crowd(course),
        *course.objects()], course


# --- 56: Grand Finale --------------------------------------------------------------------------------------------

def grand_finale():
    """City, the last level: a table top, a steel bridge, a viaduct whose train crosses overhead, a kicker
    over spikes, a gun and barrels, two checkpoints and the biggest crowd at the goal."""
    course = c.Course(560.0, 30.0)
    viaduct = c.train_creator(
        "Viaduct", (-165.0, 0, 330.0), 90.0, [c.straight(330.0)], [(0, 12.0), (1, 12.0)],
        {"TrainType": c.CARGO, "VaunuCount": 5, "OverridedCarTypes": [0, 2, 1, 2, 0], "StartSpot01": 0.02,
         "StartTrainMethod": c.GAME_START, "MaxSpeedKMH": 70, "StopTheTrain": True, "BrakingDistance": 45.0},
        concrete={"CreateConcreteStand": True, "Width": 5.0, "RailingWidth": 0.6, "RailingHeight": 1.2,
                  "Depth": 2.0, "StandHeihgt": 24.0, "StandWidth": 2.4, "StandDivision": 30.0, "StandFaces": 16,
                  "MaxAngle": 2.0, "UvScale": 8.0})
    gun = o.template("templates/objects/gun.json", "Gun", (-12, 0, 440), (0, 90, 0), components=[
        {"type": "BoxCollider", "isTrigger": True, "size": [5, 4, 8], "center": [2.5, 2, 12]},
        {"type": "Gun", "BulletsPerSecond": 2, "SpeedMS": 60, "WaitForTrigger": True}])
    return [
        r.field(size=1600.0, centre_z=400.0),
        r.table_top("TableTop", 60, BorderParams=r.WOOD, SupportBeamParams=r.supports(stands=2, material=r.STEEL)),
        *r.bridge("Bridge", 130, stands=r.STRAIGHT_STEEL),
        viaduct,
        *r.jump("Jump", 380, kick={"SupportBeamParams": r.supports(kind=r.SIDE_MOUNT, stands=2, material=r.STEEL)},
                land={"SupportBeamParams": r.supports(kind=r.CYLINDER_FORK, stands=2)}),
        gun, *o.barrel_stack(9, 470),
        m.checkpoint("Checkpoint1", (0, 0, 120)), m.checkpoint("Checkpoint2", (0, 0, 350)),
        o.secret(0, (0, 1.3, 300)), o.secret(1, (0, 1.3, 520)),
        *r.scenery_stands(260, [r.A_STAND, r.CYLINDER, r.STRAIGHT_STEEL], gap=30.0),
        *c.goal_crowd(course, per_row=14, rows=4),
        *course.objects()], course


# Each level: (name, maker, crates across the line (z on the straight before any bend), countdown, bonus).
LEVELS = {
    50: ("Frozen Ridge", frozen_ridge, [60.0, 350.0], False, False),
    51: ("Oasis Express", oasis_express, [70.0, 320.0], False, False),
    52: ("Boardwalk", boardwalk, [60.0, 280.0], False, False),
    53: ("Bog Run", bog_run, [60.0, 230.0], True, True),
    54: ("Scrapyard Blitz", scrapyard_blitz, [80.0, 280.0], False, False),
    55: ("Lava Loop", lava_loop, [300.0, 345.0], False, False),
    56: ("Grand Finale", grand_finale, [230.0, 320.0, 500.0], False, False),
}

# Their records in the levels resource, in its order after the earlier levels: (order number, code, theme,
# difficulty, secrets); a bonus level shares the order number of the level it follows.
CATALOGUE = {
    50: (24, "50", "Winter", "Hard", 1),
    51: (25, "51", "Arabic", "Hard", 1),
    52: (26, "52", "CityBeach", "VeryHard", 2),
    53: (26, "52B", "Swamp", "VeryHard", 0),
    54: (27, "54", "Junkyard", "VeryHard", 2),
    55: (28, "55", "Hawaii", "Extreme", 2),
    56: (29, "56", "City", "Extreme", 2),
}
PACK = 3

# The recorded good run of each level: its finishing time (s, as level_time prints it) and the run frames of
# its jumps, one at each crate (content/README.md says how both are found).
GOOD_RUNS = {
    50: (21.93, [288, 1006]),
    51: (21.33, [318, 946]),
    52: (19.40, [284, 832]),
    53: (15.05, [360, 784]),
    54: (16.02, [342, 808]),
    55: (21.09, [940, 1052]),
    56: (29.23, [726, 942, 1366]),
}

# The second round's missions: flips within longer times, more of them the later the level.
MISSIONS = {
    50: dict(front=1, back=1, double=1),
    51: dict(front=2, back=1),
    52: dict(front=1, back=2),
    53: dict(front=1, back=1),
    54: dict(front=2, back=2, double=1),
    55: dict(front=2, back=2, double=1),
    56: dict(front=2, back=2, double=1, triple=1),
}


def second_round(index):
    """The second round's missions: the flips of MISSIONS within times 60 % over the three-star time."""
    three = float(math.ceil(star_times(index)[1] * 1.6))
    return m.missions(three=three, two=three + 5, one=three + 10, **MISSIONS[index])


def star_times(index):
    return m.star_times_of(GOOD_RUNS[index][0])


def levels():
    out = {}
    for index, (name, make, crate_zs, countdown, bonus) in LEVELS.items():
        children, _ = make()
        two, three = star_times(index)
        out[index] = m.level_scene(index, name, two, three, children + crates(crate_zs), countdown=countdown,
                                   bonus=bonus, mission=second_round(index))
    return out


def update_catalogue(path):
    """Writes these levels' records into the levels resource at path: an existing record of the same index
    is replaced where it stands, a new one goes after the last record of a lower order number."""
    with open(path) as f:
        records = json.load(f)
    for index, (order, code, theme, difficulty, secrets) in CATALOGUE.items():
        name, _, _, _, bonus = LEVELS[index]
        two, three = star_times(index)
        record = {"Index": index, "LevelPackNumber": PACK, "OrderNumber": order, "LevelCode": code,
                  "IsBonusLevel": bonus, "LevelName": name, "Theme": theme, "Difficulty": difficulty,
                  "TargetTimeFor2Stars": two, "TargetTimeFor3Stars": three, "NumberOfSecretCollectibles": secrets,
                  "GemReward": 3 if bonus else 1, "LevelVersion": 1, "Missions": second_round(index)}
        at = next((i for i, r in enumerate(records) if r["Index"] == index), None)
        if at is not None:
            records[at] = record
        else:
            after = max((i for i, r in enumerate(records) if r["OrderNumber"] <= order), default=len(records) - 1)
            records.insert(after + 1, record)
    with open(path, "w") as f:
        f.write(json.dumps(records, indent=2) + "\n")


def scripts():
    run = "The good run of level %d, %s: full gas, a jump at each crate.\nWritten by tools/level_scenes/content_levels.py."
    return {index: m.jump_script(GOOD_RUNS[index][1], run % (index, LEVELS[index][0])) for index in LEVELS}
