"""The train catalogue and its vehicles.

Every vehicle faces +z with its origin at its front end on the rails' centre line, where the track builder
puts it, and reaches back along -z by its length; a thin coupler runs the whole length so that the measured
length (the largest renderer extent along z) is the spacing of the train, while the bodies stop short of it
and leave a gap between vehicles. The wheels stand on the rails' tops, 0.4 above the origin.
"""

RAIL_TOP = 0.4
CARGO, ROLLER_COASTER = 0, 1


def cube(name, position, size, color, collider=False, rotation=(0, 0, 0)):
    components = [{"type": "MeshRenderer", "mesh": {"primitive": "Cube", "size": list(size)},
                   "materials": [{"shader": "Lit", "color": list(color)}]}]
    if collider:
        components.append({"type": "BoxCollider", "size": list(size)})
    return {"name": name, "position": list(position), "rotation": list(rotation), "components": components}


def cylinder(name, position, radius, length, color, rotation=(90, 0, 0)):
    """A cylinder lying along z (Cylinder primitives stand along y)."""
    return {"name": name, "position": list(position), "rotation": list(rotation),
            "components": [{"type": "MeshRenderer", "mesh": {"primitive": "Cylinder", "radius": radius,
                                                             "height": length},
                            "materials": [{"shader": "Lit", "color": list(color)}]}]}


def wheels(length, gauge=1.435, radius=0.45, color=(0.15, 0.15, 0.15, 1)):
    """Two bogies of two axles, the wheels just outside the gauge."""
    out = []
    for i, z in enumerate((-1.6, -length + 1.6)):
        for j, dz in enumerate((-0.7, 0.7)):
            for k, x in enumerate((-gauge / 2 - 0.1, gauge / 2 + 0.1)):
                out.append(cylinder("Wheel%d%d%d" % (i, j, k), (x, RAIL_TOP + radius, z + dz), radius, 0.15, color,
                                    rotation=(0, 0, 90)))
    return out


def vehicle(name, length, parts, gauge=1.435, wheel_radius=0.45):
    coupler = cube("Coupler", (0, RAIL_TOP + 0.7, -length / 2), (0.25, 0.25, length), (0.2, 0.2, 0.2, 1))
    return {"name": name, "components": [], "children": [coupler] + wheels(length, gauge, wheel_radius) + parts}


def locomotive():
    length = 13.0
    red, dark, glass = (0.62, 0.1, 0.08, 1), (0.18, 0.18, 0.2, 1), (0.35, 0.55, 0.7, 1)
    return vehicle("Locomotive", length, [
        cube("Chassis", (0, RAIL_TOP + 1.15, -length / 2), (2.9, 0.5, length - 0.6), dark),
        cube("Body", (0, RAIL_TOP + 2.6, -5.6), (2.6, 2.4, 8.6), red, collider=True),
        cube("Cab", (0, RAIL_TOP + 2.9, -11.0), (2.9, 3.0, 2.8), red),
        cube("CabWindows", (0, RAIL_TOP + 3.7, -11.0), (2.95, 0.8, 2.0), glass),
        cube("Nose", (0, RAIL_TOP + 1.9, -0.9), (2.4, 1.0, 1.2), (0.9, 0.75, 0.1, 1)),
        cylinder("Chimney", (0, RAIL_TOP + 4.1, -2.2), 0.35, 0.6, dark, rotation=(0, 0, 0)),
    ])


def box_car():
    length = 11.0
    return vehicle("BoxCar", length, [
        cube("Chassis", (0, RAIL_TOP + 1.15, -length / 2), (2.9, 0.5, length - 0.6), (0.2, 0.2, 0.2, 1)),
        cube("Body", (0, RAIL_TOP + 2.75, -length / 2), (2.8, 2.7, length - 0.8), (0.45, 0.28, 0.16, 1),
             collider=True),
        cube("Door", (0, RAIL_TOP + 2.6, -length / 2), (2.85, 2.0, 2.2), (0.35, 0.2, 0.12, 1)),
    ])


