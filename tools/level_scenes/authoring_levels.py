"""The levels finished by the authoring tools (40 and on): a cave passage and a rope bridge over a canyon with a
trail, road markers and a forest. This file writes their authored scenes, with the builders' settings but none
of their results; tools/level_scenes/bake_levels.sh then runs the tools (tools/level_tool) that bake caves,
ropes, trails, markers and decorations into the scenes, as the steps in baked_levels.txt list them. It also
writes the decoration templates the levels place (content/templates/decorations).
"""
import math
import os

import make_level_scenes as m

CAVE_ROCK = {"shader": "Lit", "color": [0.46, 0.42, 0.38, 1]}
DARK_ROCK = {"shader": "Lit", "color": [0.36, 0.33, 0.31, 1]}
DRIPSTONE = {"shader": "Lit", "color": [0.62, 0.58, 0.5, 1]}
ROPE = {"shader": "Lit", "color": [0.72, 0.6, 0.38, 1]}
DECK = {"shader": "Lit", "color": [0.5, 0.36, 0.22, 1]}
TRAIL = {"shader": "Lit", "color": [0.55, 0.42, 0.28, 1]}
CLIFF = [0.52, 0.47, 0.4, 1]
RIVER = [0.2, 0.38, 0.6, 1]


class Course:
    """The level's line as the level path lays it: straights and arcs from the start spot at the origin along
    +z (headings in degrees, +x positive; a positive arc angle turns left)."""

    def __init__(self, pieces):
        self.pieces = []  # (start distance, kind, start point, heading, length, radius, angle)
        point, heading, d = (0.0, 0.0), 0.0, 0.0
        for piece in pieces:
            if piece[0] == "straight":
                length = piece[1]
                self.pieces.append((d, "straight", point, heading, length, 0.0, 0.0))
                h = math.radians(heading)
                point = (point[0] + math.sin(h) * length, point[1] + math.cos(h) * length)
            else:
                radius, angle = piece[1], piece[2]
                length = radius * math.radians(abs(angle))
                self.pieces.append((d, "arc", point, heading, length, radius, angle))
                point, heading = m.arc_end(point, heading, radius, angle)
            d += length
        self.length = d
        self.end, self.end_heading = point, heading

    def at(self, d):
        """(x, z, heading) at distance d from the start."""
        for start, kind, p, heading, length, radius, angle in reversed(self.pieces):
            if d < start and start > 0:
                continue  # a later piece
            t = d - start
            if kind == "straight":
                h = math.radians(heading)
                return p[0] + math.sin(h) * t, p[1] + math.cos(h) * t, heading
            turned = angle * min(max(t / length, 0.0), 1.0)
            q, h = m.arc_end(p, heading, radius, turned)
            return q[0], q[1], h

    def beside(self, d, across, y=0.0):
        """A point across units to the right of the line at d (negative: to the left)."""
        x, z, heading = self.at(d)
        h = math.radians(heading)
        return [round(x + math.cos(h) * across, 4), y, round(z - math.sin(h) * across, 4)]

    def curves(self):
        """The Curve objects of the level path, one per arc."""
        out = []
        for k, (start, kind, p, heading, length, radius, angle) in enumerate(self.pieces):
            if kind == "arc":
                out.append({"name": "Curve%d" % (len(out) + 1), "position": [round(p[0], 4), 0, round(p[1], 4)],
                            "components": [{"type": "Curve", "CurveRadius": radius, "CurveAngle": angle}],
                            "children": [{"name": "CurveStart", "position": [0, 0, 0]}]})
        return out

    def goal(self):
        return m.goal((round(self.end[0], 4), 0, round(self.end[1], 4)), round(self.end_heading, 4))

    def crate(self, name, d):
        x, z, heading = self.at(d)
        return m.crate(name, (round(x, 4), 0, round(z, 4)), round(heading, 4))

    def checkpoint(self, name, d):
        x, z, heading = self.at(d)
        return m.checkpoint(name, (round(x, 4), 0, round(z, 4)), round(heading, 4))


def profile(*keys):
    """A radius profile over the height 0..1 (an easing curve)."""
    return m.curve(*keys)


