"""Riding and standing poses of the rider, and the keyframes of every clip, built on the shared skeleton."""
from rig import (FOREARM, HEAD, SHIN, THIGH, UPPER_ARM, Pose, add, aim_limb, axis_angle, from_to,
                 normalized, qmul)

# Where the rider model sits on a bike whose fork stands at z = 0.58 (bike space); other bikes shift it
# along z by the difference of their fork positions.
MOUNT = (0.0, 0.05, -0.12)
NOMINAL_FORK_Z = 0.58

# Targets in rider-model space: grips (wrist targets), pegs (ankle targets), elbow and knee hints.
GRIP = {"L": (-0.26, 1.17, 0.43), "R": (0.26, 1.17, 0.43)}
GRIP_ROTATION = from_to((0, -1, 0), (0, -0.35, 1))  # fingers forward over the bar
PEG = {"L": (-0.14, 0.53, 0.04), "R": (0.14, 0.53, 0.04)}
ELBOW_HINT = {"L": (-0.55, 1.25, -0.05), "R": (0.55, 1.25, -0.05)}
KNEE_HINT = {"L": (-0.17, 0.95, 0.65), "R": (0.17, 0.95, 0.65)}

# The riding rig: hip pose keys (x unused, y up, z forward) and the hip aim angles (degrees, one per aim
# constraint: hips, spine), for lean-driver z = -1, 0, +1.
BACKWARD_POSITION = (0.0, -0.02, -0.10)
IDLE_POSITION = (0.0, 0.0, 0.0)
FORWARD_POSITION = (0.0, 0.03, 0.08)
BACKWARD_AIM = [6.0, 4.0]
IDLE_AIM = [0.0, 0.0]
FORWARD_AIM = [-8.0, -6.0]

# Upper-body bend per lean (degrees about x; positive leans forward).
SPINE_IDLE = {"Spine.001": 2.0, "Spine.002": 1.0, "Spine.003": 1.0, "Neck": -4.0, "Head": -4.0}
SPINE_FORWARD = {"Spine.001": 9.0, "Spine.002": 7.0, "Spine.003": 5.0, "Neck": -12.0, "Head": -8.0}
SPINE_BACKWARD = {"Spine.001": -5.0, "Spine.002": -4.0, "Spine.003": -2.0, "Neck": 4.0, "Head": 2.0}


def rx(degrees):
    return axis_angle((1, 0, 0), degrees)


def riding_pose(lean=0.0, ik=True):
    """The rider on the bike; lean runs from -1 (back) through 0 to +1 (forward), with the hips where the
    hip constraint and the aim constraints put them."""
    t = min(abs(lean), 1.0)
    key = FORWARD_POSITION if lean > 0 else BACKWARD_POSITION
    offset = tuple(i + (k - i) * t for i, k in zip(IDLE_POSITION, key))
    aims = FORWARD_AIM if lean > 0 else BACKWARD_AIM
    aim = [i + (k - i) * t for i, k in zip(IDLE_AIM, aims)]
    bend = SPINE_FORWARD if lean > 0 else SPINE_BACKWARD
    pose = Pose(hips=add(HEAD["Hips"], (0.0, offset[1], offset[2])))
    # The aim constraints pitch the hips and the spine by -angle about their right axis, from their rest.
    pose.rotation["Hips"] = rx(4.0 - aim[0])
    world = pose.world()
    pose.set_world("Spine", rx(6.0 - aim[1]), world)
    for name, idle in SPINE_IDLE.items():
        pose.rotation[name] = rx(idle + (bend[name] - idle) * t)
    for side in ("L", "R"):
        pose.rotation[side + ".Shoulder"] = rx(6.0)
    if ik:
        solve_limbs(pose)
    return pose


def solve_limbs(pose):
    for side in ("L", "R"):
        aim_limb(pose, side + ".Arm", side + ".Forearm", GRIP[side], (UPPER_ARM, FOREARM),
                 ELBOW_HINT[side], (0, -1, 0))
        pose.set_world(side + ".Hand", GRIP_ROTATION, pose.world())
        aim_limb(pose, side + ".Hip", side + ".Shin", PEG[side], (THIGH, SHIN), KNEE_HINT[side], (0, 0, 1))
        pose.set_world(side + ".Foot", (0.0, 0.0, 0.0, 1.0), pose.world())


def riding_win_pose():
    """A fist raised by the right hand, the left on its grip."""
    pose = riding_pose(0.0)
    world = pose.world()
    pose.set_world("R.Arm", from_to((0, -1, 0), normalized((0.35, 1.0, 0.25))), world)
    world = pose.world()
    pose.set_world("R.Forearm", from_to((0, -1, 0), normalized((0.05, 1.0, 0.45))), world)
    world = pose.world()
    pose.set_world("R.Hand", world["R.Forearm"][0], world)
    return pose


# ---------------------------------------------------------------------------------------------------------
# Standing (the menu character).


def rz(degrees):
    return axis_angle((0, 0, 1), degrees)


def standing_pose():
    pose = Pose()
    pose.rotation["L.Arm"] = rz(-8.0)
    pose.rotation["R.Arm"] = rz(8.0)
    pose.rotation["L.Forearm"] = rx(-6.0)
    pose.rotation["R.Forearm"] = rx(-6.0)
    return pose


