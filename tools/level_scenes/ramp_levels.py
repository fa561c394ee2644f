"""The ramp levels (8 and on): kickers with landing ramps, table tops, planks, a circle, a loop and ramps
along a curved path, on stands of every kind. The ramps are RampCreator builders and the free stands
SupportStandCreator builders; both are generated when the level loads.
"""
import make_level_scenes as m

# Material kinds of the ramp catalogue and the game data (0 is the record's own material, or none).
PLANK, STEEL, WOOD_RAILING, RUSTED1, RUSTED2, RUSTED3, WHITE = 1, 2, 3, 4, 5, 6, 7
# RampCreator.RampType and SupportBeamType; SupportStandCreator.SupportStandType.
CURVE, CIRCLE, LIST_ITEM, LOOP = 0, 1, 2, 3
AFORK, CYLINDER_FORK, SCAFFOLDING, SIDE_MOUNT = 0, 1, 2, 3
A_STAND, CYLINDER, SCAFFOLD_STAND, STRAIGHT_STEEL, SINGLE_STAND = 1, 2, 3, 4, 5
KICKER_CURVE, TABLE_CURVE = 0, 1  # the catalogue's two preset curves


def surface(width=6.0, height=1.5, length=20.0, material=PLANK, **more):
    fields = {"Width": width, "Height": height, "Length": length, "Material": material}
    fields.update(more)
    return fields


def supports(kind=AFORK, stands=1, material=RUSTED1, **more):
    fields = {"Type": kind, "NumberOfOfStands": stands, "Material": material}
    fields.update(more)
    return fields


def table_top(name, z, height=1.5, length=30.0, planks=False, **more):
    """The catalogue's table-top curve: up, a flat top, down; planks lays a plank deck on it."""
    return m.ramp_creator(name, (0, 0, z), RampParams=surface(height=height, length=length, RampType=LIST_ITEM,
                                                              RampCurve=TABLE_CURVE, UsePlanks=planks),
                          **more)


def kicker(name, z, height=2.0, length=12.0, lip=0.0, planks=False, **more):
    """A kicker rising to height: its slope at the lip is lip times the mean slope. A rounded lip (0) sends
    the bike off level, so that it flies without pitching over."""
    return m.ramp_creator(name, (0, 0, z), RampParams=surface(height=height, length=length, UsePlanks=planks,
                                                              CustomCurve=m.curve((0, 0, 0, 0), (1, 1, lip, lip))),
                          **more)


def landing(name, z, height=2.6, length=14.0, **more):
    """A landing: a straight slope falling from height to the ground."""
    return m.ramp_creator(name, (0, 0, z), RampParams=surface(height=height, length=length,
                                                              CustomCurve=m.curve((0, 1, -1, -1), (1, 0, -1, -1))),
                          **more)


def spikes(name, z0, z1, width=12.0):
    """A deadly strip on the ground between a kicker and its landing."""
    return m.box(name, (0, 0.05, (z0 + z1) / 2), (width, 0.1, z1 - z0), m.DANGER, tag="deadly")


def jump(name, z, gap=31.0, land_height=2.6, kick=None, land=None):
    """A rounded kicker at z, spikes below the flight and the landing gap further on, where a bike at full
    speed comes down onto its slope; kick and land are more fields of the two ramps."""
    return [kicker(name + "Kicker", z, **(kick or {})), spikes(name + "Spikes", z + 12, z + gap + 1),
            landing(name + "Landing", z + gap, height=land_height, **(land or {}))]


def hump(name, z, radius=60.0, arc=24.0, **more):
    """A circle ramp over the top of a circle of radius, arc degrees of it, up and down again: the arc starts
    past the top and runs back over it (a negative inscribed angle), so that it goes forward from z."""
    return m.ramp_creator(name, (0, 0, z),
                          RampParams=surface(RampType=CIRCLE, CircleData={"Radius": radius, "StartAngle": 180 + arc / 2,
                                                                          "InscribedAngle": -arc}),
                          **more)