def cave_creator(name, position, fields, children=None, rotation=(0, 0, 0)):
    """A CaveCreator with its meshes' holder as child 0 (and control points under child 1 when given)."""
    obj = m.builder("CaveCreator", name, position, fields, rotation)
    obj["children"] = [{"name": "CreatedStuff"}] + (children or [])
    return obj


def decoration_templates():
    """The decorations the spawners place: content path -> template. Seen only: no colliders."""
    def part(name, position, mesh, color, rotation=(0, 0, 0)):
        return {"name": name, "position": list(position), "rotation": list(rotation),
                "components": [{"type": "MeshRenderer", "mesh": mesh, "materials": [{"shader": "Lit", "color": color}]}]}
    return {
        "templates/decorations/tree.json": {"name": "Tree", "children": [
            part("Trunk", (0, 1.6, 0), {"primitive": "Cylinder", "radius": 0.25, "height": 3.2}, m.BARK),
            part("Crown", (0, 4.2, 0), {"primitive": "Sphere", "radius": 1.8}, m.LEAVES),
            part("Top", (0.3, 5.6, -0.2), {"primitive": "Sphere", "radius": 1.1}, m.LEAVES)]},
        "templates/decorations/pine.json": {"name": "Pine", "children": [
            part("Trunk", (0, 1.2, 0), {"primitive": "Cylinder", "radius": 0.2, "height": 2.4}, m.BARK),
            part("Lower", (0, 3.0, 0), {"primitive": "Cube", "size": [2.6, 2.0, 2.6]}, [0.16, 0.36, 0.2, 1], (0, 0, 0)),
            part("Upper", (0, 4.6, 0), {"primitive": "Cube", "size": [1.6, 1.6, 1.6]}, [0.16, 0.36, 0.2, 1], (0, 45, 0))]},
        "templates/decorations/bush.json": {"name": "Bush", "children": [
            part("Leaves", (0, 0.5, 0), {"primitive": "Sphere", "radius": 0.8}, [0.28, 0.5, 0.25, 1]),
            part("Side", (0.6, 0.35, 0.2), {"primitive": "Sphere", "radius": 0.5}, [0.28, 0.5, 0.25, 1])]},
        "templates/decorations/rock.json": {"name": "Rock", "children": [
            part("Stone", (0, 0.3, 0), {"primitive": "Cube", "size": [1.4, 0.8, 1.0]}, m.ROCK, (8, 20, 5))]},
        "templates/decorations/boulder.json": {"name": "Boulder", "children": [
            part("Stone", (0, 0.9, 0), {"primitive": "Sphere", "radius": 1.2}, [0.45, 0.43, 0.42, 1]),
            part("Chip", (0.9, 0.4, 0.3), {"primitive": "Cube", "size": [0.8, 0.6, 0.7]}, m.ROCK, (0, 30, 12))]},
        "templates/decorations/marker_post.json": {"name": "MarkerPost", "children": [
            part("Post", (0, 0.6, 0), {"primitive": "Cube", "size": [0.15, 1.2, 0.15]}, m.WHITE),
            part("Band", (0, 1.05, 0), {"primitive": "Cube", "size": [0.17, 0.2, 0.17]}, m.DANGER)]},
    }


def forest(name, count, kinds, min_x=10.0, max_x=45.0):
    """A DecorationSpawner of the given (template, weight) kinds behind the track."""
    decorations = [{"Template": "templates/decorations/%s.json" % kind, "IsTemplateSet": True, "Weight": weight,
                    "MinX": min_x, "MaxX": max_x, "MinScale": 0.8, "MaxScale": 1.3} for kind, weight in kinds]
    return {"name": name, "components": [{"type": "DecorationSpawner", "Decorations": decorations,
                                          "DecorationCount": count}]}


