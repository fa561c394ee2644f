"""The wearable items of content/Json/Items.json as templates: simple primitive pieces on the rider's bones,
distinct in shape and colour per item, and for torso and legs items a body mesh and material of their own."""

# ItemEquipmentSlot and ItemEquipmentParentSlot values.
HEAD, TORSO, BACK, LEGS, HANDS, FEET = range(6)
P_HEAD, P_SHOULDER_L, P_SHOULDER_R, P_ARM_L, P_ARM_R, P_HAND_L, P_HAND_R, P_TORSO = range(8)
P_HIP_L, P_HIP_R, P_SHIN_L, P_SHIN_R, P_FOOT_L, P_FOOT_R, P_STOMACH = range(8, 15)

SLOT_FOLDERS = {HEAD: "head", TORSO: "torso", BACK: "back", LEGS: "legs", HANDS: "hands", FEET: "feet"}
CATALOGUE_LISTS = {"AllHeadItems": HEAD, "AllTorsoItems": TORSO, "AllBackItems": BACK, "AllLegItems": LEGS,
                   "AllHandItems": HANDS, "AllFeetItems": FEET}
DEFAULT_BONE = {HEAD: P_HEAD, TORSO: P_TORSO, BACK: P_TORSO, LEGS: P_STOMACH, HANDS: P_HAND_R, FEET: P_FOOT_R}

SKIN = [0.87, 0.68, 0.55, 1]
GOLD = [0.95, 0.75, 0.2, 1]
CHROME = [0.78, 0.8, 0.84, 1]


def material(color):
    return {"shader": "Lit", "color": color}


def shape(name, primitive, position, color, scale=None, rotation=None, **size):
    """A child object drawing one primitive; size keys as the mesh form takes them."""
    mesh = {"primitive": primitive}
    mesh.update(size)
    obj = {"name": name, "position": list(position),
           "components": [{"type": "MeshRenderer", "mesh": mesh, "materials": [material(color)]}]}
    if scale is not None:
        obj["scale"] = list(scale)
    if rotation is not None:
        obj["rotation"] = list(rotation)
    return obj


def piece(name, bone, parts, both_sides=False, female_position=(0, 0, 0), female_rotation=(0, 0, 0),
          female_scale=(1, 1, 1), components=None):
    """A CharacterSlotItem: moved onto its bone when worn; its parts hang at offsets from the bone."""
    return {"name": name,
            "components": [{"type": "CharacterSlotItem", "ItemEquipmentParentSlot": bone,
                            "SpawnBothSides": both_sides, "FemalePositionOffsets": list(female_position),
                            "FemaleRotationOffsets": list(female_rotation),
                            "FemaleScaleOffsets": list(female_scale)}] + (components or []),
            "children": parts}


# ---------------------------------------------------------------------------------------------------------
# Heads: each head item carries both heads (CharacterHead) and its helmet.


def heads():
    eye = [0.1, 0.1, 0.12, 1]
    male = {"name": "MaleHead", "children": [
        shape("Face", "Sphere", (0, 0.12, 0.01), SKIN, scale=(0.9, 1.08, 1.0), radius=0.105),
        shape("EyeL", "Sphere", (-0.035, 0.14, 0.095), eye, radius=0.012),
        shape("EyeR", "Sphere", (0.035, 0.14, 0.095), eye, radius=0.012),
        shape("Nose", "Cube", (0, 0.115, 0.11), SKIN, size=[0.025, 0.04, 0.03])]}
    hair = [0.45, 0.25, 0.12, 1]
    female = {"name": "FemaleHead", "children": [
        shape("Face", "Sphere", (0, 0.12, 0.01), SKIN, scale=(0.85, 1.05, 0.95), radius=0.105),
        shape("EyeL", "Sphere", (-0.032, 0.14, 0.09), eye, radius=0.013),
        shape("EyeR", "Sphere", (0.032, 0.14, 0.09), eye, radius=0.013),
        shape("Ponytail", "Capsule", (0, 0.08, -0.13), hair, rotation=(-25, 0, 0), radius=0.035, height=0.22)]}
    return male, female


