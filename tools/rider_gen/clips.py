"""Animation clips (keyframed poses) and the two animator controllers of the rider: riding and the menu."""
import poses
from rig import BONE_NAMES, nearest_angles, path, to_euler

# Bones the riding clips move; the hips and spine belong to the hip constraints, the limbs to the IK
# constraints (the right arm leaves its grip in the win clip).
RIDE_BONES = ["Spine.001", "Spine.002", "Spine.003", "Neck", "Head", "L.Shoulder", "R.Shoulder", "R.Arm",
              "R.Forearm", "R.Hand"]
# The menu clips move every bone but the hips' turn (the hips' position too).
MENU_BONES = [b for b in BONE_NAMES if b != "Hips"]
ARM_IK_R = "Constraints/ArmIK.R"


def r4(x):
    return round(x, 4) + 0.0


def bone_curves(keys, bones, rest, with_hips):
    """keys: [(time, Pose)]. Euler curves per bone, unwrapped next to the rest pose's angles so that blends
    between clips take the short way."""
    curves = []
    for bone in bones:
        reference = to_euler(rest.local_rotation(bone))
        values = [nearest_angles(to_euler(p.local_rotation(bone)), reference) for _, p in keys]
        for axis in range(3):
            curves.append({"path": path(bone), "property": "localEulerAngles." + "xyz"[axis],
                           "keys": [[r4(t), r4(v[axis])] for (t, _), v in zip(keys, values)]})
    if with_hips:
        values = [p.local_hips_position() for _, p in keys]
        for axis in range(3):
            curves.append({"path": path("Hips"), "property": "localPosition." + "xyz"[axis],
                           "keys": [[r4(t), r4(v[axis])] for (t, _), v in zip(keys, values)]})
    return curves


def clip(name, length, wrap, curves):
    return {"name": name, "length": length, "frameRate": 30, "wrapMode": wrap, "curves": curves}


def ride_clip(name, length, wrap, keys, lean_keys, right_arm_ik):
    rest = poses.riding_pose(0.0)
    curves = bone_curves(keys, RIDE_BONES, rest, with_hips=False)
    curves.append({"path": "LeanDriver", "property": "localPosition.z",
                   "keys": [[r4(t), r4(z)] for t, z in lean_keys]})
    curves.append({"path": ARM_IK_R, "component": "TwoBoneIKConstraint", "property": "weight",
                   "keys": [[r4(t), r4(w)] for t, w in right_arm_ik]})
    return clip(name, length, wrap, curves)


def ride_clips():
    idle = poses.riding_pose(0.0)
    forward = poses.riding_pose(1.0)
    back = poses.riding_pose(-1.0)
    bob = poses.riding_pose(0.0)
    bob.rotation["Spine.002"] = poses.rx(2.5)
    bob.rotation["Head"] = poses.rx(-5.5)
    lean = 0.25
    return {
        "ride_idle": ride_clip("ride_idle", 2.0, "Loop", [(0, idle), (1.0, bob), (2.0, idle)],
                               [(0, 0), (2.0, 0)], [(0, 1), (2.0, 1)]),
        "ride_lean_right": ride_clip("ride_lean_right", lean, "ClampForever", [(0, idle), (lean, forward)],
                                     [(0, 0), (lean, 1)], [(0, 1), (lean, 1)]),
        "ride_lean_left": ride_clip("ride_lean_left", lean, "ClampForever", [(0, idle), (lean, back)],
                                    [(0, 0), (lean, -1)], [(0, 1), (lean, 1)]),
        "ride_from_right": ride_clip("ride_from_right", lean, "Once", [(0, forward), (lean, idle)],
                                     [(0, 1), (lean, 0)], [(0, 1), (lean, 1)]),
        "ride_from_left": ride_clip("ride_from_left", lean, "Once", [(0, back), (lean, idle)],
                                    [(0, -1), (lean, 0)], [(0, 1), (lean, 1)]),
        "ride_win": ride_clip("ride_win", 1.6, "Once",
                              [(0, idle), (0.35, poses.riding_win_pose()), (1.2, poses.riding_win_pose()),
                               (1.6, idle)], [(0, 0), (1.6, 0)], [(0, 1), (0.2, 0), (1.3, 0), (1.6, 1)]),
    }


def menu_clip(name, length, wrap, keys):
    return clip(name, length, wrap, bone_curves(keys, MENU_BONES, poses.standing_pose(), with_hips=True))


