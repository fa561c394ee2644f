"""The spectators: a male and a female figure of boxes, their meshes and their baked clips.

A figure is a "Model" with a lower body (legs, shoes) and an upper body (torso) that carries the head and the
two arms; the upper body is the part that turns to the bike. Every mesh paints its vertex colours as masks:
red for skin, green for the shirt, blue for trousers or skirt, alpha for shoes, none (black) for hair, so that
the crowd material's four part colours dress each figure. Texture coordinates stay in the first quarter of
the atlas in u, and the figure's texture offset (0, 0.25, 0.5 or 0.75) picks the clothing pattern.

The clips are baked as keys per part (local positions or rotations), the form the crowd plays back.
"""
import math

SKIN, SHIRT, PANTS, SHOES, HAIR = (1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 1, 0), (0, 0, 0, 1), (0, 0, 0, 0)

FACES = [  # outward normal, up as seen from outside
    ((0, 0, 1), (0, 1, 0)), ((0, 0, -1), (0, 1, 0)), ((1, 0, 0), (0, 1, 0)), ((-1, 0, 0), (0, 1, 0)),
    ((0, 1, 0), (0, 0, 1)), ((0, -1, 0), (0, 0, -1)),
]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


class Mesh:
    def __init__(self, name):
        self.name = name
        self.vertices, self.normals, self.uv, self.colors, self.triangles = [], [], [], [], []

    def box(self, centre, size, color, top=None):
        """A box; top (a width scale) narrows or widens the upper face, for skirts and tapering."""
        h = [s / 2 for s in size]
        for normal, up in FACES:
            right = cross(normal, up)  # right as seen facing the face (left-handed)
            base = len(self.vertices)
            for sx, sy in ((-1, -1), (-1, 1), (1, 1), (1, -1)):
                p = [normal[i] + right[i] * sx + up[i] * sy for i in range(3)]
                point = [p[i] * h[i] for i in range(3)]
                if top is not None and p[1] > 0:
                    point[0] *= top
                    point[2] *= top
                self.vertices.append([round(centre[i] + point[i], 4) for i in range(3)])
                self.normals.append(list(normal))
                self.uv.append([round(0.25 * (sx + 1) / 2 * 0.98 + 0.0025, 4), (sy + 1) / 2])
                self.colors.append(list(color))
            # Clockwise seen from outside: bottom-left, top-left, top-right, bottom-right.
            self.triangles += [base, base + 1, base + 2, base, base + 2, base + 3]
        return self

    def data(self):
        return {"name": self.name, "vertices": self.vertices, "normals": self.normals, "uv": self.uv,
                "colors": self.colors, "triangles": self.triangles}


def quaternion(euler):
    """The rotation of Euler angles in degrees applied z, then x, then y (as the engine reads them)."""
    def axis(a, deg):
        s = math.sin(math.radians(deg) / 2)
        return [a[0] * s, a[1] * s, a[2] * s, math.cos(math.radians(deg) / 2)]

    def mul(a, b):
        ax, ay, az, aw = a
        bx, by, bz, bw = b
        return [aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
                aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz]

    q = mul(mul(axis((0, 1, 0), euler[1]), axis((1, 0, 0), euler[0])), axis((0, 0, 1), euler[2]))
    return [round(c, 5) for c in q]


def rotation_track(target, times, eulers):
    return {"Target": target, "TimeStamps": times, "LocalEulers": eulers,
            "LocalRotations": [quaternion(e) for e in eulers]}


def position_track(target, times, positions):
    return {"Target": target, "TimeStamps": times, "LocalPositions": positions}


UPPER_Y = 0.92
SHOULDER = (0.27, 0.52)


def arms(times, left, right):
    return [rotation_track("ArmL", times, left), rotation_track("ArmR", times, right)]


def mirror(eulers):
    return [[e[0], -e[1], -e[2]] for e in eulers]