def helmet_parts(kind, color):
    shell = shape("Shell", "Sphere", (0, 0.13, 0.0), color, scale=(1.0, 1.0, 1.08), radius=0.135)
    visor = shape("Visor", "Cube", (0, 0.12, 0.125), [0.15, 0.18, 0.22, 1], size=[0.16, 0.06, 0.03])
    if kind == "open":
        return [shape("Shell", "Sphere", (0, 0.16, -0.01), color, scale=(1.0, 0.8, 1.05), radius=0.13),
                shape("Peak", "Cube", (0, 0.2, 0.12), color, rotation=(-10, 0, 0), size=[0.14, 0.015, 0.08])]
    if kind == "classic":
        return [shell, visor]
    if kind == "flame":
        flames = [shape("Flame%d" % i, "Cube", (x, 0.2, 0.04), [0.95, 0.35 + 0.2 * i, 0.05, 1],
                        rotation=(0, 0, z), size=[0.02, 0.09, 0.16]) for i, (x, z) in
                  enumerate(((-0.06, 20), (0.0, 0), (0.06, -20)))]
        return [shell, visor] + flames
    if kind == "carbon":
        return [shell, visor, shape("Spoiler", "Cube", (0, 0.2, -0.13), [0.1, 0.1, 0.1, 1],
                                    rotation=(20, 0, 0), size=[0.12, 0.02, 0.06])]
    if kind == "skull":
        black = [0.05, 0.05, 0.05, 1]
        return [shell, shape("EyeL", "Sphere", (-0.045, 0.14, 0.12), black, radius=0.03),
                shape("EyeR", "Sphere", (0.045, 0.14, 0.12), black, radius=0.03),
                shape("Teeth", "Cube", (0, 0.07, 0.12), [0.9, 0.9, 0.85, 1], size=[0.08, 0.02, 0.02])]
    if kind == "tiara":
        gem = [0.7, 0.2, 0.9, 1]
        return [shape("Band", "Cylinder", (0, 0.22, 0), color, radius=0.1, height=0.02),
                shape("Point", "Cube", (0, 0.25, 0.09), color, rotation=(0, 45, 45), size=[0.035, 0.035, 0.01]),
                shape("Gem", "Sphere", (0, 0.245, 0.1), gem, radius=0.015)]
    if kind == "golden":
        return [shell, visor, shape("Crest", "Cube", (0, 0.26, -0.02), color, size=[0.02, 0.04, 0.2])]
    raise ValueError(kind)


HEAD_ITEMS = {"open_face_helmet": ("open", [0.9, 0.9, 0.9, 1]), "classic_helmet": ("classic", [0.2, 0.4, 0.9, 1]),
              "flame_helmet": ("flame", [0.15, 0.15, 0.15, 1]), "carbon_helmet": ("carbon", [0.22, 0.22, 0.25, 1]),
              "skull_helmet": ("skull", [0.92, 0.92, 0.88, 1]), "tiara_helmet": ("tiara", GOLD),
              "golden_helmet": ("golden", GOLD)}


# ---------------------------------------------------------------------------------------------------------
# Torso and legs: the body mesh and material of the item, with a few pieces.

TORSO_ITEMS = {
    "riding_jersey": {"color": [0.85, 0.2, 0.15, 1], "mesh": {"bulk": 1.03}},
    "leather_jacket": {"color": [0.18, 0.12, 0.08, 1], "mesh": {"bulk": 1.08, "collar": True}},
    "racing_top": {"color": [0.1, 0.6, 0.3, 1], "mesh": {"bulk": 1.0, "short_sleeves": True}},
    "armoured_vest": {"color": [0.3, 0.33, 0.3, 1], "mesh": {"bulk": 1.16, "arm_bulk": 1.02}, "pads": True},
    "flower_top": {"color": [0.95, 0.55, 0.75, 1], "mesh": {"bulk": 1.0, "short_sleeves": True, "flare": True}},
    "chrome_jacket": {"color": CHROME, "mesh": {"bulk": 1.1, "collar": True}},
}
LEGS_ITEMS = {
    "riding_pants": {"color": [0.15, 0.15, 0.2, 1], "mesh": {"bulk": 1.03}},
    "jeans": {"color": [0.2, 0.3, 0.6, 1], "mesh": {"bulk": 1.0}},
    "racing_pants": {"color": [0.95, 0.85, 0.1, 1], "mesh": {"bulk": 1.02}},
    "armoured_pants": {"color": [0.25, 0.27, 0.25, 1], "mesh": {"bulk": 1.08, "knee_pads": True}},
    "skirt_pants": {"color": [0.6, 0.2, 0.55, 1], "mesh": {"bulk": 1.0, "skirt": True}},
    "chrome_pants": {"color": CHROME, "mesh": {"bulk": 1.06}},
}