def bridge(name, z, height=3.0, length=30.0, ramp=24.0, stands=STRAIGHT_STEEL, spacing=8.0):
    """A deck on free stands over spikes, with a ramp up to it and one down from it."""
    z0, z1 = z + ramp, z + ramp + length
    count = int(length // spacing) + 1
    legs = {"Type": stands, "Params": {"Width": 5.0, "Length": height - 0.5, "Material": RUSTED2,
                                       "CreateMultiple": True, "NumberOfStands": count,
                                       "DistanceBetweenStands": (length - 2.0) / max(count - 1, 1)}}
    if stands == STRAIGHT_STEEL:
        legs["StraightSteelStructure"] = {"Width": 0.6, "BlockWidth": 0.8}
    return [
        m.ramp_creator(name + "Up", (0, 0, z), RampParams=surface(height=height, length=ramp, material=STEEL,
                                                                  CustomCurve=m.curve((0, 0, 0, 0), (1, 1, 0, 0))),
                       BorderParams={"Material": WHITE}, SupportBeamParams=supports(stands=2, material=STEEL)),
        m.box(name + "Deck", (0, height - 0.25, (z0 + z1) / 2), (6.0, 0.5, length), [0.45, 0.45, 0.5, 1]),
        support_row(name + "Stands", (0, height - 0.5, z0 + 1.0), **legs),
        spikes(name + "Spikes", z0, z1),
        m.ramp_creator(name + "Down", (0, 0, z1), RampParams=surface(height=height, length=ramp, material=STEEL,
                                                                     CustomCurve=m.curve((0, 1, 0, 0), (1, 0, 0, 0))),
                       BorderParams={"Material": WHITE}, SupportBeamParams=supports(stands=2, material=STEEL)),
    ]


def support_row(name, position, rotation=(0, 0, 0), **fields):
    return m.support_stand(name, position, rotation, **fields)


def scenery_stands(z, kinds, side=9.0, gap=14.0):
    """Free stands of the given kinds beside the line from z on, alternating sides, for the look."""
    out = []
    for i, kind in enumerate(kinds):
        x = side if i % 2 == 0 else -side
        fields = {"Type": kind, "Params": {"Length": 6.0, "Width": 4.0, "Material": [RUSTED1, STEEL, RUSTED3][i % 3],
                                           "CreateMultiple": True, "NumberOfStands": 3, "DistanceBetweenStands": 5.0}}
        position = (x, 6.0, z + i * gap)
        if kind == SCAFFOLD_STAND:
            fields["ConstructionScaffolding"] = {"Length": 12.0, "Height": 6.0, "ScaffoldingVerticalDivision": 3.0,
                                                 "ScaffoldingHorizontalDivision": 4.0}
        if kind == CYLINDER:
            fields["Cylinder"] = {"Material": STEEL, "Radius": 0.9}
        out.append(support_row("Stands%d" % i, position, **fields))
    return out


def loop_gate(name, z, radius=5.0, width=6.0):
    """A loop standing across the line, so that the ride passes through its ring (a bike held on the line
    cannot follow a loop's sideways drift round it)."""
    return m.ramp_creator(name, (0, 0, z), rotation=(0, 90, 0),
                          RampParams=surface(width=width, material=STEEL, RampType=LOOP,
                                             LoopData={"Radius": radius, "ShiftLength": 6.0},
                                             OverridePresision=True, TriOptimization_Length=0.5),
                          BorderParams={"Material": WHITE}, SupportBeamParams={"CreatSupportBeams": False})


def bend(z, angle, radius=40.0, goal_after=60.0, x=0.0):
    """A curve starting at (x, z) on the +z line (the bike is held on the path of a curved level), and the
    goal goal_after beyond its end: the objects of the level's finish."""
    end, heading = m.arc_end((x, z), 0.0, radius, angle)
    curve = {"name": "Curve", "position": [x, 0, z],
             "components": [{"type": "Curve", "CurveRadius": radius, "CurveAngle": angle}],
             "children": [{"name": "CurveStart", "position": [0, 0, 0]}]}
    h = m.math.radians(heading)
    goal = (end[0] + m.math.sin(h) * goal_after, 0, end[1] + m.math.cos(h) * goal_after)
    return [curve, m.goal(goal, heading)]


def field(size=1000.0, centre_z=250.0):
    """Open ground all round, so that nothing beside the line is a drop."""
    return m.box("Ground", (0, -0.5, centre_z), (size, 1, size), m.GRASS)


def canyon():
    """Level 14: the path turns twice and the humps follow its curves."""
    first = {"name": "Curve1", "position": [0, 0, 40],
             "components": [{"type": "Curve", "CurveRadius": 60.0, "CurveAngle": 40.0}],
             "children": [{"name": "CurveStart", "position": [0, 0, 0]}]}
    end, heading = m.arc_end((0, 40), 0.0, 60.0, 40.0)
    h = m.math.radians(heading)
    start2 = (end[0] + m.math.sin(h) * 60, end[1] + m.math.cos(h) * 60)
    second = {"name": "Curve2", "position": [start2[0], 0, start2[1]],
              "components": [{"type": "Curve", "CurveRadius": 60.0, "CurveAngle": -60.0}],
              "children": [{"name": "CurveStart", "position": [0, 0, 0]}]}
    end2, heading2 = m.arc_end(start2, heading, 60.0, -60.0)
    h2 = m.math.radians(heading2)
    goal = (end2[0] + m.math.sin(h2) * 50, 0, end2[1] + m.math.cos(h2) * 50)
    follow = {"ShouldFollowLevelPath": True, "BorderParams": WOOD,
              "SupportBeamParams": supports(kind=AFORK, stands=3, material=RUSTED1)}
    return [field(size=1200.0),
            first, second,
            m.ramp_creator("CurveHump1", (0, 0, 45), RampParams=surface(height=1.2, length=34.0, RampType=LIST_ITEM,
                                                                        RampCurve=TABLE_CURVE), **follow),
            m.ramp_creator("CurveHump2", (start2[0], 0, start2[1]),
                           RampParams=surface(height=1.0, length=40.0, RampType=LIST_ITEM, RampCurve=TABLE_CURVE,
                                              UsePlanks=True), **follow),
            *scenery_stands(10, [CYLINDER, A_STAND]),
            m.goal(goal, heading2)]


def canyon_straight(along):
    """(x, z, heading) at along metres down the straight between level 14's two curves."""
    end, heading = m.arc_end((0, 40), 0.0, 60.0, 40.0)
    h = m.math.radians(heading)
    return end[0] + m.math.sin(h) * along, end[1] + m.math.cos(h) * along, heading


# Crates across each level's line, (x, z, heading), in the flat stretches between its ramps: a good run
# jumps them, the gas alone crashes there.
CRATES = {
    8: [(0, 115, 0)],
    9: [(0, 150, 0), (0, 255, 0)],
    10: [(0, 160, 0)],
    11: [(0, 175, 0)],
    12: [(0, 130, 0)],
    13: [(0, 118, 0)],
    14: [canyon_straight(32.0)],
    15: [(0, 320, 0), (0, 770, 0)],
}

# The recorded good run of each level: its finishing time (s, as level_time prints it) and the run frames of
# its jumps, one at each crate (content/README.md says how both are found).
GOOD_RUNS = {
    8: (18.50, [450]),
    9: (17.95, [518, 776]),
    10: (18.02, [544]),
    11: (18.12, [574]),
    12: (17.52, [468]),
    13: (17.83, [430]),
    14: (13.70, [438]),
    15: (39.00, [944, 2034]),
}

DESCRIPTIONS = {
    8: "Two table tops and a plank table top, then the bend.",
    9: "Two kickers over spikes onto their landings.",
    10: "Scaffolded kicker and landing, a plank table top on a scaffold.",
    11: "Up onto the steel bridge, along its deck and down again.",
    12: "Over two circle humps.",
    13: "Through the loop and over a table top.",
    14: "Humps that follow the curves of the path.",
    15: "Every kind of ramp and stand.",
}


def crates(index):
    return [m.crate("Crate%d" % (i + 1), (x, 0, z), heading) for i, (x, z, heading) in enumerate(CRATES[index])]


def scripts():
    """The scripted good run of each ramp level, by level index."""
    run = "The good run of level %d: full gas, a jump at each crate.\n%s"
    return {index: m.jump_script(GOOD_RUNS[index][1], run % (index, DESCRIPTIONS[index])) for index in GOOD_RUNS}


WOOD = {"Material": WOOD_RAILING}


def levels():
    out = {}
    out[8] = m.level_scene(8, "Timber Tables", 30.0, 22.0, [
        field(),
        table_top("TableTop1", 60, BorderParams=WOOD, SupportBeamParams=supports(stands=2, material=STEEL)),
        table_top("TableTop2", 140, height=2.0, length=40.0, BorderParams=WOOD, SupportBeamParams=supports(stands=3)),
        table_top("PlankTable", 210, height=1.2, planks=True, BorderParams={"CreateBorder": False},
                  SupportBeamParams=supports(stands=3, material=RUSTED2, VerticalBeamAngle=0.0)),
        *scenery_stands(30, [A_STAND, SINGLE_STAND, A_STAND, SINGLE_STAND]),
        *bend(280, 30.0)])
    out[9] = m.level_scene(9, "Gap Kicker", 30.0, 22.0, [
        field(),
        *jump("Jump1", 80, kick={"SupportBeamParams": supports(kind=SIDE_MOUNT, stands=2, material=STEEL)},
              land={"SupportBeamParams": supports(kind=CYLINDER_FORK, stands=2)}),
        *jump("Jump2", 180, gap=36.0, kick={"planks": True, "BorderParams": {"CreateBorder": False}},
              land={"SupportBeamParams": supports(kind=SIDE_MOUNT, stands=2)}),
        *scenery_stands(120, [CYLINDER, CYLINDER]),
        *bend(280, -30.0)])
    scaffold = supports(kind=SCAFFOLDING, material=RUSTED3, ScaffoldingExtraLengthOnBottom=1.0,
                        ScaffoldingExtraLengthOnTop=1.0, ScaffoldingHorizontalDivision=4.0,
                        ScaffoldingVerticalDivision=2.0, ScaffoldingTrimAboveStructure=True)
    out[10] = m.level_scene(10, "Scaffold Yard", 30.0, 22.0, [
        field(),
        *jump("Jump1", 90, kick={"SupportBeamParams": scaffold}, land={"SupportBeamParams": scaffold}),
        table_top("PlankTable", 190, height=2.0, length=36.0, planks=True, BorderParams=WOOD,
                  SupportBeamParams=scaffold),
        *scenery_stands(40, [SCAFFOLD_STAND, SCAFFOLD_STAND, A_STAND]),
        *bend(280, 30.0)])
    out[11] = m.level_scene(11, "Steel Bridge", 30.0, 22.0, [
        field(),
        *bridge("Bridge", 70),
        table_top("TableTop", 200, height=1.2, length=26.0, BorderParams={"Material": WHITE},
                  SupportBeamParams=supports(kind=SIDE_MOUNT, stands=3, material=STEEL)),
        *scenery_stands(250, [STRAIGHT_STEEL, CYLINDER]),
        *bend(290, -25.0)])
    out[12] = m.level_scene(12, "Circle Humps", 29.0, 21.0, [
        field(),
        hump("Hump1", 70, BorderParams={"Material": WHITE}, SupportBeamParams=supports(stands=3, material=STEEL)),
        hump("Hump2", 170, radius=80.0, arc=20.0, BorderParams=WOOD,
             SupportBeamParams=supports(kind=CYLINDER_FORK, stands=2)),
        *scenery_stands(120, [A_STAND, CYLINDER, SINGLE_STAND]),
        *bend(270, 30.0)])
    out[14] = m.level_scene(14, "Canyon Curves", 25.0, 17.0, canyon())
    out[15] = m.level_scene(15, "Grand Tour", 52.0, 44.0, [
        field(size=1600.0, centre_z=500.0),
        table_top("TableTop1", 50, BorderParams=WOOD, SupportBeamParams=supports(stands=2, material=STEEL)),
        *jump("Jump1", 120, kick={"SupportBeamParams": scaffold}, land={"SupportBeamParams": scaffold}),
        *bridge("Bridge", 210, stands=STRAIGHT_STEEL),
        hump("Hump", 360, BorderParams={"Material": WHITE}, SupportBeamParams=supports(stands=3, material=STEEL)),
        loop_gate("Loop", 430),
        table_top("PlankTable", 480, height=1.2, planks=True, BorderParams={"CreateBorder": False},
                  SupportBeamParams=supports(kind=SIDE_MOUNT, stands=3)),
        *jump("Jump2", 560, gap=36.0, kick={"planks": True, "BorderParams": {"CreateBorder": False}},
              land={"SupportBeamParams": supports(kind=CYLINDER_FORK, stands=2)}),
        *bridge("Bridge2", 650, stands=A_STAND),
        *scenery_stands(30, [A_STAND, SINGLE_STAND, CYLINDER, SCAFFOLD_STAND, STRAIGHT_STEEL, A_STAND], gap=60.0),
        *bend(800, 30.0)])
    out[13] = m.level_scene(13, "Loop Gate", 30.0, 22.0, [
        field(),
        loop_gate("Loop", 80),
        table_top("TableTop", 150, height=1.5, length=30.0, BorderParams={"Material": WHITE},
                  SupportBeamParams=supports(stands=2, material=STEEL)),
        loop_gate("Loop2", 230, radius=7.0, width=8.0),
        *bend(280, -30.0)])
    for index in GOOD_RUNS:
        m.add_good_run(out[index], crates(index), GOOD_RUNS[index][0])
    return out
