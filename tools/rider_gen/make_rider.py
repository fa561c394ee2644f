#!/usr/bin/env python3
"""Writes the rider's content: body meshes (content/meshes/rider), clips, controllers and avatars
(content/anim/rider), the riding and menu rider templates (content/templates/rider), one template per item of
content/Json/Items.json (content/templates/items), and mounts the rider on every bike template.

Run from anywhere: python3 tools/rider_gen/make_rider.py. The output is checked in; running it again gives
the same files.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import clips  # noqa: E402
import items  # noqa: E402
import meshes  # noqa: E402
import poses  # noqa: E402
from rig import (BONE_NAMES, CHILDREN, ITEM_PARENTS, RIG_ROTATION, add, bind_local_position, path,  # noqa: E402
                 qrot)

CONTENT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content"))
RIDER_LAYER = 8


def write(relative, data, compact=False):
    """compact: one line per member of the top object, each list item on a line of its own (meshes)."""
    full = os.path.join(CONTENT, relative)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        if not compact:
            json.dump(data, f, indent=1, separators=(",", ": "))
        else:
            members = []
            for key, value in data.items():
                text = json.dumps(key) + ": "
                if isinstance(value, list):
                    text += "[\n" + ",\n".join("  " + json.dumps(v, separators=(",", ":")) for v in value) + "]"
                else:
                    text += json.dumps(value)
                members.append(" " + text)
            f.write("{\n" + ",\n".join(members) + "\n}")
        f.write("\n")


def v3(v):
    return [round(c, 4) for c in v]


def quat(q):
    return [round(c, 6) for c in q]


# ---------------------------------------------------------------------------------------------------------
# Meshes.

def mesh_path(name):
    return "meshes/rider/%s.json" % name


def write_meshes():
    write(mesh_path("torso_female"), meshes.torso_mesh("torso_female", meshes.FEMALE).to_json(), True)
    write(mesh_path("legs_female"), meshes.legs_mesh("legs_female", meshes.FEMALE).to_json(), True)
    for name, spec in items.TORSO_ITEMS.items():
        for suffix, body in (("male", meshes.MALE), ("female", meshes.FEMALE)):
            n = "torso_%s_%s" % (name, suffix)
            write(mesh_path(n), meshes.torso_mesh(n, body, **spec["mesh"]).to_json(), True)
    for name, spec in items.LEGS_ITEMS.items():
        for suffix, body in (("male", meshes.MALE), ("female", meshes.FEMALE)):
            n = "legs_%s_%s" % (name, suffix)
            write(mesh_path(n), meshes.legs_mesh(n, body, **spec["mesh"]).to_json(), True)


# ---------------------------------------------------------------------------------------------------------
# The rider's body parts as ragdoll bodies: mass (kg), capsule (centre, radius, height, axis) in the bone's
# frame, and for all but the hips the joint to the part above, with its angle limits (degrees): low and high
# about x, then the y and z swing.

RAGDOLL = {
    "Hips": (12.0, ((0, -0.01, 0), 0.11, 0.34, 0), None),
    "L.Hip": (7.0, ((0, -0.215, 0), 0.07, 0.43, 1), ("Hips", -50, 70, 30, 30)),
    "L.Shin": (4.0, ((0, -0.22, 0), 0.05, 0.46, 1), ("L.Hip", -85, 40, 10, 10)),
    "R.Hip": (7.0, ((0, -0.215, 0), 0.07, 0.43, 1), ("Hips", -50, 70, 30, 30)),
    "R.Shin": (4.0, ((0, -0.22, 0), 0.05, 0.46, 1), ("R.Hip", -85, 40, 10, 10)),
    "Spine": (18.0, ((0, 0.22, 0), 0.14, 0.5, 1), ("Hips", -30, 30, 20, 20)),
    "L.Arm": (2.5, ((0, -0.14, 0), 0.05, 0.3, 1), ("Spine", -80, 80, 45, 60)),
    "L.Forearm": (2.0, ((0, -0.17, 0), 0.045, 0.36, 1), ("L.Arm", -60, 60, 20, 20)),
    "R.Arm": (2.5, ((0, -0.14, 0), 0.05, 0.3, 1), ("Spine", -80, 80, 45, 60)),
    "R.Forearm": (2.0, ((0, -0.17, 0), 0.045, 0.36, 1), ("R.Arm", -60, 60, 20, 20)),
    "Head": (5.0, ((0, 0.12, 0.01), 0.12, 0.27, 1), ("Spine", -40, 40, 30, 30)),
}


def ragdoll_components(root, bone):
    mass, (center, radius, height, axis), joint = RAGDOLL[bone]
    out = [{"type": "Rigidbody", "mass": mass, "drag": 0.05, "angularDrag": 0.5, "isKinematic": True},
           {"type": "CapsuleCollider", "isTrigger": True, "center": list(center), "radius": radius,
            "height": height, "direction": axis}]
    if joint:
        connected, low, high, swing_y, swing_z = joint
        out.append({"type": "ConfigurableJoint",
                    "connectedBody": {"object": root + "/" + path(connected), "component": "Rigidbody"},
                    "axis": [1, 0, 0], "secondaryAxis": [0, 1, 0],
                    "xMotion": 0, "yMotion": 0, "zMotion": 0,
                    "angularXMotion": 1, "angularYMotion": 1, "angularZMotion": 1,
                    "lowAngularXLimit": {"limit": low}, "highAngularXLimit": {"limit": high},
                    "angularYLimit": {"limit": swing_y}, "angularZLimit": {"limit": swing_z}})
    return out


def skeleton(root, pose, ragdoll):
    """The Rig object with every bone below it, posed."""
    def bone(name):
        obj = {"name": name, "position": v3(bind_local_position(name)),
               "rotation": quat(pose.local_rotation(name))}
        if name == "Hips":
            obj["position"] = v3(pose.local_hips_position())
        if ragdoll:
            obj["layer"] = RIDER_LAYER
            if name in RAGDOLL:
                obj["components"] = ragdoll_components(root, name)
        kids = [bone(c) for c in CHILDREN.get(name, [])]
        if name in ITEM_PARENTS:
            kids.append(attachment(name))
        if kids:
            obj["children"] = kids
        return obj

    def attachment(name):
        """The node worn items hang on: it holds nothing else, so items can be taken off by emptying it."""
        obj = {"name": "Items"}
        if ragdoll:
            obj["layer"] = RIDER_LAYER
        return obj

    rig = {"name": "Rig", "rotation": quat(RIG_ROTATION), "children": [bone("Hips")]}
    if ragdoll:
        rig["layer"] = RIDER_LAYER
    return rig


def body(root, layer):
    bones = [{"object": root + "/" + path(n)} for n in BONE_NAMES]
    skin = {"shader": "Lit", "color": items.SKIN}

    def renderer(name, mesh, materials):
        obj = {"name": name, "components": [{"type": "SkinnedMeshRenderer", "sharedMesh": mesh, "bones": bones,
                                             "rootBone": {"object": root + "/Rig/Hips"},
                                             "materials": materials}]}
        if layer:
            obj["layer"] = layer
        return obj

    torso = items.TORSO_ITEMS["riding_jersey"]["color"]
    legs = items.LEGS_ITEMS["riding_pants"]["color"]
    out = {"name": "Body", "children": [
        renderer("Torso", mesh_path("torso_riding_jersey_male"), [items.material(torso), skin]),
        renderer("Pants", mesh_path("legs_riding_pants_male"), [items.material(legs)])]}
    if layer:
        out["layer"] = layer
    return out


def placeholder_helmet(root, layer):
    """Shown while the model cannot be dressed; it follows the head bone."""
    obj = {"name": "HelmetWhenNull", "components": [
        {"type": "FollowTransformValues", "FollowTransform": {"object": root + "/" + path("Head")},
         "IsLocal": False, "FollowPosition": True, "FollowRotation": True},
    ], "children": [items.shape("Shell", "Sphere", (0, 0.13, 0.0), [0.55, 0.55, 0.55, 1], scale=(1, 1, 1.08),
                                radius=0.14),
                    items.shape("Visor", "Cube", (0, 0.12, 0.125), [0.1, 0.1, 0.12, 1], size=[0.16, 0.06, 0.03])]}
    if layer:
        obj["layer"] = layer
    return obj


def visual_controller(root, with_animation_controller):
    c = {"type": "CharacterVisualController",
         "ItemParents": [{"object": root + "/" + path(b) + "/Items"} for b in ITEM_PARENTS],
         "RigBase": {"object": root + "/Rig"},
         "SkinnedMeshRendererTorso": {"object": root + "/Body/Torso", "component": "SkinnedMeshRenderer"},
         "SkinnedMeshRendererPants": {"object": root + "/Body/Pants", "component": "SkinnedMeshRenderer"},
         "FemaleTorso": mesh_path("torso_female"), "FemaleLegs": mesh_path("legs_female"),
         "MaleAvatar": clips.CLIP_DIR + "male.avatar.json", "FemaleAvatar": clips.CLIP_DIR + "female.avatar.json",
         "HelmetWhenNull": {"object": root + "/HelmetWhenNull"},
         "OwnAnimator": {"object": root, "component": "Animator"},
         "FemaleHeadPosOffset": [0, -0.01, 0], "FemaleHeadScale": [0.94, 0.94, 0.94]}
    if with_animation_controller:
        c["CharacterAnimationController"] = {"object": root, "component": "CharacterAnimationController"}
    return c


def point(name, position, rotation=None):
    obj = {"name": name, "position": v3(position), "layer": RIDER_LAYER}
    if rotation is not None:
        obj["rotation"] = quat(rotation)
    return obj


def riding_rider():
    root = "RiderModel"
    rest = poses.riding_pose(0.0)
    world = rest.world()
    hips_rot, hips_pos = world["Hips"]
    spine_rot, spine_pos = world["Spine"]
    ahead = 2.0  # aim targets this far along the bones' forward axes

    def ref(p):
        return {"object": root + "/" + p}

    def bone_ref(b):
        return ref(path(b))

    def aim(name, bone, rot, pos):
        target = add(pos, qrot(rot, (0, 0, ahead)))
        return {"name": name, "layer": RIDER_LAYER, "components": [
            {"type": "MultiAimConstraint", "constrainedObject": bone_ref(bone),
             "sources": [ref("Constraints/%s/Target" % name)], "aimAxis": [0, 0, 1]}],
            "children": [point("Target", target)]}

    def ik(name, tip, target, hint):
        return {"name": name, "layer": RIDER_LAYER, "components": [
            {"type": "TwoBoneIKConstraint", "constrainedObject": bone_ref(tip), "sources": [ref("Targets/" + target)],
             "hint": ref("Targets/" + hint), "tipRotationWeight": 1}]}

    # Constraint objects sit at the model's origin, so the aim targets' local positions are model positions.
    constraints = {"name": "Constraints", "layer": RIDER_LAYER, "children": [
        {"name": "HipPosition", "layer": RIDER_LAYER, "components": [
            {"type": "MultiPositionConstraint", "constrainedObject": bone_ref("Hips"),
             "sources": [ref("Targets/HipsTarget")]}]},
        aim("HipAim", "Hips", hips_rot, hips_pos),
        aim("SpineAim", "Spine", spine_rot, spine_pos),
        ik("ArmIK.L", "L.Hand", "Grip.L", "Elbow.L"), ik("ArmIK.R", "R.Hand", "Grip.R", "Elbow.R"),
        ik("LegIK.L", "L.Foot", "Peg.L", "Knee.L"), ik("LegIK.R", "R.Foot", "Peg.R", "Knee.R"),
    ]}
    targets = [point("HipsTarget", hips_pos),
               point("HipAimRef", add(hips_pos, qrot(hips_rot, (0, 0, ahead)))),
               point("SpineAimRef", add(spine_pos, qrot(spine_rot, (0, 0, ahead))))]
    for s in ("L", "R"):
        targets += [point("Grip." + s, poses.GRIP[s], poses.GRIP_ROTATION), point("Peg." + s, poses.PEG[s]),
                    point("Elbow." + s, poses.ELBOW_HINT[s]), point("Knee." + s, poses.KNEE_HINT[s])]
    return {
        "name": root, "layer": RIDER_LAYER,
        "components": [
            {"type": "Animator", "controller": clips.CLIP_DIR + "ride.controller.json",
             "avatar": clips.CLIP_DIR + "male.avatar.json"},
            {"type": "RigBuilder"},
            visual_controller(root, False),
        ],
        "children": [skeleton(root, rest, True), body(root, RIDER_LAYER),
                     {"name": "LeanDriver", "layer": RIDER_LAYER},
                     {"name": "Targets", "layer": RIDER_LAYER, "children": targets},
                     constraints, placeholder_helmet(root, RIDER_LAYER)],
    }


def menu_rider():
    root = "MenuRider"
    c = clips.CLIP_DIR
    return {
        "name": root,
        "components": [
            {"type": "Animator", "controller": c + "menu.controller.json", "avatar": c + "male.avatar.json"},
            {"type": "CharacterAnimationController", "CharacterAnimator": {"object": root, "component": "Animator"},
             "IdleClips": [clips.clip_path("idle_male"), clips.clip_path("idle_female")],
             "GreetingClips": [clips.clip_path("greeting_wave"), clips.clip_path("greeting_nod")],
             "WinClips": [clips.clip_path("win_fists"), clips.clip_path("win_jump")],
             "LoseClips": [clips.clip_path("lose_slump"), clips.clip_path("lose_head_shake")],
             "MaleAvatar": c + "male.avatar.json", "FemaleAvatar": c + "female.avatar.json"},
            visual_controller(root, True),
        ],
        "children": [skeleton(root, poses.standing_pose(), False), body(root, None),
                     placeholder_helmet(root, None)],
    }


# ---------------------------------------------------------------------------------------------------------
# Items.

def write_items():
    with open(os.path.join(CONTENT, "Json", "Items.json")) as f:
        catalogue = json.load(f)
    for list_name, slot in items.CATALOGUE_LISTS.items():
        for record in catalogue[list_name]:
            prefab = record["ItemPrefab"]
            name = os.path.splitext(os.path.basename(prefab))[0]
            mesh_pair = None
            if slot in (items.TORSO, items.LEGS):
                kind = "torso" if slot == items.TORSO else "legs"
                mesh_pair = (mesh_path("%s_%s_male" % (kind, name)), mesh_path("%s_%s_female" % (kind, name)))
            write(prefab, items.item_template(slot, record["ItemId"], name, record["ItemName"], mesh_pair))


# ---------------------------------------------------------------------------------------------------------
# Clips, controllers, avatars.

def write_animation():
    for name, data in list(clips.ride_clips().items()) + list(clips.menu_clips().items()):
        write(clips.clip_path(name), data, True)
    write(clips.CLIP_DIR + "ride.controller.json", clips.ride_controller())
    write(clips.CLIP_DIR + "menu.controller.json", clips.menu_controller())
    # Both bodies share one skeleton: the clips' paths are the bodies' paths.
    write(clips.CLIP_DIR + "male.avatar.json", {"name": "Male", "bones": {}})
    write(clips.CLIP_DIR + "female.avatar.json", {"name": "Female", "bones": {}})


# ---------------------------------------------------------------------------------------------------------
# Bikes: the rider model on each bike template, and the rider's animation component on the bike.

def driver_animations(bike):
    r = bike + "/RiderModel"
    return {
        "type": "DriverAnimations",
        "Animator": {"object": r, "component": "Animator"},
        "RagdollMaterial": {"dynamicFriction": 0.7, "staticFriction": 0.7, "bounciness": 0.05},
        "AnimationHelperTransform": {"object": r + "/LeanDriver"},
        "HipConstraint": {"object": r + "/Constraints/HipPosition", "component": "MultiPositionConstraint"},
        "HipRotationConstraints": [{"object": r + "/Constraints/HipAim", "component": "MultiAimConstraint"},
                                   {"object": r + "/Constraints/SpineAim", "component": "MultiAimConstraint"}],
        "BackwardPosition": list(poses.BACKWARD_POSITION), "IdlePosition": list(poses.IDLE_POSITION),
        "ForwardPosition": list(poses.FORWARD_POSITION),
        "OverrideHipRotation": True,
        "HipRotationConstraintsData": {"ForwardRotationDeltaOffsets": poses.FORWARD_AIM,
                                       "IdleRotationDeltaOffsets": poses.IDLE_AIM,
                                       "BackwardRotationDeltaOffsets": poses.BACKWARD_AIM},
        "HipRotationTargets": [{"object": r + "/Targets/HipAimRef"}, {"object": r + "/Targets/SpineAimRef"}],
        "SpeedFactorOnEndToEndAnimations": 0.5,
        "JumpHipPositionCurve": poses.jump_curve(),
        "JumpAnimationTime": 0.5, "JumpAnimationAmplitude": 0.5, "JumpHipTargetForce": 2,
    }


def mount_on_bikes():
    folder = os.path.join(CONTENT, "templates", "bikes")
    for file in sorted(os.listdir(folder)):
        full = os.path.join(folder, file)
        with open(full) as f:
            bike = json.load(f)
        name = bike["name"]
        fork = next(c for c in bike["children"] if c["name"] == "FrontFork")["position"][2]
        # The old stand-ins drew the body with plain shapes; their colliders stay the bike's body sensors.
        for part in next(c for c in bike["children"] if c["name"] == "Rider")["children"][0]["children"]:
            part["components"] = [c for c in part["components"] if c["type"] != "MeshRenderer"]
        mount = add(poses.MOUNT, (0.0, 0.0, fork - poses.NOMINAL_FORK_Z))
        bike["children"] = [c for c in bike["children"] if c.get("template") != "templates/rider/rider.json"]
        bike["children"].append({"template": "templates/rider/rider.json", "position": v3(mount)})
        bike["components"] = [c for c in bike["components"] if c["type"] != "DriverAnimations"]
        bike["components"].append(driver_animations(name))
        with open(full, "w") as f:
            f.write(json.dumps(bike, indent=1))


def main():
    write_meshes()
    write_animation()
    write_items()
    write("templates/rider/rider.json", riding_rider())
    write("templates/rider/menu_rider.json", menu_rider())
    mount_on_bikes()


if __name__ == "__main__":
    main()