def cavern():
    """Level 40: a passage under a rock wall with an overhanging ceiling along the left of the track through a
    left-hand bend, dripstones inside it, hills and boulders beyond, one crate after the cave."""
    course = Course([("straight", 70.0), ("arc", 70.0, 40.0), ("straight", 150.0)])
    # The wall's top edge runs 6 m left of the track, 7.5 m up; its points go against the course, so that the
    # ceiling reaches from the wall over the track.
    balls = [{"name": "Ball%d" % i, "position": course.beside(d, -6.0, 7.5)}
             for i, d in enumerate(range(170, 19, -10))]
    wall = cave_creator("CaveWall", (0, 0, 0), {
        "AddCollider": True, "Scale": 40.0, "MaxDelta": 1.2, "Material": CAVE_ROCK, "UvScale": 4.0,
        "Resolution": 1.0, "CustomParams": {"WallHeight": 9.0, "WallAngle": 0.0, "DrawCeiling": True,
                                            "CeilingLength": 10.0}},
        children=[{"name": "Balls", "children": balls}])
    stalagmites = [cave_creator("Stalagmite%d" % i, course.beside(d, -4.6), {
        "Height": 2.0 + 0.6 * (i % 3), "Width": 0.7, "MaxDelta": 0.08, "Resolution": 8.0, "Scale": 200.0,
        "Material": DRIPSTONE, "Lol": profile((0, 1, 0, -0.6), (1, 0.08, -0.6, 0))})
        for i, d in enumerate((40, 65, 90, 115, 140))]
    hill_profile = profile((0, 1, 0, 0), (0.7, 0.45, -1, -1), (1, 0.05, -0.4, 0))
    hills = [cave_creator("Hill%d" % i, course.beside(d, -across), {
        "Height": height, "Width": width, "MaxDelta": 2.5, "Resolution": 0.4, "Scale": 600.0,
        "Material": DARK_ROCK, "Lol": hill_profile})
        for i, (d, across, height, width) in enumerate(((10, 55, 22, 16), (120, 70, 30, 22), (230, 60, 26, 18)))]
    x, z, heading = course.at(185)
    boulders = cave_creator("Boulders", course.beside(185, -34), {
        "X": 70.0, "Y": 22.0, "MinRadius": 1.4, "MaxRadius": 3.2, "MinLengthFactor": 1.0, "MaxLengthFactor": 1.8,
        "NumberOfDripStones": 18, "MaxDelta": 0.5, "Scale": 300.0, "Material": DARK_ROCK}, rotation=(0, round(heading, 4), 0))
    children = [m.box("Ground", (0, -0.5, 150), (1200, 1, 1200), m.FIELD), *course.curves(), wall, *stalagmites,
                *hills, boulders, course.checkpoint("Checkpoint", 100), course.crate("Crate", 205),
                forest("Rocks", 50, [("boulder", 2.0), ("rock", 3.0), ("pine", 1.0)], min_x=14.0, max_x=60.0),
                course.goal()]
    return children


