"""The rider's shared skeleton, its maths, and the poses built on it.

World frame as the game's: x right, y up, z forward (left-handed), Euler angles in degrees applied z, then x,
then y. Every bone's bind pose is axis-aligned (identity rotation in model space), so a pose is written as
one rotation per bone relative to its parent, and a bind pose matrix is a plain translation.

The bones hang under "Rig", which is turned -90 degrees about x the way armatures come out of modelling
tools: inside it, local y points backwards and local z up. The hip offsets of the riding rig are given in
that space.
"""
import math

# ---------------------------------------------------------------------------------------------------------
# Vectors and quaternions (x, y, z, w).


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def length(a):
    return math.sqrt(dot(a, a))


def normalized(a):
    n = length(a)
    return mul(a, 1.0 / n) if n > 1e-12 else (0.0, 0.0, 0.0)


IDENTITY = (0.0, 0.0, 0.0, 1.0)


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz)


def qinv(q):
    return (-q[0], -q[1], -q[2], q[3])


def qrot(q, v):
    x, y, z, w = qmul(qmul(q, (v[0], v[1], v[2], 0.0)), qinv(q))
    return (x, y, z)


def axis_angle(axis, degrees):
    a = normalized(axis)
    h = math.radians(degrees) / 2
    s = math.sin(h)
    return (a[0] * s, a[1] * s, a[2] * s, math.cos(h))


def euler(x, y, z):
    """As the engine's Quaternion::Euler: z first, then x, then y."""
    return qmul(qmul(axis_angle((0, 1, 0), y), axis_angle((1, 0, 0), x)), axis_angle((0, 0, 1), z))


def to_euler(q):
    """Inverse of euler(), angles in (-180, 180]."""
    qx, qy, qz, qw = q
    m12 = 2 * (qy * qz - qw * qx)
    m02 = 2 * (qx * qz + qw * qy)
    m22 = 1 - 2 * (qx * qx + qy * qy)
    m10 = 2 * (qx * qy + qw * qz)
    m11 = 1 - 2 * (qx * qx + qz * qz)
    x = math.degrees(math.asin(max(-1.0, min(1.0, -m12))))
    y = math.degrees(math.atan2(m02, m22))
    z = math.degrees(math.atan2(m10, m11))
    return (x, y, z)


def from_to(u, v):
    """Shortest rotation taking direction u onto direction v."""
    u, v = normalized(u), normalized(v)
    d = dot(u, v)
    if d > 1 - 1e-9:
        return IDENTITY
    if d < -1 + 1e-9:
        axis = cross(u, (1, 0, 0))
        if length(axis) < 1e-6:
            axis = cross(u, (0, 1, 0))
        return axis_angle(axis, 180)
    c = cross(u, v)
    q = (c[0], c[1], c[2], 1 + d)
    n = math.sqrt(sum(k * k for k in q))
    return tuple(k / n for k in q)


def nearest_angles(angles, reference):
    """The same rotation's Euler angles, each within 180 degrees of the reference's, so that curves and
    blends between poses do not swing the long way round."""
    out = []
    for a, r in zip(angles, reference):
        while a - r > 180:
            a -= 360
        while a - r < -180:
            a += 360
        out.append(a)
    return tuple(out)


# ---------------------------------------------------------------------------------------------------------
# The skeleton: name, parent, head position in model space (standing, feet at the origin, facing +z).

RIG_ROTATION = euler(-90, 0, 0)

BONES = [
    ("Hips", "Rig", (0.0, 0.98, 0.0)),
    ("L.Hip", "Hips", (-0.10, 0.95, 0.0)),
    ("L.Shin", "L.Hip", (-0.10, 0.52, 0.0)),
    ("L.Foot", "L.Shin", (-0.10, 0.09, 0.0)),
    ("R.Hip", "Hips", (0.10, 0.95, 0.0)),
    ("R.Shin", "R.Hip", (0.10, 0.52, 0.0)),
    ("R.Foot", "R.Shin", (0.10, 0.09, 0.0)),
    ("Spine", "Hips", (0.0, 1.08, 0.0)),
    ("Spine.001", "Spine", (0.0, 1.20, 0.0)),
    ("Spine.002", "Spine.001", (0.0, 1.31, 0.0)),
    ("Spine.003", "Spine.002", (0.0, 1.41, 0.0)),
    ("L.Shoulder", "Spine.003", (-0.05, 1.47, 0.0)),
    ("L.Arm", "L.Shoulder", (-0.19, 1.47, 0.0)),
    ("L.Forearm", "L.Arm", (-0.19, 1.19, 0.0)),
    ("L.Hand", "L.Forearm", (-0.19, 0.94, 0.0)),
    ("R.Shoulder", "Spine.003", (0.05, 1.47, 0.0)),
    ("R.Arm", "R.Shoulder", (0.19, 1.47, 0.0)),
    ("R.Forearm", "R.Arm", (0.19, 1.19, 0.0)),
    ("R.Hand", "R.Forearm", (0.19, 0.94, 0.0)),
    ("Neck", "Spine.003", (0.0, 1.52, 0.0)),
    ("Head", "Neck", (0.0, 1.60, 0.0)),
]
BONE_NAMES = [b[0] for b in BONES]
PARENT = {b[0]: b[1] for b in BONES}
HEAD = {b[0]: b[2] for b in BONES}
CHILDREN = {}
for _name, _parent, _ in BONES:
    CHILDREN.setdefault(_parent, []).append(_name)