def clips():
    """Cheer, Clap, Wave, Jump and Idle, each looping over its own length."""
    bob = lambda times, ys: position_track("BodyUpper", times, [[0, UPPER_Y + y, 0] for y in ys])
    cheer_t = [0, 0.35, 0.7]
    cheer_l = [[0, 0, -135], [0, 0, -172], [0, 0, -135]]
    clap_t = [0, 0.2, 0.4]
    clap_l = [[-72, 0, -22], [-72, 0, 4], [-72, 0, -22]]
    wave_t = [0, 0.25, 0.5]
    wave_r = [[0, 0, 150], [0, 0, 118], [0, 0, 150]]
    jump_t = [0, 0.3, 0.6]
    return [
        {"Transformations": arms(cheer_t, cheer_l, mirror(cheer_l)) +
                            [bob(cheer_t, [0, 0.04, 0]), rotation_track("Head", cheer_t, [[0, 0, 0], [-12, 0, 0], [0, 0, 0]])]},
        {"Transformations": arms(clap_t, clap_l, mirror(clap_l)) + [bob(clap_t, [0, 0.01, 0])]},
        {"Transformations": arms(wave_t, [[0, 0, -8], [0, 0, -4], [0, 0, -8]], wave_r) +
                            [rotation_track("Head", wave_t, [[0, 8, 0], [0, -8, 0], [0, 8, 0]])]},
        {"Transformations": arms(jump_t, [[0, 0, -150], [0, 0, -165], [0, 0, -150]],
                                 [[0, 0, 150], [0, 0, 165], [0, 0, 150]]) +
                            [position_track("BodyLower", jump_t, [[0, 0, 0], [0, 0.28, 0], [0, 0, 0]]),
                             bob(jump_t, [0, 0.28, 0])]},
        {"Transformations": arms([0, 1, 2], [[4, 0, -6], [-4, 0, -4], [4, 0, -6]],
                                 [[-4, 0, 6], [4, 0, 4], [-4, 0, 6]]) + [bob([0, 1, 2], [0, 0.015, 0])]},
    ]


def meshes():
    out = {}
    male_lower = Mesh("SpectatorMaleLower")
    male_lower.box((-0.1, 0.47, 0), (0.15, 0.84, 0.2), PANTS).box((0.1, 0.47, 0), (0.15, 0.84, 0.2), PANTS)
    male_lower.box((0, 0.86, 0), (0.4, 0.14, 0.22), PANTS)
    male_lower.box((-0.1, 0.05, 0.04), (0.16, 0.1, 0.28), SHOES).box((0.1, 0.05, 0.04), (0.16, 0.1, 0.28), SHOES)
    out["male_lower"] = male_lower
    female_lower = Mesh("SpectatorFemaleLower")
    female_lower.box((-0.08, 0.3, 0), (0.11, 0.5, 0.14), SKIN).box((0.08, 0.3, 0), (0.11, 0.5, 0.14), SKIN)
    female_lower.box((0, 0.72, 0), (0.5, 0.42, 0.34), PANTS, top=0.72)
    female_lower.box((-0.08, 0.04, 0.03), (0.13, 0.08, 0.24), SHOES).box((0.08, 0.04, 0.03), (0.13, 0.08, 0.24), SHOES)
    out["female_lower"] = female_lower
    out["male_upper"] = Mesh("SpectatorMaleUpper").box((0, 0.29, 0), (0.44, 0.58, 0.25), SHIRT).box(
        (0, 0.61, 0), (0.1, 0.08, 0.1), SKIN)
    out["female_upper"] = Mesh("SpectatorFemaleUpper").box((0, 0.27, 0), (0.36, 0.54, 0.22), SHIRT, top=1.1).box(
        (0, 0.58, 0), (0.08, 0.08, 0.08), SKIN)
    out["male_head"] = Mesh("SpectatorMaleHead").box((0, 0.12, 0), (0.2, 0.24, 0.22), SKIN).box(
        (0, 0.25, -0.01), (0.21, 0.05, 0.23), HAIR)
    out["female_head"] = Mesh("SpectatorFemaleHead").box((0, 0.11, 0), (0.18, 0.22, 0.2), SKIN).box(
        (0, 0.22, -0.02), (0.2, 0.06, 0.22), HAIR).box((0, 0.04, -0.1), (0.2, 0.3, 0.06), HAIR)
    for side in ("male", "female"):
        w = 0.11 if side == "male" else 0.09
        out[side + "_arm"] = Mesh("Spectator%sArm" % side.title()).box((0, -0.15, 0), (w, 0.3, w), SHIRT).box(
            (0, -0.42, 0), (w * 0.85, 0.26, w * 0.85), SKIN).box((0, -0.58, 0), (w, 0.08, w), SKIN)
    out["cap"] = Mesh("SpectatorCap").box((0, 0.27, 0.02), (0.23, 0.07, 0.25), SHIRT).box((0, 0.25, 0.16), (0.2, 0.02, 0.1), SHIRT)
    out["flag"] = Mesh("SpectatorFlag").box((0, -0.2, 0), (0.02, 0.9, 0.02), HAIR).box(
        (0, 0.1, 0.18), (0.01, 0.22, 0.34), PANTS)
    out["bow"] = Mesh("SpectatorBow").box((0, 0.2, -0.12), (0.14, 0.06, 0.04), SHIRT)
    return out