def canyon_bridge():
    """Level 41: a rope bridge over a canyon, then an S-bend with a trail along it, marker posts beside it, a
    forest behind and a crate on the last straight."""
    z0, z1 = 60.0, 95.0
    course = Course([("straight", 130.0), ("arc", 50.0, 45.0), ("straight", 20.0), ("arc", 50.0, -60.0),
                     ("straight", 110.0)])
    deck_width = 2.4

    def rope(name, x, y0, width, hang, collider):
        ends = [{"name": "Start", "position": [x, y0, z0]}, {"name": "End", "position": [x, y0, z1]},
                {"name": "Inner1", "position": [x, y0, z0 + 10]}, {"name": "Inner2", "position": [x, y0, z1 - 10]}]
        fields = {"StartTransform": {"object": "Level/RopeBridge/%s/Start" % name},
                  "EndTransform": {"object": "Level/RopeBridge/%s/End" % name},
                  "AdditionalControlPoints": [{"object": "Level/RopeBridge/%s/Inner1" % name},
                                              {"object": "Level/RopeBridge/%s/Inner2" % name}],
                  "Material": DECK if collider else ROPE, "Width": width, "HangAmount": hang, "RopeAccuracy": 1.0,
                  "AddCollider": collider}
        if collider:
            fields["ColliderTransform"] = {"object": "Level/RopeBridge/%s/Colliders" % name}
            ends.append({"name": "Colliders"})
        return {"name": name, "components": [{"type": "RopeCreator", **fields},
                                             {"type": "LineRenderer", "useWorldSpace": True}],
                "children": ends}

    # The deck's boxes stand Width / 2 above its curve: its ends at -Width / 2 meet the cliff tops.
    posts = [m.prop("Post%d" % i, (x, 0.8, z), (0.25, 1.6, 0.25), m.BARK)
             for i, (x, z) in enumerate(((-1.8, z0), (1.8, z0), (-1.8, z1), (1.8, z1)))]
    bridge = {"name": "RopeBridge", "components": [{"type": "HangingBridgeCreator"}], "children": [
        rope("Deck", 0.0, -deck_width / 2, deck_width, 0.045, True),
        rope("RailFar", -1.8, 1.5, 0.1, 0.04, False),
        rope("RailNear", 1.8, 1.5, 0.1, 0.04, False)] + posts}
    cliffs = [m.box("CliffNear", (0, -15, (z0 - 300) / 2), (700, 30, z0 + 300), CLIFF),
              m.box("CliffFar", (0, -15, (z1 + 800) / 2), (900, 30, 800 - z1), CLIFF),
              m.prop("River", (0, -26, (z0 + z1) / 2), (700, 1, z1 - z0), RIVER),
              m.trigger("CanyonKillzone", (0, -20, (z0 + z1) / 2), (700, 2, z1 - z0), "killzone"),
              m.prop("Meadow", (0, 0.02, 400), (120, 0.02, 500), m.GRASS)]
    share = lambda d: round(d / course.length, 4)
    trail = {"name": "Trail", "components": [{
        "type": "LevelTrailCreator", "Width": 0.7, "AboveGroundAmount": 0.03, "IsOnAtStart": True,
        "TogglePositions01": [share(z0 - 2), share(z1 + 2)], "Material": TRAIL,
        "CreatedStuffParent": {"object": "Level/Trail/TrailMesh"}}], "children": [{"name": "TrailMesh"}]}
    markers = {"name": "Markers", "components": [{
        "type": "RoadCreator", "CreateRoad": True, "LevelPathStart01": share(z1 + 10), "LevelPathEnd01": 0.97,
        "Objects": [{"Template": "templates/decorations/marker_post.json", "LocalOffset": [-3.2, 0, 0],
                     "DistanceBetweenTemplates": 9.0},
                    {"Template": "templates/decorations/marker_post.json", "LocalOffset": [3.2, 0, 0],
                     "DistanceBetweenTemplates": 18.0}]}], "children": [{"name": "CreatedStuff"}]}
    children = [*cliffs, *course.curves(), bridge, trail, markers, course.checkpoint("Checkpoint", 110),
                course.crate("Crate", 300),
                forest("Forest", 90, [("tree", 3.0), ("pine", 2.0), ("bush", 2.0), ("rock", 1.0)]),
                course.goal()]
    return children


# The recorded good run of each level, as make_level_scenes.GOOD_RUNS holds them for the first levels: its
# finishing time in s (as level_time prints it), the run frames of its jumps and its leans in the air as
# (first frame, last frame, key: D forward, A back).
GOOD_RUNS = {
    40: (14.05, [642], []),
    41: (17.50, [881], []),
}


def star_times(index):
    return m.star_times_of(GOOD_RUNS[index][0])


def levels():
    out = {}
    two, three = star_times(40)
    out[40] = m.level_scene(40, "Echo Cavern", two, three, cavern())
    two, three = star_times(41)
    out[41] = m.level_scene(41, "Rope Canyon", two, three, canyon_bridge())
    return out


def scripts():
    """The good runs as input scripts, by level index."""
    text = {40: "Full gas through the cave passage, a jump at the crate after it.",
            41: "Full gas over the rope bridge and through the S-bend, a jump at the crate on the last straight."}
    out = {}
    for index, (good, jumps, leans) in GOOD_RUNS.items():
        events = []
        for f in range(m.SCRIPT_START, m.SCRIPT_START + 60 * 60, 30):
            events += [(f, "down", "W"), (f + 29, "up", "W")]
        for j in jumps:
            events += [(m.SCRIPT_START + j, "down", "Space"), (m.SCRIPT_START + j + 5, "up", "Space")]
        for first, last, key in leans:
            events += [(m.SCRIPT_START + first, "down", key), (m.SCRIPT_START + last, "up", key)]
        events.sort(key=lambda e: e[0])
        lines = ["# The good run of level %d: %s" % (index, text[index]),
                 "# Written by tools/level_scenes/authoring_levels.py."]
        lines += ["%d key %s %s" % e for e in events]
        out[index] = "\n".join(lines) + "\n"
    return out


def write_templates(content):
    import json
    for path, template in decoration_templates().items():
        full = os.path.join(content, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            json.dump(template, f, indent=1)
            f.write("\n")