def torso_pieces(name, spec):
    if spec.get("pads"):
        pad = shape("Pad", "Sphere", (0.04, 0.0, 0.0), spec["color"], scale=(1.0, 0.6, 1.0), radius=0.075)
        return [piece("ShoulderPad", P_SHOULDER_R, [pad], both_sides=True)]
    if name == "chrome_jacket":
        return [piece("Badge", P_TORSO, [shape("Star", "Cube", (0.07, 0.02, 0.125), GOLD, rotation=(0, 0, 45),
                                               size=[0.04, 0.04, 0.01])], female_position=(0, 0, 0.01))]
    return []


def legs_pieces(name, spec):
    if spec["mesh"].get("knee_pads"):
        return [piece("KneeGuard", P_SHIN_R, [shape("Guard", "Cube", (0, -0.02, 0.07), [0.1, 0.1, 0.1, 1],
                                                   size=[0.09, 0.12, 0.03])], both_sides=True)]
    if name == "racing_pants":
        return [piece("Stripe", P_HIP_R, [shape("Stripe", "Cube", (0.07, -0.2, 0), [0.1, 0.1, 0.1, 1],
                                                size=[0.02, 0.38, 0.05])], both_sides=True,
                      female_position=(0.005, 0, 0))]
    return []


# ---------------------------------------------------------------------------------------------------------
# Back, hands and feet: pieces only.


def back_pieces(name):
    if name == "no_backpack":
        return []
    if name == "small_backpack":
        return [piece("Pack", P_TORSO, [shape("Bag", "Cube", (0, -0.05, -0.16), [0.2, 0.45, 0.25, 1],
                                              size=[0.24, 0.28, 0.1]),
                                        shape("Flap", "Cube", (0, 0.07, -0.2), [0.15, 0.35, 0.2, 1],
                                              size=[0.22, 0.06, 0.04])], female_position=(0, 0, -0.01))]
    if name == "cape":
        cloth = shape("Cloth", "Cube", (0, -0.3, -0.14), [0.7, 0.05, 0.1, 1], size=[0.36, 0.6, 0.015])
        cloth["components"].append({"type": "KeepRotation"})
        return [piece("Cape", P_TORSO, [cloth])]
    if name == "jet_pack":
        metal = [0.55, 0.55, 0.6, 1]
        return [piece("JetPack", P_TORSO, [
            shape("TankL", "Cylinder", (-0.06, -0.05, -0.17), metal, radius=0.05, height=0.32),
            shape("TankR", "Cylinder", (0.06, -0.05, -0.17), metal, radius=0.05, height=0.32),
            shape("FlameL", "Sphere", (-0.06, -0.25, -0.17), [1.0, 0.55, 0.1, 1], radius=0.035),
            shape("FlameR", "Sphere", (0.06, -0.25, -0.17), [1.0, 0.55, 0.1, 1], radius=0.035)])]
    if name in ("angel_wings", "dragon_wings"):
        color = [0.97, 0.97, 1.0, 1] if name == "angel_wings" else [0.6, 0.1, 0.1, 1]
        flat = (0.25, 1.0, 0.08) if name == "angel_wings" else (0.3, 0.9, 0.05)
        wing = shape("Wing", "Sphere", (0.16, 0.05, -0.14), color, scale=flat, rotation=(0, 20, -55), radius=0.3)
        return [piece("Wing", P_SHOULDER_R, [wing], both_sides=True)]
    raise ValueError(name)


