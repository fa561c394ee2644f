"""Skinned body meshes of the rider: tubes along the bones of the shared skeleton, in the bind pose, with
their bone weights and bind poses, written in the game's mesh file form."""
import math

from rig import BONE_NAMES, HEAD, add, bind_pose_matrix, cross, dot, mul, normalized, sub

SIDES = 12
BONE_INDEX = {name: i for i, name in enumerate(BONE_NAMES)}


class SkinnedMesh:
    def __init__(self, name, submeshes=1):
        self.name = name
        self.vertices = []
        self.weights = []
        self.submeshes = [[] for _ in range(submeshes)]

    def vertex(self, p, weights):
        total = sum(w for _, w in weights)
        self.vertices.append(p)
        self.weights.append([(BONE_INDEX[b], w / total) for b, w in weights if w > 0])
        return len(self.vertices) - 1

    def triangle(self, submesh, a, b, c, outward):
        """Adds a triangle whose front (clockwise, left-handed) faces along outward."""
        pa, pb, pc = self.vertices[a], self.vertices[b], self.vertices[c]
        if dot(cross(sub(pb, pa), sub(pc, pa)), outward) < 0:
            b, c = c, b
        self.submeshes[submesh].extend([a, b, c])

    def tube(self, rings, submesh=0, cap_start=True, cap_end=True):
        """rings: (centre, (radius across x, radius across z), [(bone, weight)...]) along a path. The cross
        section lies perpendicular to the path, its first axis kept as close to x as the path allows."""
        indices = []
        frames = []
        for i, (centre, radii, weights) in enumerate(rings):
            ahead = rings[min(i + 1, len(rings) - 1)][0]
            behind = rings[max(i - 1, 0)][0]
            axis = normalized(sub(ahead, behind))
            side = normalized(sub((1, 0, 0), mul(axis, dot((1, 0, 0), axis))))
            if side == (0.0, 0.0, 0.0):
                side = normalized(cross(axis, (0, 0, 1)))
            depth = cross(axis, side)
            frames.append((axis, side, depth))
            ring = []
            for k in range(SIDES):
                a = 2 * math.pi * k / SIDES
                offset = add(mul(side, radii[0] * math.cos(a)), mul(depth, radii[1] * math.sin(a)))
                ring.append(self.vertex(add(centre, offset), weights))
            indices.append(ring)
        for i in range(len(rings) - 1):
            for k in range(SIDES):
                a, b = indices[i][k], indices[i][(k + 1) % SIDES]
                c, d = indices[i + 1][k], indices[i + 1][(k + 1) % SIDES]
                mid = mul(add(rings[i][0], rings[i + 1][0]), 0.5)
                out = sub(self.vertices[a], mid)
                self.triangle(submesh, a, b, d, out)
                self.triangle(submesh, a, d, c, out)
        for end, cap in ((0, cap_start), (len(rings) - 1, cap_end)):
            if not cap:
                continue
            centre, _, weights = rings[end]
            axis = frames[end][0]
            outward = mul(axis, -1 if end == 0 else 1)
            tip = self.vertex(add(centre, mul(outward, min(rings[end][1]) * 0.6)), weights)
            for k in range(SIDES):
                self.triangle(submesh, indices[end][k], indices[end][(k + 1) % SIDES], tip, outward)

    def to_json(self):
        # Every bone keeps its slot: the renderers list the whole skeleton.
        return {
            "name": self.name,
            "vertices": [[round(c, 4) + 0.0 for c in v] for v in self.vertices],
            "submeshes": self.submeshes,
            "boneWeights": [[x for b, w in ws for x in (b, round(w, 4))] for ws in self.weights],
            "bindposes": [[round(c, 4) + 0.0 for c in bind_pose_matrix(n)] for n in BONE_NAMES],
        }