# Attachment bones by ItemEquipmentParentSlot (Head, ShoulderLeft, ShoulderRight, ... FootRight, Stomach):
# every left-side bone sits directly below its right-side twin.
ITEM_PARENTS = ["Head", "L.Shoulder", "R.Shoulder", "L.Arm", "R.Arm", "L.Hand", "R.Hand", "Spine.003",
                "L.Hip", "R.Hip", "L.Shin", "R.Shin", "L.Foot", "R.Foot", "Spine.001"]

UPPER_ARM = HEAD["L.Arm"][1] - HEAD["L.Forearm"][1]
FOREARM = HEAD["L.Forearm"][1] - HEAD["L.Hand"][1]
HAND = 0.09  # wrist to the middle of the grip
THIGH = HEAD["L.Hip"][1] - HEAD["L.Shin"][1]
SHIN = HEAD["L.Shin"][1] - HEAD["L.Foot"][1]


def path(name):
    """Path of a bone below the model's root ("Rig/Hips/Spine/...")."""
    parts = [name]
    while PARENT[parts[-1]] != "Rig":
        parts.append(PARENT[parts[-1]])
    return "/".join(["Rig"] + list(reversed(parts)))


def bind_local_position(name):
    """Local position of a bone under its parent at bind (parents are axis-aligned, Rig is turned)."""
    parent = PARENT[name]
    if parent == "Rig":
        return qrot(qinv(RIG_ROTATION), HEAD[name])
    return sub(HEAD[name], HEAD[parent])


def bind_local_rotation(name):
    return qinv(RIG_ROTATION) if PARENT[name] == "Rig" else IDENTITY


def bind_pose_matrix(name):
    """Inverse of the bone's model-space matrix at bind, column-major."""
    h = HEAD[name]
    return [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -h[0], -h[1], -h[2], 1]


# ---------------------------------------------------------------------------------------------------------
# Poses: a pose is {bone: rotation relative to its parent, in the bind frame} plus a hips position. World
# rotations and positions come from forward kinematics.


class Pose:
    def __init__(self, hips=None):
        self.rotation = {n: IDENTITY for n in BONE_NAMES}
        self.hips = hips if hips is not None else HEAD["Hips"]

    def copy(self):
        p = Pose(self.hips)
        p.rotation = dict(self.rotation)
        return p

    def world(self):
        """(world rotation, head position) per bone, model space."""
        out = {}
        for name, parent, head in BONES:
            if parent == "Rig":
                out[name] = (self.rotation[name], self.hips)
                continue
            prot, ppos = out[parent]
            offset = sub(head, HEAD[parent])
            out[name] = (qmul(prot, self.rotation[name]), add(ppos, qrot(prot, offset)))
        return out

    def set_world(self, name, world_rotation, world):
        """Sets a bone's rotation so that its world rotation becomes world_rotation (parents as posed)."""
        parent = PARENT[name]
        prot = IDENTITY if parent == "Rig" else world[parent][0]
        self.rotation[name] = qmul(qinv(prot), world_rotation)

    def local_rotation(self, name):
        """The transform's local rotation (the Rig's turn included for the bone below it)."""
        if PARENT[name] == "Rig":
            return qmul(qinv(RIG_ROTATION), self.rotation[name])
        return self.rotation[name]

    def local_hips_position(self):
        return qrot(qinv(RIG_ROTATION), self.hips)


def two_bone(root, target, upper, lower, bend_hint):
    """Directions of the two segments from root reaching toward target, bending toward bend_hint."""
    to = sub(target, root)
    d = min(length(to), (upper + lower) * 0.999)
    axis = normalized(to)
    # Angle at the root between the reach line and the upper segment (law of cosines).
    cos_a = (upper * upper + d * d - lower * lower) / (2 * upper * d)
    a = math.acos(max(-1.0, min(1.0, cos_a)))
    side = normalized(sub(bend_hint, mul(axis, dot(bend_hint, axis))))
    upper_dir = add(mul(axis, math.cos(a)), mul(side, math.sin(a)))
    elbow = add(root, mul(upper_dir, upper))
    lower_dir = normalized(sub(add(root, mul(axis, d)), elbow))
    return normalized(upper_dir), lower_dir


def aim_limb(pose, upper_bone, lower_bone, target, lengths, bend_hint, twist_hint):
    """Turns a limb (bones that point down at bind) to reach target."""
    world = pose.world()
    root = world[upper_bone][1]
    upper_dir, lower_dir = two_bone(root, target, lengths[0], lengths[1], bend_hint)
    for bone, direction in ((upper_bone, upper_dir), (lower_bone, lower_dir)):
        world = pose.world()
        turn = from_to((0, -1, 0), direction)
        # Roll about the segment so that the bone's forward axis faces the twist hint.
        forward = qrot(turn, (0, 0, 1))
        want = normalized(sub(twist_hint, mul(direction, dot(twist_hint, direction))))
        if length(want) > 1e-6:
            roll = math.degrees(math.atan2(dot(cross(forward, want), direction), dot(forward, want)))
            turn = qmul(axis_angle(direction, roll), turn)
        pose.set_world(bone, turn, world)