def menu_clips():
    stand = poses.standing_pose()
    return {
        "idle_male": menu_clip("idle_male", 3.0, "Loop",
                               [(0, poses.breathing(0, 0)), (1.5, poses.breathing(2.5, 2.0)),
                                (3.0, poses.breathing(0, 0))]),
        "idle_female": menu_clip("idle_female", 3.0, "Loop",
                                 [(0, poses.female_idle(1)), (1.5, poses.female_idle(-1)),
                                  (3.0, poses.female_idle(1))]),
        "greeting_wave": menu_clip("greeting_wave", 2.0, "Once",
                                   [(0, stand), (0.4, poses.wave(-20)), (0.7, poses.wave(25)),
                                    (1.0, poses.wave(-20)), (1.3, poses.wave(25)), (2.0, stand)]),
        "greeting_nod": menu_clip("greeting_nod", 1.6, "Once",
                                  [(0, stand), (0.4, poses.nod(16)), (0.8, poses.nod(0)), (1.1, poses.nod(12)),
                                   (1.6, stand)]),
        "win_fists": menu_clip("win_fists", 1.6, "Once",
                               [(0, stand), (0.35, poses.cheer(0, 0.5)), (0.7, poses.cheer(0, 0.35)),
                                (1.1, poses.cheer(0, 0.5)), (1.6, stand)]),
        "win_jump": menu_clip("win_jump", 1.4, "Once",
                              [(0, stand), (0.2, poses.cheer(-0.05, 0.4)), (0.5, poses.cheer(0.14, 0.3)),
                               (0.8, poses.cheer(0, 0.4)), (1.4, stand)]),
        "lose_slump": menu_clip("lose_slump", 2.0, "Once",
                                [(0, stand), (0.6, poses.slump(1)), (1.5, poses.slump(1)), (2.0, stand)]),
        "lose_head_shake": menu_clip("lose_head_shake", 2.0, "Once",
                                     [(0, stand), (0.4, poses.head_shake(-20)), (0.8, poses.head_shake(20)),
                                      (1.2, poses.head_shake(-20)), (1.5, poses.head_shake(0)), (2.0, stand)]),
        "new_helmet": menu_clip("new_helmet", 1.4, "Once",
                                [(0, stand), (0.4, poses.hands_to_head(1)), (0.9, poses.hands_to_head(1)),
                                 (1.4, stand)]),
        "new_torso": menu_clip("new_torso", 1.4, "Once",
                               [(0, stand), (0.4, poses.admire_torso(1)), (0.9, poses.admire_torso(1)),
                                (1.4, stand)]),
        "new_legs": menu_clip("new_legs", 1.4, "Once",
                              [(0, stand), (0.4, poses.show_leg(1)), (0.9, poses.show_leg(1)), (1.4, stand)]),
    }


CLIP_DIR = "anim/rider/"


def clip_path(name):
    return CLIP_DIR + name + ".clip.json"


def trigger(to, name, duration=0.12, extra=None):
    t = {"to": to, "duration": duration, "fixedDuration": True,
         "conditions": [{"parameter": name, "mode": "If"}] + (extra or [])}
    return t


def ride_controller():
    """States named as the animation tester calls them; the flip triggers move between the leans."""
    states = [("ride", "ride_idle", True), ("turnright", "ride_lean_right", False),
              ("turnleft", "ride_lean_left", False), ("fromright", "ride_from_right", False),
              ("fromleft", "ride_from_left", False), ("win", "ride_win", False)]
    transitions = []
    for source in ("ride", "fromright", "fromleft", "win"):
        transitions.append(dict(trigger("turnright", "Right"), **{"from": source}))
        transitions.append(dict(trigger("turnleft", "Left"), **{"from": source}))
    transitions += [
        dict(trigger("turnleft", "Left"), **{"from": "turnright"}),
        dict(trigger("fromright", "FromRight"), **{"from": "turnright"}),
        dict(trigger("turnright", "Right"), **{"from": "turnleft"}),
        dict(trigger("fromleft", "FromLeft"), **{"from": "turnleft"}),
    ]
    for source in ("fromright", "fromleft", "win"):
        transitions.append({"from": source, "to": "ride", "hasExitTime": True, "exitTime": 1.0,
                            "duration": 0.1, "fixedDuration": True})
    return {
        "parameters": [{"name": n, "type": "Trigger"} for n in ("Right", "Left", "FromRight", "FromLeft")],
        "layers": [{"name": "Base Layer", "defaultState": "ride",
                    "states": [{"name": n, "clip": clip_path(c), "loop": loop} for n, c, loop in states],
                    "transitions": transitions}],
    }


MOODS = ["Idle", "Greeting", "Win", "Lose"]


def menu_controller():
    """Moods by trigger from any state, each in the override slot of its name; the equip reactions by
    "NewItem" and the value of "ItemAnimationValue" (0 helmet, 1 torso, 2 legs)."""
    states = [{"name": "Idle", "clip": clip_path("idle_male"), "slot": "Idle", "loop": True},
              {"name": "Greeting", "clip": clip_path("greeting_wave"), "slot": "Greeting"},
              {"name": "Win", "clip": clip_path("win_fists"), "slot": "Win"},
              {"name": "Lose", "clip": clip_path("lose_slump"), "slot": "Lose"},
              {"name": "NewHelmet", "clip": clip_path("new_helmet")},
              {"name": "NewTorso", "clip": clip_path("new_torso")},
              {"name": "NewLegs", "clip": clip_path("new_legs")}]
    value = "ItemAnimationValue"
    any_state = [trigger(m, m, 0.2) for m in MOODS] + [
        trigger("NewHelmet", "NewItem", 0.2, [{"parameter": value, "mode": "Less", "threshold": 0.5}]),
        trigger("NewTorso", "NewItem", 0.2, [{"parameter": value, "mode": "Greater", "threshold": 0.5},
                                             {"parameter": value, "mode": "Less", "threshold": 1.5}]),
        trigger("NewLegs", "NewItem", 0.2, [{"parameter": value, "mode": "Greater", "threshold": 1.5}]),
    ]
    back_to_idle = [{"from": s["name"], "to": "Idle", "hasExitTime": True, "exitTime": 1.0, "duration": 0.25,
                     "fixedDuration": True} for s in states if s["name"] != "Idle"]
    return {
        "parameters": [{"name": n, "type": "Trigger"} for n in MOODS + ["NewItem"]] +
                      [{"name": value, "type": "Float", "default": 0}],
        "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": states,
                    "anyStateTransitions": any_state, "transitions": back_to_idle}],
    }