def lerp(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def limb(mesh, top_bone, bottom_bone, end_bone, top_radius, bottom_radius, submesh=0, parent=None,
         bulk=1.0, stop=1.0, cap_start=True, cap_end=True):
    """A tube from top_bone's head to bottom_bone's head (stop < 1 ends it early), blended into the parent
    bone at the top and into bottom_bone at the bottom."""
    a, b = HEAD[top_bone], HEAD[bottom_bone]
    rings = []
    steps = 4
    for i in range(steps + 1):
        t = stop * i / steps
        r = (top_radius + (bottom_radius - top_radius) * t) * bulk
        if i == 0 and parent is not None:
            weights = [(parent, 0.4), (top_bone, 0.6)]
        elif t > 0.88:
            weights = [(top_bone, 0.5), (end_bone, 0.5)]
        else:
            weights = [(top_bone, 1.0)]
        rings.append((lerp(a, b, t), (r, r), weights))
    mesh.tube(rings, submesh, cap_start, cap_end)


# Body shapes: chest, waist and hip widths (x, z radii) and limb radii.
MALE = {"waist": (0.135, 0.10), "chest": (0.17, 0.115), "shoulder": (0.165, 0.10), "pelvis": (0.155, 0.105),
        "arm": (0.052, 0.042, 0.034), "thigh": (0.078, 0.056), "shin": (0.055, 0.040), "bust": 0.0}
FEMALE = {"waist": (0.115, 0.09), "chest": (0.15, 0.115), "shoulder": (0.14, 0.09), "pelvis": (0.17, 0.11),
          "arm": (0.045, 0.037, 0.030), "thigh": (0.082, 0.054), "shin": (0.052, 0.037), "bust": 0.03}


def torso_mesh(name, body, bulk=1.0, arm_bulk=None, short_sleeves=False, collar=False, flare=False):
    """Upper body: chest and arms in the clothing submesh (0), neck and bare forearms in skin (1)."""
    arm_bulk = bulk if arm_bulk is None else arm_bulk
    m = SkinnedMesh(name, submeshes=2)
    chest = [
        (0.98, "waist", [("Hips", 0.5), ("Spine", 0.5)]),
        (1.08, "waist", [("Spine", 1.0)]),
        (1.18, "waist", [("Spine", 0.4), ("Spine.001", 0.6)]),
        (1.27, "chest", [("Spine.001", 0.5), ("Spine.002", 0.5)]),
        (1.35, "chest", [("Spine.002", 0.6), ("Spine.003", 0.4)]),
        (1.43, "chest", [("Spine.003", 1.0)]),
        (1.50, "shoulder", [("Spine.003", 1.0)]),
    ]
    rings = []
    for y, key, weights in chest:
        rx, rz = body[key]
        if flare and y < 1.1:
            rx, rz = rx * 1.25, rz * 1.2
        if key == "chest" and y == 1.35:
            rz += body["bust"]
        rings.append(((0.0, y, 0.0), (rx * bulk, rz * bulk), weights))
    m.tube(rings)
    neck = [((0.0, 1.49, 0.0), (0.05, 0.05), [("Spine.003", 0.5), ("Neck", 0.5)]),
            ((0.0, 1.56, 0.0), (0.048, 0.048), [("Neck", 1.0)]),
            ((0.0, 1.64, 0.0), (0.046, 0.046), [("Neck", 0.5), ("Head", 0.5)])]
    m.tube(neck, submesh=1, cap_start=False)
    if collar:
        m.tube([((0.0, 1.49, 0.0), (0.075 * bulk, 0.07 * bulk), [("Spine.003", 1.0)]),
                ((0.0, 1.56, 0.0), (0.07 * bulk, 0.065 * bulk), [("Spine.003", 0.6), ("Neck", 0.4)])],
               cap_start=False, cap_end=False)
    upper, fore, wrist = body["arm"]
    for s in ("L", "R"):
        # Shoulder cap over the joint, then the sleeve.
        limb(m, s + ".Shoulder", s + ".Arm", s + ".Arm", upper * 1.15, upper * 1.1, parent="Spine.003",
             bulk=arm_bulk)
        limb(m, s + ".Arm", s + ".Forearm", s + ".Forearm", upper, fore, parent=s + ".Shoulder", bulk=arm_bulk)
        if short_sleeves:
            limb(m, s + ".Forearm", s + ".Hand", s + ".Hand", fore * 0.92, wrist, submesh=1)
            limb(m, s + ".Arm", s + ".Forearm", s + ".Forearm", upper * 1.12, upper * 1.05, bulk=arm_bulk,
                 stop=0.45)
        else:
            limb(m, s + ".Forearm", s + ".Hand", s + ".Hand", fore, wrist, parent=s + ".Arm", bulk=arm_bulk)
    return m


def legs_mesh(name, body, bulk=1.0, knee_pads=False, skirt=False):
    """Lower body: pelvis and legs down to the ankles, one submesh."""
    m = SkinnedMesh(name)
    px, pz = body["pelvis"]
    m.tube([((0.0, 0.83, 0.0), (px * 0.9 * bulk, pz * bulk), [("Hips", 1.0)]),
            ((0.0, 0.93, 0.0), (px * bulk, pz * bulk), [("Hips", 1.0)]),
            ((0.0, 1.03, 0.0), (px * 0.93 * bulk, pz * 0.95 * bulk), [("Hips", 0.7), ("Spine", 0.3)])])
    thigh_top, thigh_bottom = body["thigh"]
    shin_top, shin_bottom = body["shin"]
    for s in ("L", "R"):
        limb(m, s + ".Hip", s + ".Shin", s + ".Shin", thigh_top, thigh_bottom, parent="Hips", bulk=bulk)
        limb(m, s + ".Shin", s + ".Foot", s + ".Foot", shin_top, shin_bottom, parent=s + ".Hip", bulk=bulk)
        if knee_pads:
            knee = HEAD[s + ".Shin"]
            m.tube([(add(knee, (0, 0.06, 0.02)), (0.07, 0.07), [(s + ".Hip", 0.5), (s + ".Shin", 0.5)]),
                    (add(knee, (0, -0.05, 0.03)), (0.065, 0.07), [(s + ".Shin", 1.0)])])
    if skirt:
        rings = []
        for y, r in ((1.0, 1.0), (0.88, 1.35), (0.74, 1.75)):
            weight = [("Hips", 1.0)] if y > 0.9 else [("Hips", 0.6), ("L.Hip", 0.2), ("R.Hip", 0.2)]
            rings.append(((0.0, y, 0.0), (px * r * bulk, pz * r * 1.2 * bulk), weight))
        m.tube(rings, cap_start=False, cap_end=False)
    return m
