"""The construction levels (30 and on): terrain hills, chain-link fences, a freight train started by the
bike, a viaduct carrying a train across the course, a roller coaster, and a crowd at every goal.

Each level is curved (a bend before the goal), so the bike is held on its line over the hills. The terrain
builders get their stored maps from here, as a bake would leave them: the height map and texture weights of
the low terrain, and for a path strip its rows of points along the course.

Star times come from each level's recorded good run (GOOD_RUNS), as content/README.md says: full gas and a
jump at each crate across the line; a bike that only holds the gas crashes at a crate.
"""
import math

import make_level_scenes as m
import ramp_levels as r

# TrainData enumerations and TrainCreator settings.
CARGO, ROLLER_COASTER = 0, 1
STEEL, STONE, WOOD, CONCRETE, RED, WHITE = 0, 1, 2, 3, 4, 5
NO_TERRAIN, DESERT, FOREST = 0, 1, 2
IMMEDIATELY, GAME_START, TRIGGER = 0, 1, 2
STRAIGHT, CIRCLE = 1, 2
TRAIN_DATA = "templates/trains/train_data.json"
SPECTATOR = "templates/crowd/spectator.json"


class Course:
    """The level's line: from the start spot along +z to a bend of radius and angle (positive left) at
    bend_z, then straight on to the goal."""

    def __init__(self, bend_z, angle, radius=40.0, goal_after=60.0):
        self.bend_z, self.angle, self.radius, self.goal_after = bend_z, angle, radius, goal_after
        self.points = [(0.0, z) for z in range(-20, int(bend_z))] + [(0.0, bend_z)]
        steps = max(2, int(abs(angle) * radius * 0.02))
        for k in range(1, steps + 1):
            end, _ = m.arc_end((0.0, bend_z), 0.0, radius, angle * k / steps)
            self.points.append(end)
        self.end, self.heading = m.arc_end((0.0, bend_z), 0.0, radius, angle)
        h = math.radians(self.heading)
        self.dir = (math.sin(h), math.cos(h))
        self.goal = (self.end[0] + self.dir[0] * goal_after, self.end[1] + self.dir[1] * goal_after)
        for k in range(1, int(goal_after) + 31):
            self.points.append((self.end[0] + self.dir[0] * k, self.end[1] + self.dir[1] * k))
        # Distance along the line at each point.
        self.along = [0.0]
        for a, b in zip(self.points, self.points[1:]):
            self.along.append(self.along[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))

    def nearest(self, x, z):
        """(lateral distance, distance along the line from the start spot) of the nearest point."""
        best, at = 1e18, 0.0
        for (px, pz), s in zip(self.points, self.along):
            d = (px - x) ** 2 + (pz - z) ** 2
            if d < best:
                best, at = d, s
        return math.sqrt(best), at - 20.0

    def objects(self):
        curve = {"name": "Curve", "position": [0, 0, self.bend_z],
                 "components": [{"type": "Curve", "CurveRadius": self.radius, "CurveAngle": self.angle}],
                 "children": [{"name": "CurveStart", "position": [0, 0, 0]}]}
        return [curve, m.goal((self.goal[0], 0, self.goal[1]), self.heading)]