def set_dir(pose, bone, direction):
    """Points a downward bone along a model-space direction (parents as posed)."""
    pose.set_world(bone, from_to((0, -1, 0), normalized(direction)), pose.world())


def lift(pose, up):
    pose.hips = add(pose.hips, (0.0, up, 0.0))
    return pose


def breathing(depth, sway):
    pose = standing_pose()
    pose.rotation["Spine.002"] = rx(depth)
    pose.rotation["L.Arm"] = rz(-8.0 - sway)
    pose.rotation["R.Arm"] = rz(8.0 + sway)
    return pose


def hand_on_hip(pose, side):
    s = -1 if side == "L" else 1
    set_dir(pose, side + ".Arm", (s * 0.75, -0.65, -0.15))
    set_dir(pose, side + ".Forearm", (-s * 0.8, -0.45, 0.25))
    return pose


def female_idle(shift):
    pose = standing_pose()
    pose.hips = add(pose.hips, (0.02 * shift, 0.0, 0.0))
    pose.rotation["Spine.001"] = rz(-2.0 * shift)
    pose.rotation["Neck"] = rz(3.0 * shift)
    return hand_on_hip(pose, "L")


def arm_up(pose, side, spread, bend):
    s = -1 if side == "L" else 1
    set_dir(pose, side + ".Arm", (s * spread, 1.0, 0.1))
    set_dir(pose, side + ".Forearm", (s * spread * 0.3 - s * bend, 1.0, 0.15 + bend * 0.3))
    return pose


def wave(angle):
    pose = standing_pose()
    arm_up(pose, "R", 0.55, 0.0)
    world = pose.world()
    pose.set_world("R.Forearm", qmul(axis_angle((0, 0, 1), -angle), world["R.Arm"][0]), world)
    return pose


def nod(depth):
    pose = standing_pose()
    pose.rotation["Neck"] = rx(depth * 0.5)
    pose.rotation["Head"] = rx(depth)
    set_dir(pose, "R.Arm", (0.45, -0.55, 0.55))
    set_dir(pose, "R.Forearm", (0.2, 0.7, 0.6))
    return pose


def cheer(height, spread):
    pose = lift(standing_pose(), height)
    arm_up(pose, "L", spread, 0.15)
    arm_up(pose, "R", spread, 0.15)
    pose.rotation["Head"] = rx(-10.0)
    return pose


def slump(depth):
    pose = standing_pose()
    pose.rotation["Spine.001"] = rx(6.0 * depth)
    pose.rotation["Spine.002"] = rx(6.0 * depth)
    pose.rotation["Neck"] = rx(12.0 * depth)
    pose.rotation["Head"] = rx(16.0 * depth)
    for side, s in (("L", -1), ("R", 1)):
        set_dir(pose, side + ".Arm", (s * 0.1, -1.0, 0.25 * depth))
    return pose


def head_shake(yaw):
    pose = standing_pose()
    pose.rotation["Head"] = qmul(axis_angle((0, 1, 0), yaw), rx(8.0))
    for side, s in (("L", -1), ("R", 1)):
        set_dir(pose, side + ".Arm", (s * 0.6, 0.5, 0.35))
        set_dir(pose, side + ".Forearm", (-s * 0.7, 0.55, 0.1))
    return pose


def hands_to_head(amount):
    pose = standing_pose()
    for side, s in (("L", -1), ("R", 1)):
        set_dir(pose, side + ".Arm", (s * (0.7 + 0.2 * amount), -1.0 + 1.9 * amount, 0.2))
        set_dir(pose, side + ".Forearm", (-s * 0.6 * amount, -1.0 + 1.8 * amount, 0.15))
    pose.rotation["Head"] = rx(-6.0 * amount)
    return pose


def admire_torso(amount):
    pose = standing_pose()
    for side, s in (("L", -1), ("R", 1)):
        set_dir(pose, side + ".Arm", (s * (0.15 + 0.85 * amount), -1.0 + 0.8 * amount, 0.1))
        set_dir(pose, side + ".Forearm", (s * (0.15 + 0.85 * amount), -1.0 + 1.0 * amount, 0.1))
    pose.rotation["Neck"] = rx(12.0 * amount)
    pose.rotation["Head"] = rx(18.0 * amount)
    return pose


def show_leg(amount):
    pose = standing_pose()
    pose.rotation["R.Hip"] = rx(-35.0 * amount)
    pose.rotation["R.Shin"] = rx(45.0 * amount)
    pose.rotation["Neck"] = rx(10.0 * amount)
    pose.rotation["Head"] = rx(20.0 * amount)
    pose.rotation["L.Arm"] = rz(-8.0 - 14.0 * amount)
    pose.rotation["R.Arm"] = rz(8.0 + 14.0 * amount)
    return pose


def jump_curve():
    """Hip lift over the jump time (0..1), scaled by the jump amplitude: up and back down."""
    return [[0.0, 0.0, 0.0, 2.4], [0.35, 0.3, 0.0, 0.0], [1.0, 0.0, -0.2, 0.0]]
