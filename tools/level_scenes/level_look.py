"""The look of every level by its theme (content/Json/Levels.json): the plain coloured ground, fields and water
boxes of the generators get the tiling textures of tools/textures (and cast no shadows), and a ring of distant scenery (mountains,
dunes, a skyline, forest) stands around the level beyond its course, so that the world does not end at the
track's edge. Only renderers change: no collider, trigger or builder is touched, so a level rides as before.
"""
import json
import math
import os

import make_level_scenes as m
import object_levels as o

LEVELS_JSON = os.path.join(os.path.dirname(__file__), "..", "..", "content", "Json", "Levels.json")

# Per theme: the road's ground, the fields beside it, the water, and the backdrop.
THEMES = {
    "Null": ("grass", "grass", "clear", "hills"),
    "Arizona": ("sand", "dirt", "clear", "dunes"),
    "Warehouse": ("concrete", "gravel", "clear", "skyline"),
    "Junkyard": ("gravel", "dirt", "clear", "hills"),
    "City": ("asphalt", "grass", "clear", "skyline"),
    "Forest": ("grass", "grass", "clear", "forest"),
    "Hawaii": ("beach", "grass", "clear", "mountains"),
    "CityBeach": ("beach", "beach", "clear", "skyline"),
    "Arabic": ("sand", "sand", "clear", "dunes"),
    "Winter": ("snow", "snow", "clear", "mountains"),
    "Swamp": ("mud", "grass", "swamp", "forest"),
}

ROAD_TILE = 6.0    # metres one ground texture covers on the road
FIELD_TILE = 12.0  # and on the fields beside it

BACKDROP_RADIUS = 600.0  # inside the day fog's 650 m end (the material halves its distance)
BACKDROP_BOTTOM = -40.0  # below the ground, so no gap shows under the ridge
BACKDROP_TOP = 150.0
BACKDROP_SEGMENTS = 48
BACKDROP_REPEATS = 6     # the texture goes round the ring this many times


def level_themes():
    with open(LEVELS_JSON) as f:
        return {level["Index"]: level.get("Theme", "Null") for level in json.load(f)}


def same_colour(a, b):
    return a is not None and len(a) == len(b) and all(abs(x - y) < 1e-6 for x, y in zip(a, b))


def textured(material, texture, size, tile):
    """A lit material with texture repeated every tile metres over a box's top face (u along x, v along z)."""
    out = {"shader": "Lit", "color": [1, 1, 1, 1], "mainTexture": texture,
           "mainTextureScale": [round(max(size[0] / tile, 1.0), 3), round(max(size[2] / tile, 1.0), 3)]}
    if material.get("name"):
        out["name"] = material["name"]
    return out


def dress_object(obj, look):
    road, field, water, _ = look
    for component in obj.get("components", []):
        if component.get("type") != "MeshRenderer":
            continue
        mesh = component.get("mesh")
        materials = component.get("materials") or []
        if not isinstance(mesh, dict) or mesh.get("primitive") != "Cube" or len(materials) != 1:
            continue
        material = materials[0]
        if not isinstance(material, dict) or "mainTexture" in material:
            continue
        colour, size = material.get("color"), mesh["size"]
        if any(same_colour(colour, c) for c in (m.WATER, o.MUD, m.GRASS, m.FIELD)):
            # The ground only receives shadows: as a caster it would fill the whole shadow map every frame.
            component["castShadows"] = False
        if same_colour(colour, m.WATER):
            component["materials"] = [textured(material, "textures/water/%s.png" % water, size, ROAD_TILE)]
        elif same_colour(colour, o.MUD):
            component["materials"] = [textured(material, "textures/ground/mud.png", size, ROAD_TILE)]
        elif same_colour(colour, m.GRASS):
            # The road's ground; a box as wide as a field is open ground all round.
            tile = FIELD_TILE if size[0] > 100 else ROAD_TILE
            component["materials"] = [textured(material, "textures/ground/%s.png" % road, size, tile)]
        elif same_colour(colour, m.FIELD):
            component["materials"] = [textured(material, "textures/ground/%s.png" % field, size, FIELD_TILE)]
    for child in obj.get("children", []):
        dress_object(child, look)


def find_goal(objects):
    for obj in objects:
        if obj.get("tag") == "goal":
            return obj["position"]
        found = find_goal(obj.get("children", []))
        if found:
            return found
    return None


def backdrop(kind, centre):
    """A ring of the backdrop texture round centre (x, z), facing inwards, unlit and blended over the sky."""
    vertices, uv, triangles = [], [], []
    for s in range(BACKDROP_SEGMENTS + 1):
        angle = 2 * math.pi * s / BACKDROP_SEGMENTS
        x, z = math.sin(angle) * BACKDROP_RADIUS, math.cos(angle) * BACKDROP_RADIUS
        u = round(BACKDROP_REPEATS * s / BACKDROP_SEGMENTS, 4)
        vertices += [[round(x, 2), BACKDROP_BOTTOM, round(z, 2)], [round(x, 2), BACKDROP_TOP, round(z, 2)]]
        # Kept off the texture's edge rows, so the sampler never wraps the ridge's foot onto its clear sky.
        uv += [[u, 0.005], [u, 0.99]]
    for s in range(BACKDROP_SEGMENTS):
        b0, t0, b1, t1 = 2 * s, 2 * s + 1, 2 * s + 2, 2 * s + 3
        # Clockwise as seen from inside the ring.
        triangles += [t0, t1, b1, t0, b1, b0]
    return {"name": "Backdrop", "position": [round(centre[0], 2), 0, round(centre[1], 2)], "components": [
        {"type": "MeshRenderer", "mesh": {"vertices": vertices, "uv": uv, "triangles": triangles},
         "materials": ["materials/backdrop_%s.json" % kind], "castShadows": False, "receiveShadows": False}]}


def dress(scenes):
    """Gives every level scene its theme's textures and backdrop."""
    themes = level_themes()
    for index, scene in scenes.items():
        look = THEMES.get(themes.get(index, "Null"), THEMES["Null"])
        for obj in scene["objects"]:
            dress_object(obj, look)
        goal = find_goal(scene["objects"]) or [0, 0, 0]
        scene["objects"].append(backdrop(look[3], (goal[0] / 2, goal[2] / 2)))