def flat_car():
    length = 11.0
    return vehicle("FlatCar", length, [
        cube("Deck", (0, RAIL_TOP + 1.25, -length / 2), (2.9, 0.7, length - 0.6), (0.3, 0.3, 0.34, 1),
             collider=True),
    ])


def tank_car():
    length = 11.0
    return vehicle("TankCar", length, [
        cube("Chassis", (0, RAIL_TOP + 1.15, -length / 2), (2.9, 0.5, length - 0.6), (0.2, 0.2, 0.2, 1)),
        cylinder("Tank", (0, RAIL_TOP + 2.55, -length / 2), 1.3, length - 1.2, (0.85, 0.85, 0.82, 1)),
        cube("TankBox", (0, RAIL_TOP + 2.55, -length / 2), (2.4, 2.4, length - 1.6), (0.85, 0.85, 0.82, 1),
             collider=True),
    ])


def coaster_car(name, color):
    length = 3.2
    gauge = 1.0
    return vehicle(name, length, [
        cube("Tub", (0, RAIL_TOP + 0.85, -length / 2), (1.7, 0.8, length - 0.3), color, collider=True),
        cube("Seat", (0, RAIL_TOP + 1.2, -length / 2 - 0.4), (1.5, 0.7, 0.4), (0.1, 0.1, 0.1, 1)),
        cube("Bar", (0, RAIL_TOP + 1.55, -length / 2 + 0.5), (1.6, 0.12, 0.12), (0.9, 0.9, 0.9, 1)),
    ], gauge=gauge, wheel_radius=0.22)


def crate():
    return {"name": "Crates", "components": [], "children": [
        cube("Crate1", (0, 0, 2.2), (2.2, 1.6, 2.2), (0.7, 0.52, 0.3, 1)),
        cube("Crate2", (0, 0, -0.4), (2.0, 1.6, 2.2), (0.62, 0.45, 0.25, 1)),
        cube("Crate3", (0, 0.0, -3.0), (2.2, 1.6, 2.2), (0.7, 0.52, 0.3, 1)),
    ]}


def catalogue():
    track = {"_BeamWidth": 0.5, "_BeamHeight": 0.3, "_BeamDivision": 1.6, "_BeamExtraLength": 0.45,
             "BeamOffset": 0.0, "_TrackWidth": 0.2, "DrawTrackBotton": False, "TrackMaterial": 0, "BeamMaterial": 2}
    return {"name": "TrainData", "components": [{
        "type": "TrainData",
        "DefaultTrackParameters": track,
        "Veturit": ["templates/trains/locomotive.json", "templates/trains/coaster_front.json"],
        "Cars": [{"Cars": ["templates/trains/box_car.json", "templates/trains/flat_car.json",
                           "templates/trains/tank_car.json"]},
                 {"Cars": ["templates/trains/coaster_car.json"]}],
        "Materials": ["materials/train_steel.json", "materials/train_stone.json", "materials/train_wood.json",
                      "materials/train_concrete.json", "materials/train_red.json", "materials/train_white.json"],
        "DitchMaterials": ["materials/ditch_plain.json", "materials/ditch_desert.json",
                           "materials/ditch_forest.json"],
        "TrackMaterial": "materials/train_steel.json",
        "TrackBeamMaterial": "materials/train_wood.json",
        "TrainAudioClips": ["sounds/trains/horn.wav", "sounds/trains/rumble.wav"],
        "AudioclipMaxDistance": 100,
        "TrainWidths": [1.435, 1.0],
    }]}


def files():
    return {
        "templates/trains/train_data.json": catalogue(),
        "templates/trains/locomotive.json": locomotive(),
        "templates/trains/box_car.json": box_car(),
        "templates/trains/flat_car.json": flat_car(),
        "templates/trains/tank_car.json": tank_car(),
        "templates/trains/coaster_front.json": coaster_car("CoasterFront", (0.95, 0.75, 0.1, 1)),
        "templates/trains/coaster_car.json": coaster_car("CoasterCar", (0.15, 0.45, 0.9, 1)),
        "templates/trains/crates.json": crate(),
    }