def hand_pieces(name):
    colors = {"riding_gloves": [0.1, 0.1, 0.1, 1], "fingerless_gloves": [0.35, 0.2, 0.1, 1],
              "racing_gloves": [0.9, 0.1, 0.1, 1], "spiked_gloves": [0.12, 0.12, 0.12, 1],
              "lace_gloves": [0.97, 0.97, 0.97, 1], "golden_gloves": GOLD}
    c = colors[name]
    parts = [shape("Glove", "Sphere", (0, -0.055, 0.0), c, scale=(0.75, 1.0, 0.55), radius=0.06)]
    if name == "fingerless_gloves":
        parts = [shape("Glove", "Cylinder", (0, -0.03, 0), c, radius=0.042, height=0.06),
                 shape("Fingers", "Sphere", (0, -0.08, 0), SKIN, scale=(0.7, 0.8, 0.5), radius=0.045)]
    if name == "spiked_gloves":
        parts += [shape("Spike%d" % i, "Cube", (0.035, -0.03 - 0.03 * i, 0), CHROME, rotation=(0, 0, 45),
                        size=[0.02, 0.02, 0.02]) for i in range(3)]
    if name in ("racing_gloves", "golden_gloves"):
        parts.append(shape("Cuff", "Cylinder", (0, 0.02, 0), c, radius=0.045, height=0.05))
    return [piece("Glove", P_HAND_R, parts, both_sides=True, female_scale=(0.9, 0.9, 0.9))]


def foot_pieces(name):
    colors = {"riding_boots": [0.12, 0.12, 0.12, 1], "sneakers": [0.95, 0.95, 0.95, 1],
              "racing_boots": [0.1, 0.3, 0.8, 1], "steel_boots": [0.5, 0.52, 0.56, 1],
              "heeled_boots": [0.55, 0.1, 0.15, 1], "golden_boots": GOLD}
    c = colors[name]
    tall = {"riding_boots": 0.22, "sneakers": 0.08, "racing_boots": 0.28, "steel_boots": 0.24,
            "heeled_boots": 0.2, "golden_boots": 0.24}[name]
    parts = [shape("Sole", "Cube", (0, -0.045, 0.06), c, size=[0.1, 0.09, 0.25]),
             shape("Shaft", "Cube", (0, tall / 2 - 0.05, -0.005), c, size=[0.1, tall, 0.11])]
    if name == "sneakers":
        parts.append(shape("Stripe", "Cube", (0.051, -0.04, 0.06), [0.9, 0.2, 0.2, 1], size=[0.005, 0.03, 0.15]))
    if name == "steel_boots":
        parts.append(shape("ToeCap", "Sphere", (0, -0.04, 0.17), CHROME, scale=(1, 0.7, 1), radius=0.055))
    if name == "heeled_boots":
        parts.append(shape("Heel", "Cylinder", (0, -0.12, -0.04), c, radius=0.015, height=0.08))
    return [piece("Boot", P_FOOT_R, parts, both_sides=True, female_scale=(0.9, 0.9, 0.92))]


# ---------------------------------------------------------------------------------------------------------


def item_template(slot, item_id, name, display_name, meshes=None):
    """meshes: for torso and legs items, (male mesh path, female mesh path)."""
    root = display_name.replace(" ", "")
    item = {"type": "CharacterItem", "ItemSlot": slot, "DefaultParentedSlot": DEFAULT_BONE[slot], "itemId": item_id}
    components = [item]
    children = []
    if slot == HEAD:
        male, female = heads()
        female["active"] = False
        children += [male, female]
        components.append({"type": "CharacterHead", "HeadChoises": [{"object": root + "/MaleHead"},
                                                                   {"object": root + "/FemaleHead"}]})
        kind, color = HEAD_ITEMS[name]
        children.append(piece("Helmet", P_HEAD, helmet_parts(kind, color), female_scale=(0.97, 0.97, 0.97)))
    elif slot == TORSO:
        spec = TORSO_ITEMS[name]
        item.update({"ItemMaterialForSlot": material(spec["color"]), "RenderedMesh": meshes[0],
                     "RenderedMeshFemale": meshes[1]})
        children += torso_pieces(name, spec)
    elif slot == LEGS:
        spec = LEGS_ITEMS[name]
        item.update({"ItemMaterialForSlot": material(spec["color"]), "RenderedMesh": meshes[0],
                     "RenderedMeshFemale": meshes[1]})
        children += legs_pieces(name, spec)
    elif slot == BACK:
        children += back_pieces(name)
    elif slot == HANDS:
        children += hand_pieces(name)
    elif slot == FEET:
        children += foot_pieces(name)
    item["SlotObjects"] = [{"object": root + "/" + c["name"], "component": "CharacterSlotItem"}
                           for c in children
                           if any(k["type"] == "CharacterSlotItem" for k in c.get("components", []))]
    return {"name": root, "components": components, "children": children}