def part(name, position, mesh, children=()):
    return {"name": name, "position": list(position),
            "components": [{"type": "MeshRenderer", "mesh": "meshes/crowd/%s.json" % mesh,
                            "materials": ["materials/crowd.json"]}],
            "children": list(children)}


def model(side, accessories):
    """The figure's model: lower body, and the upper body with head and arms."""
    head_extra = [part("Cap", (0, 0, 0), "cap")] if side == "male" else [part("Bow", (0, 0, 0), "bow")]
    flag = [part("Flag", (0, -0.6, 0.05), "flag")]
    upper = part("BodyUpper", (0, UPPER_Y, 0), side + "_upper", [
        part("Head", (0, 0.64 if side == "male" else 0.6, 0), side + "_head", head_extra),
        part("ArmL", (-SHOULDER[0] if side == "male" else -0.22, SHOULDER[1], 0), side + "_arm"),
        part("ArmR", (SHOULDER[0] if side == "male" else 0.22, SHOULDER[1], 0), side + "_arm", flag),
    ])
    root = {"name": "Model", "components": [], "children": [part("BodyLower", (0, 0, 0), side + "_lower"), upper]}
    if accessories:
        root["components"].append({"type": "CrowdCharacterAccessoriesHandler", "Accessories": accessories})
    return root


SKINS = [[0.96, 0.8, 0.66, 1], [0.87, 0.66, 0.5, 1], [0.7, 0.5, 0.35, 1], [0.45, 0.3, 0.2, 1], [0.3, 0.2, 0.14, 1]]
SHIRTS = [[0.85, 0.15, 0.12, 1], [0.15, 0.35, 0.85, 1], [0.95, 0.8, 0.15, 1], [0.2, 0.65, 0.3, 1],
          [0.95, 0.95, 0.95, 1], [0.6, 0.2, 0.7, 1], [0.95, 0.5, 0.1, 1]]
PANTS_COLORS = [[0.15, 0.2, 0.35, 1], [0.25, 0.25, 0.25, 1], [0.45, 0.35, 0.25, 1], [0.1, 0.1, 0.12, 1],
                [0.55, 0.5, 0.4, 1]]
SHOE_COLORS = [[0.1, 0.1, 0.1, 1], [0.9, 0.9, 0.9, 1], [0.4, 0.25, 0.15, 1]]


def spectator():
    accessories = [{"AccessoryObject": {"object": "Spectator/Model/BodyUpper/Head/Cap"}, "Odds01": 0.6},
                   {"AccessoryObject": {"object": "Spectator/Model/BodyUpper/ArmR/Flag"}, "Odds01": 0.7}]
    return {"name": "Spectator", "components": [
        {"type": "CrowdCharacter", "FemaleModel": "templates/crowd/spectator_female.json",
         "Clips": ["Cheer", "Clap", "Wave", "Jump", "Idle"],
         "SkinColor": SKINS[1], "SkinColors": SKINS, "ShirtColor": SHIRTS[0], "ShirtColors": SHIRTS,
         "PantsColor": PANTS_COLORS[0], "PantsColors": PANTS_COLORS, "ShoeColor": SHOE_COLORS[0],
         "ShoeColors": SHOE_COLORS, "RandomSizeLimits": [0.9, 1.1], "Transformations": clips()},
        {"type": "CrowdCharacterAccessoriesHandler", "Accessories": accessories}],
        "children": [model("male", [])]}


def spectator_female():
    accessories = [{"AccessoryObject": {"object": "Model/BodyUpper/Head/Bow"}, "Odds01": 0.5},
                   {"AccessoryObject": {"object": "Model/BodyUpper/ArmR/Flag"}, "Odds01": 0.7}]
    return model("female", accessories)


def files():
    out = {"meshes/crowd/%s.json" % name: mesh.data() for name, mesh in meshes().items()}
    out["templates/crowd/spectator.json"] = spectator()
    out["templates/crowd/spectator_female.json"] = spectator_female()
    return out
