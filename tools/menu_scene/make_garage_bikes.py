#!/usr/bin/env python3
"""Writes the garage models of the bikes (content/templates/bikes/<bike>_garage.json) from their gameplay
templates: the visible parts only, without physics or behaviours, listed by a MenuBikeParts component so the
bike manager can assemble them on the garage stand. Each part also carries a box on the layer "Car", which
the garage's orbit camera keeps clear of. Run from the repository root:
python3 tools/menu_scene/make_garage_bikes.py
"""
import json
import os

BIKES = os.path.join(os.path.dirname(__file__), "..", "..", "content", "templates", "bikes")
NAMES = ["motocross", "trial", "royalenfield", "monkey", "dirtbike", "vrod", "phantom"]
CAR_LAYER = 13


def visual_copy(o):
    """The object with only its mesh renderers, or None when nothing under it is drawn."""
    if "template" in o:
        return None
    kids = [k for k in (visual_copy(c) for c in o.get("children", [])) if k is not None]
    renderers = [c for c in o.get("components", []) if c["type"] == "MeshRenderer"]
    if not kids and not renderers:
        return None
    out = {"name": o["name"], "layer": CAR_LAYER}
    for key in ("position", "rotation", "scale"):
        if key in o:
            out[key] = o[key]
    out["components"] = [json.loads(json.dumps(r)) for r in renderers]
    for r in renderers:
        mesh = r.get("mesh", {})
        if mesh.get("primitive") == "Cube" and "size" in mesh:
            out["components"].append({"type": "BoxCollider", "size": mesh["size"]})
        elif "radius" in mesh:
            d = 2 * mesh["radius"]
            out["components"].append({"type": "BoxCollider", "size": [d, mesh.get("height", d), d]})
    if kids:
        out["children"] = kids
    return out


def garage_template(name):
    with open(os.path.join(BIKES, name + ".json")) as f:
        bike = json.load(f)
    parts = [p for p in (visual_copy(c) for c in bike.get("children", [])) if p is not None]
    root_name = bike["name"] + "Garage"
    return {"name": root_name, "layer": CAR_LAYER, "components": [
        {"type": "MenuBikeParts",
         "MenuBikeGameObjects": [{"object": root_name + "/" + p["name"]} for p in parts],
         "OffsetForBikeParts": [0, 0.1, 0], "OffsetRotationForBikeParts": [0, 0, 0]}],
        "children": parts}


def main():
    for name in NAMES:
        path = os.path.join(BIKES, name + "_garage.json")
        with open(path, "w") as f:
            json.dump(garage_template(name), f, indent=2)
            f.write("\n")
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