def smoothstep(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def bumps(s, start, end, wavelength, heights):
    """Rolling humps along the line between start and end, one height per hump."""
    if s < start or s >= end:
        return 0.0
    k = int((s - start) / wavelength)
    if k >= len(heights):
        return 0.0
    phase = (s - start - k * wavelength) / wavelength
    return heights[k] * (1 - math.cos(2 * math.pi * phase)) / 2


def value_noise(x, z, cell, seed):
    def h(i, j):
        v = (i * 374761393 + j * 668265263 + seed * 1442695041) & 0xFFFFFFFF
        v = ((v ^ (v >> 13)) * 1274126177) & 0xFFFFFFFF
        return ((v ^ (v >> 16)) & 0xFFFF) / 65535.0
    fx, fz = x / cell, z / cell
    i, j = math.floor(fx), math.floor(fz)
    tx, tz = smoothstep(fx - i), smoothstep(fz - j)
    top = h(i, j) * (1 - tx) + h(i + 1, j) * tx
    bottom = h(i, j + 1) * (1 - tx) + h(i + 1, j + 1) * tx
    return top * (1 - tz) + bottom * tz


class Landscape:
    """Heights (world y) over an area: the course's humps across the line and hills rising away from it."""

    def __init__(self, course, humps, flat_width=14.0, hills=14.0, seed=1):
        self.course, self.humps, self.flat_width, self.hills, self.seed = course, humps, flat_width, hills, seed

    def height(self, x, z):
        lateral, s = self.course.nearest(x, z)
        y = self.humps(s)
        rise = smoothstep((lateral - self.flat_width) / 70.0)
        return y + rise * self.hills * (0.4 + 0.6 * value_noise(x, z, 45.0, self.seed))

    def dirt(self, x, z):
        """Layer 1's weight: worn dirt along the course, grass elsewhere."""
        lateral, _ = self.course.nearest(x, z)
        return round(1.0 - smoothstep((lateral - 4.0) / 8.0), 3)


def terrain(name, land, origin, size, tri=5.0, material="materials/terrain_grass.json", strip=None,
            strip_material="materials/terrain_path.json", base=-5.0, scale=30.0, grid=60.0):
    """A TerrainCreator at origin (its lower left corner) over size (x, z) with the landscape's heights
    sampled every tri, texture weights on a 50 x 50 map, and optionally the path strip."""
    cols, rows = int(size[0] / tri) + 1, int(size[1] / tri) + 1
    height_map = []
    for j in range(rows):
        z = origin[1] + size[1] * j / (rows - 1)
        row = []
        for i in range(cols):
            x = origin[0] + size[0] * i / (cols - 1)
            row.append(round((land.height(x, z) - base) / scale, 5))
        height_map.append({"Array": row})
    texture_map = []
    n = 50
    for a in range(n):
        x = origin[0] + size[0] * a / (n - 1)
        column = []
        for b in range(n):
            z = origin[1] + size[1] * b / (n - 1)
            w = land.dirt(x, z)
            column.append({"Array": [round(1 - w, 3), w]})
        texture_map.append({"Array": column})
    data = {"HeightMap": height_map, "TextureMap": texture_map, "Size": [size[0], scale, size[1]],
            "Resolution": 513}
    fields = {"LowTerrainParams": {"TriSize": tri, "UvScale": 10.0, "Material": material},
              "MeshOptimizationParams": {"LowTerrainGridSize": grid, "HighTerrainGridLength": 50.0},
              "TerrainParams": data}
    if strip is not None:
        points, uv2, per_row = strip
        data.update({"HqMeshPointListHorizontalLength": per_row, "HqMeshUvScale": 6.0, "HqMeshPoints": points,
                     "HqMeshUV2": uv2})
        fields["PathTerrainParams"] = {"DrawHighTerrain": True, "Material": strip_material, "TriSize": 2.0}
    return {"name": name, "position": [origin[0], base, origin[1]],
            "components": [dict({"type": "TerrainCreator"}, **fields)],
            "children": [{"name": "CreatedStuff"}]}


def path_strip(land, course, half_width=12.0, across=9, step=2.0, raise_amount=0.03):
    """Rows of points across the course every step metres from 10 m before the start to the end of the line,
    at the landscape's heights (raised a little above the low terrain), with layer weights in uv2."""
    points, uv2 = [], []
    s, total = 0.0, course.along[-1]
    index = 0
    while s <= total:
        while index + 1 < len(course.along) and course.along[index + 1] < s:
            index += 1
        a, b = course.points[index], course.points[min(index + 1, len(course.points) - 1)]
        length = math.hypot(b[0] - a[0], b[1] - a[1]) or 1.0
        f = (s - course.along[index]) / length
        cx, cz = a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f
        dx, dz = (b[0] - a[0]) / length, (b[1] - a[1]) / length
        rx, rz = dz, -dx  # right of the heading
        for k in range(across):
            t = -1 + 2 * k / (across - 1)
            x, z = cx + rx * t * half_width, cz + rz * t * half_width
            points.append([round(x, 3), round(land.height(x, z) + raise_amount, 3), round(z, 3)])
            uv2.append([0.0, round(smoothstep(abs(t) * 1.6 - 0.3), 3)])
        s += step
    return points, uv2, across


def fence(name, position, heading=0.0, length=10.0, height=2.5, **more):
    fields = {"FenceMaterial": "materials/chain_link.json", "Length": length, "Height": height, "Tiling": 1.0,
              "PoleWidth": 0.12, "NumberOfPoles": 3, "CreateTopPole": True, "PoleMaterial": r.STEEL}
    fields.update(more)
    return m.builder("ChainLinkFence", name, position, fields, rotation=(0, heading, 0))


def fence_line(prefix, x, z0, z1, y=0.0, panel=10.0, **more):
    """Panels along +z at x from z0 to z1, the tubes on the panels' left (-x) side."""
    out = []
    z, i = z0, 0
    while z < z1 - 0.01:
        length = min(panel, z1 - z)
        out.append(fence("%s%d" % (prefix, i), (x, y, z), length=length, **more))
        z += length
        i += 1
    return out


def crowd(prefix, centre, heading, rows=2, per_row=10, spacing=1.3, depth=1.6):
    """Spectators in rows facing heading (degrees about up), the first row at centre."""
    h = math.radians(heading)
    forward, right = (math.sin(h), math.cos(h)), (math.cos(h), -math.sin(h))
    out = []
    for row in range(rows):
        for k in range(per_row):
            t = (k - (per_row - 1) / 2) * spacing + (0.5 * spacing if row % 2 else 0)
            x = centre[0] + right[0] * t - forward[0] * row * depth
            z = centre[2] + right[1] * t - forward[1] * row * depth
            out.append({"template": SPECTATOR, "name": "%s%d_%d" % (prefix, row, k),
                        "position": [round(x, 3), centre[1] + row * 0.4, round(z, 3)], "rotation": [0, heading, 0]})
    return out


def stand(name, centre, heading, width, rows):
    """A low stepped stand for a crowd: one box a row, each 0.4 higher."""
    out = []
    h = math.radians(heading)
    for row in range(1, rows):
        x = centre[0] - math.sin(h) * row * 1.6
        z = centre[2] - math.cos(h) * row * 1.6
        out.append(m.box("%s%d" % (name, row), (x, centre[1] + row * 0.2, z), (width, 0.4 * row, 1.6),
                         [0.55, 0.55, 0.58, 1], rotation=(0, heading, 0)))
    return out


def goal_crowd(course, side_offset=9.0, back=8.0, per_row=10, rows=3):
    """Two stands of spectators either side of the line just before the goal, facing the line."""
    gx, gz = course.goal
    dx, dz = course.dir
    rx, rz = dz, -dx
    out = []
    for side, name in ((1, "Right"), (-1, "Left")):
        cx = gx - dx * back + rx * side * side_offset
        cz = gz - dz * back + rz * side * side_offset
        facing = course.heading - 90 * side
        out += stand("Stand" + name, (cx, 0.0, cz), facing, per_row * 1.3 + 1.0, rows)
        out += crowd("Crowd" + name, (cx, 0.0, cz), facing, rows=rows, per_row=per_row)
        # A fence between the crowd and the line.
        fx = cx - rx * side * 1.2 - dx * 7.0
        fz = cz - rz * side * 1.2 - dz * 7.0
        out.append(fence("Fence" + name, (fx, 0.0, fz), heading=course.heading, length=14.0, height=1.2,
                         NumberOfPoles=5))
    return out


def balls(positions, origin, heading):
    """The height control points at world positions, written in the frame of a builder at origin turned
    by heading."""
    c, s = math.cos(math.radians(heading)), math.sin(math.radians(heading))
    children = []
    for i, p in enumerate(positions):
        wx, wz = p[0] - origin[0], p[2] - origin[2]
        local = [wx * c - wz * s, p[1] - origin[1], wx * s + wz * c]
        children.append({"name": "Ball%d" % i, "position": [round(v, 3) for v in local]})
    return {"name": "Balls", "children": children}


def train_creator(name, position, heading, pieces, heights, train, ditch=None, concrete=None, coaster=None,
                  track=None, frequency=0.05):
    """A TrainCreator at position heading (degrees about up) along pieces; its height control points sit
    at the flat distances of the chain, at heights interpolated from (fraction, height) pairs."""
    fields = {"TrainDataTemplate": TRAIN_DATA, "Path": {"BallFrequency": frequency, "TrackPieces": pieces},
              "Train": train, "Ditch": ditch or {"CreateDitch": False}}
    if concrete:
        fields["ConcreteStand"] = concrete
    if coaster:
        fields["RollerCoaster"] = coaster
    if track:
        fields["OverrideDefaultTrackValues"] = True
        fields["Track"] = track
    plan = chain(position, heading, pieces)
    total = plan[-1][2]
    n = max(2, int(total * frequency))
    points = []
    for k in range(n):
        s = total * k / (n - 1)
        x, z = point_at(plan, s)
        points.append((x, height_at(heights, s / total), z))
    obj = m.builder("TrainCreator", name, position, fields, rotation=(0, heading, 0))
    obj["children"] = [balls(points, position, heading)]
    return obj


def chain(position, heading, pieces, step=0.5):
    """Points of the piece chain every step metres: (x, z, flat distance). Arcs of angle >= 0 turn right."""
    x, z, h = position[0], position[2], heading
    out = [(x, z, 0.0)]
    s = 0.0
    for p in pieces:
        if p["Type"] == STRAIGHT:
            n = max(1, int(p["Length"] / step))
            for k in range(1, n + 1):
                d = p["Length"] / n
                x += math.sin(math.radians(h)) * d
                z += math.cos(math.radians(h)) * d
                s += d
                out.append((x, z, s))
        else:
            radius, angle = p["Radius"], p["Angle"]
            length = abs(angle) * 2 * math.pi * radius / 360
            n = max(1, int(length / step))
            for k in range(1, n + 1):
                h += angle / n
                d = length / n
                x += math.sin(math.radians(h - angle / n / 2)) * d
                z += math.cos(math.radians(h - angle / n / 2)) * d
                s += d
                out.append((x, z, s))
    return out


def point_at(plan, s):
    for a, b in zip(plan, plan[1:]):
        if b[2] >= s:
            f = (s - a[2]) / ((b[2] - a[2]) or 1)
            return a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f
    return plan[-1][0], plan[-1][1]


def height_at(pairs, f):
    for (f0, h0), (f1, h1) in zip(pairs, pairs[1:]):
        if f <= f1:
            t = (f - f0) / ((f1 - f0) or 1)
            return h0 + (h1 - h0) * t
    return pairs[-1][1]


def straight(length):
    return {"Type": STRAIGHT, "Length": length}


def arc(radius, angle):
    return {"Type": CIRCLE, "Radius": radius, "Angle": angle}


def trigger_zone(name, z, target, width=30.0):
    """A trigger across the line at z whose entering bike starts the named track's train."""
    return {"name": name, "position": [0, 1.5, z], "components": [
        {"type": "BoxCollider", "size": [width, 4, 2], "isTrigger": True},
        {"type": "ForwardTrigger", "ForwardEvent": [target + "/TrainCreator.ReceiveTrigger"]}]}


EMBANKMENT = {"CreateDitch": True, "Curve": m.curve((0, 0, 1, 1), (1, 1, 1, 1)), "ExtraWidthNextToRailroad": 0.8,
              "Width": 4.0, "Depth": 1.8, "TrianglesPerMeter": 1.0, "MaxAngle": 2.0, "UvScale": 8.0,
              "TerrainMaterial": FOREST}


def rolling_hills():
    """30: the line runs over rolling terrain humps between fences, past a checkpoint, to the goal crowd."""
    course = Course(360.0, -30.0)
    humps = lambda s: bumps(s, 40.0, 330.0, 72.5, [1.6, 2.2, 1.8, 1.4])
    land = Landscape(course, humps, seed=3)
    return [
        terrain("Terrain", land, (-150.0, -50.0), (300.0, 560.0)),
        *fence_line("StartFenceL", -7.0, -10.0, 40.0), *fence_line("StartFenceR", 7.0, -10.0, 40.0),
        m.checkpoint("Checkpoint", (0, 0, 185)),
        *goal_crowd(course),
        *course.objects()], course


def freight_line():
    """31: a freight train on an embankment beside the line, started when the bike rides through the
    trigger near the start, overtakes it; ramps on the way, fences between line and railway."""
    course = Course(330.0, -30.0)
    railway = train_creator(
        "Railway", (-16.0, 0, -60.0), 0.0, [straight(560.0)], [(0, 1.4), (1, 1.4)],
        {"TrainType": CARGO, "VaunuCount": 7, "OverridedCarTypes": [0, 0, 1, 2, 0, 1, 2], "StartSpot01": 0.107,
         "StartTrainMethod": TRIGGER, "MaxSpeedKMH": 140, "AccelerationMS2": 6.0,
         "Cargos": [{}, {}, {"Type": 2, "Template": "templates/trains/crates.json", "Offset": [0, 1.3, 0]}, {},
                    {}, {"Type": 2, "Template": "templates/trains/crates.json", "Offset": [0, 1.3, 0]}]},
        ditch=EMBANKMENT)
    return [
        r.field(size=1200.0),
        railway,
        trigger_zone("TrainStart", 15.0, "Railway"),
        *fence_line("RailFence", -8.5, 0.0, 300.0, NumberOfPoles=2, CreateCrossPoles=True, NumberOfCrosses=2),
        r.table_top("TableTop", 90, height=1.2, length=30.0, BorderParams=r.WOOD,
                    SupportBeamParams=r.supports(stands=2, material=r.STEEL)),
        r.table_top("TableTop2", 200, height=1.5, length=34.0, BorderParams={"Material": r.WHITE},
                    SupportBeamParams=r.supports(stands=3)),
        m.checkpoint("Checkpoint", (0, 0, 160)),
        *goal_crowd(course),
        *course.objects()], course


def viaduct_crossing():
    """32: a path strip over hilly terrain, under a concrete viaduct whose train crosses the line."""
    course = Course(380.0, 30.0)
    humps = lambda s: bumps(s, 50.0, 205.0, 77.5, [1.8, 1.5]) + bumps(s, 290.0, 370.0, 80.0, [1.6])
    land = Landscape(course, humps, seed=7, hills=18.0)
    viaduct = train_creator(
        "Viaduct", (-165.0, 0, 250.0), 90.0, [straight(330.0)], [(0, 12.0), (1, 12.0)],
        {"TrainType": CARGO, "VaunuCount": 6, "OverridedCarTypes": [0, 2, 2, 0, 1, 2], "StartSpot01": 0.02,
         "StartTrainMethod": GAME_START, "MaxSpeedKMH": 80, "StopTheTrain": True, "BrakingDistance": 45.0},
        concrete={"CreateConcreteStand": True, "Width": 5.0, "RailingWidth": 0.6, "RailingHeight": 1.2,
                  "Depth": 2.0, "StandHeihgt": 24.0, "StandWidth": 2.4, "StandDivision": 30.0, "StandFaces": 16,
                  "MaxAngle": 2.0, "UvScale": 8.0})
    return [
        terrain("Terrain", land, (-200.0, -50.0), (400.0, 560.0), strip=path_strip(land, course)),
        viaduct,
        m.checkpoint("Checkpoint", (0, 0, 230)),
        *goal_crowd(course),
        *course.objects()], course


def coaster_park():
    """33: a roller coaster loops up and down beside the line while the bike rides the park's ramps."""
    course = Course(340.0, -30.0)
    loop = [straight(150.0), arc(22.0, -180.0), straight(150.0), arc(22.0, -180.0)]
    heights = [(0, 9.0), (0.12, 18.0), (0.25, 10.0), (0.33, 22.0), (0.45, 9.0), (0.55, 16.0), (0.7, 24.0),
               (0.85, 12.0), (1.0, 9.0)]
    coaster = train_creator(
        "Coaster", (-40.0, 0, 0.0), 0.0, loop, heights,
        {"TrainType": ROLLER_COASTER, "VaunuCount": 6, "StartSpot01": 0.3, "StartTrainMethod": IMMEDIATELY,
         "MaxSpeedKMH": 80, "AccelerationMS2": 4.0, "IsLooping": True},
        coaster={"CreateRollerCoaster": True, "CreateRoundStands": True, "StandFaces": 10, "BottomBeamWidht": 0.6,
                 "StandWidth": 0.7, "StandAngle": 6.0, "StandHeihght": 30.0, "StandDivision": 16.0, "MaxAngle": 3.0},
        track={"_BeamWidth": 0.4, "_BeamHeight": 0.25, "_BeamDivision": 2.0, "_BeamExtraLength": 0.2,
               "_TrackWidth": 0.18, "DrawTrackBotton": True, "TrackMaterial": STEEL, "BeamMaterial": WHITE},
        frequency=0.08)
    return [
        r.field(size=1200.0),
        coaster,
        *fence_line("ParkFence", -12.0, 0.0, 300.0, height=1.5, NumberOfPoles=4),
        *r.jump("Jump", 100, kick={"SupportBeamParams": r.supports(kind=r.SIDE_MOUNT, stands=2, material=r.STEEL)},
                land={"SupportBeamParams": r.supports(kind=r.CYLINDER_FORK, stands=2)}),
        r.table_top("TableTop", 220, height=1.2, length=28.0, BorderParams={"Material": r.WHITE},
                    SupportBeamParams=r.supports(stands=2, material=r.STEEL)),
        m.checkpoint("Checkpoint", (0, 0, 180)),
        *goal_crowd(course),
        *course.objects()], course


# The recorded good run of each level: its finishing time (s, as level_time prints it) and the run frames of
# its jumps, one at each crate (see content/README.md for how both are found).
GOOD_RUNS = {
    30: (21.10, [209, 995]),
    31: (19.92, [521, 836]),
    32: (21.62, [671, 806]),
    33: (20.32, [569, 884]),
}

# Where the crates lie across each line (z on the straight before the bend).
CRATES = {30: [35.0, 345.0], 31: [150.0, 280.0], 32: [215.0, 272.0], 33: [170.0, 300.0]}


def crates(index):
    return [m.crate("Crate%d" % (i + 1), (0, 0, z)) for i, z in enumerate(CRATES[index])]


def run_script(index, description):
    """The good run: full gas and a tap of the jump key at each of the level's jump frames."""
    return m.jump_script(GOOD_RUNS[index][1], description)


def star_times(index):
    return m.star_times_of(GOOD_RUNS[index][0])


def scripts():
    run = "The good run of level %d: full gas, a jump at each crate.\n%s"
    return {
        30: run_script(30, run % (30, "Over the terrain's humps between the fences to the crowd at the goal.")),
        31: run_script(31, run % (31, "Through the train's trigger; the freight train overtakes on its embankment.")),
        32: run_script(32, run % (32, "Along the path strip over the hills and under the viaduct.")),
        33: run_script(33, run % (33, "Past the roller coaster, over a kicker and a table top.")),
    }


def levels():
    out = {}
    for index, name, make in ((30, "Rolling Hills", rolling_hills), (31, "Freight Line", freight_line),
                              (32, "Viaduct Crossing", viaduct_crossing), (33, "Coaster Park", coaster_park)):
        children, _ = make()
        two, three = star_times(index)
        out[index] = m.level_scene(index, name, two, three, children + crates(index))
    return out
