"""The level-object levels (20 and on): moving platforms and lifts, floating and collapsing planks over a
river, a fence broken by a falling log, barrels, a gun, speed-up, slow-time and wind zones, a sky lift and the
animated scenery; and the secret pickups of every level. Each is finished by full gas from the start.
"""
import make_level_scenes as m

MUD = [0.36, 0.26, 0.16, 1]
ROCK = [0.5, 0.48, 0.45, 1]
STEEL = [0.55, 0.58, 0.62, 1]
DECK = [0.62, 0.5, 0.32, 1]
LIFT = [0.9, 0.55, 0.1, 1]
CLIFF = [0.55, 0.42, 0.3, 1]
RAIL = [0.45, 0.3, 0.16, 1]
POST = [0.35, 0.22, 0.12, 1]
LAMP = [1.0, 0.3, 0.2, 1]
CLOUD = [0.95, 0.96, 1.0, 1]
WHITE = [0.92, 0.92, 0.9, 1]

LINEAR, EASE_IN_OUT_QUAD, EASE_IN_OUT_SINE = 21, 2, 14
FLOATING, FREE_AFTER_TOUCH, HINGE_WITH_SPRING = 2, 1, 3
SLOW_MUD = 0.1  # of the top speed


def ref(path, component=None):
    r = {"object": path}
    if component:
        r["component"] = component
    return r


def named(obj, **props):
    obj.update(props)
    return obj


def mud(name, z0, z1, top=0.0, width=12.0):
    """Deep mud: "water" ground that keeps a bike to a tenth of its top speed."""
    return m.ground(z0, z1, width=width, top=top, name=name, color=MUD, tag="water",
                    extra=[custom_ground()])


def solid(name, position, size, color):
    """A box with a box collider, for bodies (a mesh collider cannot move dynamically)."""
    return {"name": name, "position": list(position), "components": [
        {"type": "BoxCollider", "size": list(size)},
        {"type": "MeshRenderer", "mesh": {"primitive": "Cube", "size": list(size)},
         "materials": [{"shader": "Lit", "color": color}]}]}


def custom_ground():
    return {"type": "CustomGround", "OverrideWaterSlowDown": True, "OverridedWaterSlowDownEffect": SLOW_MUD}


def killzone(name, z0, z1, y=-6.0):
    return m.trigger(name, (0, y, (z0 + z1) / 2), (40, 2, z1 - z0), "killzone")


def secret(index, position):
    return {"template": "templates/objects/secret.json", "name": "Secret%d" % index, "position": list(position),
            "components": [{"type": "SecretCollectible", "Index": index}]}


def template(path, name, position, rotation=(0, 0, 0), components=None, children=None):
    obj = {"template": path, "name": name, "position": list(position), "rotation": list(rotation)}
    if components:
        obj["components"] = components
    if children:
        obj["children"] = children
    return obj


def camera_zone(name, centre, size, camera, level_path, fov=50):
    """A side camera that takes over while the bike is inside the box around centre and watches it."""
    return {"name": name, "position": list(centre), "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": list(size)},
        {"type": "CameraZone", "Cam": ref(level_path + "/" + name + "/Cam", "VirtualCamera"),
         "ShouldLookAtPlayer": True, "AimOffset": [0, 0, 3], "UseCustomEnterBlendTime": True,
         "CustomEnterTime": 1.0}],
        "children": [{"name": "Cam", "position": list(camera), "components": [
            {"type": "VirtualCamera", "priority": 0, "lens": {"fieldOfView": fov, "nearClipPlane": 0.1,
                                                                "farClipPlane": 1000},
             "aim": {"horizontalDamping": 0.2, "verticalDamping": 0.2}}]}]}


def river(name, z0, z1, y):
    """Water that flows and swells: a plane whose texture scrolls along the river."""
    return {"name": name, "position": [0, y, (z0 + z1) / 2], "components": [
        {"type": "MeshRenderer", "mesh": {"primitive": "Plane", "width": 60, "depth": z1 - z0, "subdivisions": 4},
         "materials": [{"shader": "Lit", "color": [1, 1, 1, 1], "mainTexture": "textures/objects/water_flow.png",
                        "mainTextureScale": [6, (z1 - z0) / 10.0]}], "castShadows": False},
        {"type": "RiverFlow", "speedX": 0.004, "speedY": 0.0, "MaximumScale": 1.0, "MinimumScale": 1.0}]}


# --- 20: Lift Yard --------------------------------------------------------------------------------------------

def lift_yard():
    lv = "Level"
    # Three decks over a pit, bobbing a little out of step: physics platforms, moving ground for the wheels.
    decks, tops = [], []
    for i, z in enumerate((226, 238, 250)):
        decks.append(solid("Deck%d" % i, (0, 5.7, z), (6, 0.6, 12), STEEL))
        tops.append({"name": "DeckTop%d" % i, "position": [0, 5.95, z]})
    steps = {"name": "SteppingDecks", "components": [{
        "type": "MovingPlatform", "StartTransformArray": [ref("%s/SteppingDecks/Deck%d" % (lv, i)) for i in range(3)],
        "EndTransformArray": [ref("%s/SteppingDecks/DeckTop%d" % (lv, i)) for i in range(3)],
        "OffsetArray": [0.0, 0.15, 0.3], "TimePeriod": 1.5, "IsLooping": True, "StartImmediately": True,
        "ShouldUsePhysics": True, "Easing": EASE_IN_OUT_SINE, "EasingBackward": EASE_IN_OUT_SINE}],
        "children": decks + tops}

    # The lift: the bike crawls through mud onto its deck, which carries it up the cliff and flings it off.
    lift = {"name": "Lift", "position": [0, 0, 100], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [8, 4, 2], "center": [0, 2, 5]},
        {"type": "MovingPlatform", "StartTransform": ref(lv + "/Lift/LiftDeck"),
         "EndTransform": ref(lv + "/Lift/LiftTop"), "ForceDirectionTransform": ref(lv + "/Lift/Fling"),
         "ForceAfterFinish": 300, "TimePeriod": 2.5, "Easing": EASE_IN_OUT_QUAD}],
        "children": [
            named(m.box("LiftDeck", (0, -0.25, 7), (10, 0.5, 14), LIFT, tag="water", extra=[custom_ground()]),
                  children=[
                      {"name": "Carrier", "position": [0, 1.25, 0], "components": [
                          {"type": "BoxCollider", "isTrigger": True, "size": [10, 2, 14]},
                          {"type": "ParentBikeZone"}]},
                      m.box("EdgeLeft", (-4.9, 0.3, 0), (0.2, 0.1, 14), m.DANGER),
                      m.box("EdgeRight", (4.9, 0.3, 0), (0.2, 0.1, 14), m.DANGER)]),
            {"name": "LiftTop", "position": [0, 5.75, 7]},
            {"name": "Fling", "position": [0, 6, 7], "rotation": [-30, 0, 0]},
            m.box("MastLeft", (-5.6, 4, 7), (0.4, 8, 0.4), STEEL),
            m.box("MastRight", (5.6, 4, 7), (0.4, 8, 0.4), STEEL)]}

    # On the cliff top a moving zone shoves the bike forward while it rides with it.
    shove = {"name": "Shove", "position": [0, 6, 150], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [8, 3, 3], "center": [0, 1.5, -2]},
        {"type": "MovingPlatform", "StartTransform": ref(lv + "/Shove/Belt"), "EndTransform": ref(lv + "/Shove/BeltEnd"),
         "TimePeriod": 2.0, "Easing": LINEAR}],
        "children": [
            {"name": "Belt", "position": [0, 1.5, 4], "components": [
                {"type": "BoxCollider", "isTrigger": True, "size": [6, 3, 8]}, {"type": "MoveRbParent"}]},
            {"name": "BeltEnd", "position": [0, 1.5, 24]},
            m.box("BeltMarkLeft", (-3.4, 0.1, 14), (0.3, 0.2, 24), LIFT),
            m.box("BeltMarkRight", (3.4, 0.1, 14), (0.3, 0.2, 24), LIFT)]}

    # A windmill beside the cliff: spinning blades, scenery only.
    windmill = {"name": "Windmill", "position": [-16, 6, 185], "children": [
        m.box("Tower", (0, 5, 0), (1.5, 10, 1.5), WHITE),
        {"name": "Blades", "position": [0, 10, 1], "components": [
            {"type": "MovingPlatform", "StartTransform": ref(lv + "/Windmill/Blades/Hub"), "TimePeriod": 6.0,
             "IsLooping": True, "StartImmediately": True, "RotatingAxis": [[0, 0, 1]]}],
            "children": [{"name": "Hub", "children": [
                m.box("BladeA", (0, 0, 0), (0.6, 9, 0.2), WHITE),
                m.box("BladeB", (0, 0, 0), (9, 0.6, 0.2), WHITE)]}]}]}

    return m.level_scene(20, "Lift Yard", 38.0, 28.0, [
        m.ground(-20, 90), mud("Mud", 90, 100, width=14),
        lift, camera_zone("LiftCamera", (0, 4, 105), (14, 12, 30), (14, 2, -6), lv),
        m.box("Cliff", (0, 3, 167), (30, 6, 106), CLIFF), shove, windmill,
        killzone("PitKillzone", 220, 256, 0.0), steps,
        m.box("Cliff2", (0, 3, 293), (30, 6, 74), CLIFF),
        named(m.checkpoint("Checkpoint", (0, 6, 200)), position=[0, 6.05, 200]),
        secret(0, (0, 7.3, 238)), secret(1, (0, 7.3, 180)),
        named(m.goal((0, 6, 310)), position=[0, 6.05, 310])])


# --- 21: Timber Falls -----------------------------------------------------------------------------------------

def floating_plank(name, z):
    """A plank of the floating bridge: it bobs half a metre on springs and tilts 5 degrees."""
    return {"name": name, "position": [0, -0.25, z], "components": [
        {"type": "BoxCollider", "size": [6, 0.4, 1.9]},
        {"type": "MeshRenderer", "mesh": {"primitive": "Cube", "size": [6, 0.4, 1.9]},
         "materials": [{"shader": "Lit", "color": DECK if (int(z) // 2) % 2 else m.PLANK}]},
        {"type": "Rigidbody", "mass": 50},
        {"type": "ConfigurableJoint", "axis": [1, 0, 0], "secondaryAxis": [0, 1, 0]},
        {"type": "PhysicsObject", "Type": FLOATING, "FreezePosition": False, "LimitPosition": True,
         "MovingAxis": {"Axis": 1, "MoveAmount": 0.5, "UseSpring": True, "SpringForce": 5000},
         "FreezeRotation": False, "LimitRotation": True,
         "RotationAxis": {"Axis": 0, "UseMaxAngle": True, "MaxAngle": 5, "UseSpring": True, "SpringForce": 300000}}]}


def loose_plank(name, z):
    """A plank of the collapsing bridge: held until a wheel touches it, then free to fall."""
    return {"name": name, "position": [0, -0.2, z], "components": [
        {"type": "BoxCollider", "size": [5, 0.4, 3.8]},
        {"type": "MeshRenderer", "mesh": {"primitive": "Cube", "size": [5, 0.4, 3.8]},
         "materials": [{"shader": "Lit", "color": RAIL if (int(z) // 4) % 2 else m.PLANK}]},
        {"type": "Rigidbody", "mass": 300},
        {"type": "ConfigurableJoint", "axis": [1, 0, 0], "secondaryAxis": [0, 1, 0]},
        {"type": "PhysicsObject", "Type": FREE_AFTER_TOUCH, "WaitForBikeTouch": True, "FreezePosition": False,
         "LimitPosition": False, "FreezeRotation": False, "LimitRotation": False}]}


def fence(name, z, lv):
    """A timber fence across the road; anything tagged spikes falling into it breaks it apart."""
    pieces = []
    for i, x in enumerate((-2.5, 0.0, 2.5)):
        pieces.append(m.box("Post%d" % i, (x, 0, 0), (0.3, 2.2, 0.3), POST))
    for i, y in enumerate((-0.5, 0.5)):
        pieces.append(m.box("Rail%d" % i, (0, y, 0.2), (5.4, 0.3, 0.12), RAIL))
    names = ["Post0", "Post1", "Post2", "Rail0", "Rail1"]
    return {"name": name, "position": [0, 1.1, z], "components": [
        {"type": "BoxCollider", "size": [6, 2.2, 0.6]},
        {"type": "BoxCollider", "size": [6.4, 2.6, 1.2], "isTrigger": True},
        {"type": "FreeObject", "objectsToFree": [ref("%s/%s/%s" % (lv, name, n)) for n in names],
         "objectsToDestroy": [ref(lv + "/FallingLog")], "forceAmount": 40, "addBoxcollider": False,
         "showParticlesWhenHit": True, "DoNotCrashWithCar": True, "mass": 4, "timeToDestroy": 6,
         "addRandomTorque": True, "torqueAmount": 2}],
        "children": pieces}


def barrel_stack(x, z):
    """A barrel beside the road with loose crates around it."""
    return [template("templates/objects/explosive_barrel.json", "Barrel%d" % int(z), (x, 0, z)),
            template("templates/objects/crate.json", "StackA%d" % int(z), (x + 1.6, 0.5, z)),
            template("templates/objects/crate.json", "StackB%d" % int(z), (x + 1.6, 1.5, z + 0.2)),
            template("templates/objects/crate.json", "StackC%d" % int(z), (x + 1.4, 0.5, z + 1.3))]


def timber_falls():
    lv = "Level"
    planks = [floating_plank("Float%d" % i, 61 + 2 * i) for i in range(25)]
    # Kept clear of the gully's edges, so a falling plank never jams against the ground.
    loose = [loose_plank("Loose%d" % i, 142.0 + 4 * i) for i in range(5)]
    drop = {"name": "LogDrop", "position": [0, 1.5, 172], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [10, 3, 2]},
        {"type": "FreeTheObjects", "objectsToFree": [ref(lv + "/FallingLog")], "useForce": False, "mass": 60}]}
    log = named(solid("FallingLog", (0, 7, 215), (6.5, 0.6, 0.6), POST), tag="spikes")
    crate_drop = {"name": "CrateDrop", "position": [0, 1.5, 240], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [10, 3, 2]},
        {"type": "ActivateObject", "activeObject": ref(lv + "/DroppedCrate")}]}
    dropped = template("templates/objects/crate.json", "DroppedCrate", (6, 8, 250))
    sign = {"name": "Sign", "position": [-5, 4, 262], "components": [
        {"type": "BoxCollider", "size": [3, 1.2, 0.2]},
        {"type": "MeshRenderer", "mesh": {"primitive": "Cube", "size": [3, 1.2, 0.2]},
         "materials": [{"shader": "Lit", "color": m.DANGER}]},
        {"type": "Rigidbody", "mass": 50},
        {"type": "ConfigurableJoint", "axis": [1, 0, 0], "secondaryAxis": [0, 1, 0], "anchor": [0, 0.6, 0]},
        {"type": "PhysicsObject", "Type": HINGE_WITH_SPRING, "FreezePosition": True, "FreezeRotation": False,
         "LimitRotation": True, "RotationAxis": {"Axis": 0, "UseMaxAngle": False, "UseSpring": True,
                                                 "SpringForce": 300000}}]}
    blast = {"name": "Fireworks", "position": [0, 1.5, 285], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [10, 3, 2]},
        {"type": "Explosion", "explosionPosition": ref(lv + "/Fireworks/At"), "scaleOfExplosion": 1.5}],
        "children": [{"name": "At", "position": [-9, 4, 8]}]}
    return m.level_scene(21, "Timber Falls", 29.0, 19.0, [
        m.ground(-20, 60), killzone("RiverKillzone", 60, 110, -3.0), river("River", 40, 130, -1.2), *planks,
        m.ground(110, 140, name="Ground2"), killzone("GullyKillzone", 140, 160), *loose,
        m.ground(160, 320, name="Ground3"), m.checkpoint("Checkpoint", (0, 0, 166)),
        drop, log, fence("Fence", 215, lv), crate_drop, dropped, *barrel_stack(6, 250), sign, blast,
        secret(0, (0, 1.3, 85)), secret(1, (0, 1.3, 232)), m.goal((0, 0, 300))])


# --- 22: Blast Range ------------------------------------------------------------------------------------------

def blast_range():
    lv = "Level"
    boost = {"name": "Boost", "position": [0, 1.5, 62], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [8, 3, 2]},
        {"type": "AddForce", "direction": ref(lv + "/Boost/Along"), "force": 250}],
        "children": [{"name": "Along"}, m.box("Pad", (0, -1.45, 0), (6, 0.1, 4), [0.2, 0.9, 0.3, 1])]}
    slow = {"name": "SlowMotion", "position": [0, 6, 112], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [12, 14, 30]},
        {"type": "SlowTimeZone", "TimeScale": 0.4, "EnterTime": 0.3, "ExitTime": 0.6,
         "HasAutoExitAfterTime": True, "AutoExitAfterTime": 0.8}]}
    # The gun faces the road (+x); its trigger lies over the road just before its line of fire, so a bike at
    # speed is past it before the first shot.
    gun = template("templates/objects/gun.json", "Gun", (-12, 0, 165), (0, 90, 0), components=[
        {"type": "BoxCollider", "isTrigger": True, "size": [5, 4, 8], "center": [2.5, 2, 12]},
        {"type": "Gun", "BulletsPerSecond": 2, "SpeedMS": 60, "WaitForTrigger": True}])
    # Two cannons that only flash and bang into the sky.
    cannons = [template("templates/objects/gun.json", "Cannon%d" % i, (x, 0, z), (-35, r, 0))
               for i, (x, z, r) in enumerate(((16, 240, -90), (-16, 250, 90)))]
    for cannon in cannons:
        cannon["overrides"] = [{"path": "Turret/Muzzle/Flash",
                                "components": [{"type": "RepeatFire", "secondInterval": 1.5}]}]
    tailwind = {"name": "Tailwind", "position": [0, 4, 230], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [30, 8, 60]},
        {"type": "AddForceZone", "ForceToBeAdded": 4, "ForceDirection": [0, 0, 1]}]}
    tumbling = [template("templates/objects/crate.json", "Tumble%d" % i, (x, 0.5, z))
                for i, (x, z) in enumerate(((-8, 210), (9, 220), (-10, 236), (8, 248)))]
    barrels = []
    for z in (30, 150, 300):
        barrels += barrel_stack(8, z)
    barrels.append(template("templates/objects/explosive_barrel.json", "BarrelLeft", (-8, 0, 90)))
    opening = {"name": "OpeningBlast", "position": [0, 1.5, 40], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [10, 3, 2]},
        {"type": "Explosion", "explosionPosition": ref(lv + "/OpeningBlast/At"), "scaleOfExplosion": 2}],
        "children": [{"name": "At", "position": [-10, 3, 6]}]}
    return m.level_scene(22, "Blast Range", 31.0, 21.0, [
        m.ground(-20, 100), boost, m.ramp("Kicker", 92, length=8.0, height=2.2), killzone("PitKillzone", 100, 122),
        slow, m.ground(122, 430, name="Ground2"), m.checkpoint("Checkpoint", (0, 0, 135)),
        gun, *cannons, tailwind, *tumbling, *barrels, opening,
        secret(0, (0, 1.3, 75)), secret(1, (0, 1.3, 200)), m.goal((0, 0, 380))])


# --- 23: Sky Works --------------------------------------------------------------------------------------------

def sky_works():
    lv = "Level"
    lift = {"name": "SkyLift", "position": [0, 0.5, 72], "components": [
        {"type": "SphereCollider", "isTrigger": True, "radius": 3.0},
        {"type": "Skylift", "VelocityToBeAdded": 14, "TimeDelay": 0.5, "CoolDownTime": 3,
         "ActivateThese": [ref(lv + "/SkyLift/LampA"), ref(lv + "/SkyLift/LampB")]}],
        "children": [
            m.box("Pad", (0, -0.45, 0), (6, 0.1, 6), LIFT),
            named(m.box("LampA", (-4, 2, 0), (0.5, 0.5, 0.5), LAMP), active=False),
            named(m.box("LampB", (4, 2, 0), (0.5, 0.5, 0.5), LAMP), active=False),
            m.box("PoleA", (-4, 0.75, 0), (0.2, 1.5, 0.2), STEEL), m.box("PoleB", (4, 0.75, 0), (0.2, 1.5, 0.2), STEEL)]}
    updraft = {"name": "Updraft", "position": [0, 8, 78], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [12, 14, 16]},
        {"type": "AddForceZone", "ForceToBeAdded": 12, "ForceDirection": [0, 0, 1]}]}
    beacons = {"name": "Beacons", "position": [0, 6, 82], "components": [
        {"type": "ActivateObjectTimer", "activeObjects": [ref(lv + "/Beacons/BeaconL"), ref(lv + "/Beacons/BeaconR")],
         "timeOn": 0.4, "timeOff": 0.4}],
        "children": [m.box("BeaconL", (-5, 0.5, 0), (0.6, 0.6, 0.6), LAMP),
                     m.box("BeaconR", (5, 0.5, 0), (0.6, 0.6, 0.6), LAMP)]}
    bolts = []
    for i, (x, z) in enumerate(((-40, 110), (-55, 160), (45, 140))):
        bolts.append({"name": "Bolt%d" % i, "position": [x, 28, z], "components": [
            {"type": "MeshRenderer", "mesh": {"primitive": "Quad", "width": 4, "height": 20},
             "materials": [{"shader": "Transparent", "color": [1, 1, 1, 1],
                            "mainTexture": "textures/objects/lightning.png"}], "castShadows": False},
            {"type": "LightningAnim", "speedY": 0.02, "scaleChange": 0.02},
            {"type": "ZBufferAdjuster", "rend": ref("%s/Bolt%d" % (lv, i), "MeshRenderer"), "sortingOrder": 2}],
            "rotation": [0, 90 if x < 0 else -90, 0]})
    clouds = {"name": "Clouds", "position": [70, 35, 0], "components": [{"type": "RollingEnvironment",
                                                                          "MovingSpeed": 4}],
              "children": [{"name": "Cloud%d" % i, "position": [0, 0, 40 * i], "components": [
                  {"type": "RandomizeContents", "objectsToRandomize": [
                      ref("%s/Clouds/Cloud%d/Puff%d" % (lv, i, k)) for k in range(3)]}],
                  "children": [{"name": "Puff%d" % k, "position": [0, k * 2.0 - 2, k * 6.0 - 6], "components": [
                      {"type": "MeshRenderer", "mesh": {"primitive": "Sphere", "radius": 4 + k},
                       "materials": [{"shader": "Lit", "color": CLOUD}], "castShadows": False}]}
                      for k in range(3)]} for i in range(6)]}
    rocks = [{"name": "Rock%d" % i, "position": [x, 0.6, z], "components": [
        {"type": "MeshRenderer", "mesh": "Sphere", "materials": [{"shader": "Lit", "color": ROCK}]},
        {"type": "RandomizeMesh", "PossibleMeshes": ["Sphere", "Cube", "Capsule"],
         "MeshFilter": ref("%s/Rock%d" % (lv, i), "MeshRenderer")}]}
        for i, (x, z) in enumerate(((-9, 20), (10, 35), (-11, 50), (9, 58)))]
    crane = {"name": "Crane", "position": [12, 6, 120], "children": [
        m.box("Mast", (0, 6, 0), (0.8, 12, 0.8), LIFT), m.box("Jib", (-3, 12, 0), (7, 0.6, 0.6), LIFT),
        {"name": "RopeTop", "position": [-6, 11.7, 0]},
        {"name": "Swing", "position": [-6, 11.7, 0], "components": [
            {"type": "MovingPlatform", "StartTransform": ref(lv + "/Crane/Swing/Arm"),
             "EndTransform": ref(lv + "/Crane/Swing/ArmEnd"), "TimePeriod": 2.0, "IsLooping": True,
             "StartImmediately": True, "Easing": EASE_IN_OUT_SINE, "EasingBackward": EASE_IN_OUT_SINE}],
            "children": [{"name": "Arm", "rotation": [0, 0, -20], "children": [
                named(m.box("Weight", (0, -7, 0), (1.2, 1.2, 1.2), STEEL), name="Weight")]},
                {"name": "ArmEnd", "rotation": [0, 0, 20]}]},
        {"name": "Rope", "components": [
            {"type": "LineRenderer", "materials": [{"shader": "Unlit", "color": [0.1, 0.1, 0.1, 1]}]},
            {"type": "BungeeRope", "StartPos": ref(lv + "/Crane/RopeTop"),
             "EndPos": ref(lv + "/Crane/Swing/Arm/Weight"), "Width": 0.1}]}]}
    placeholders = [
        {"name": "OldBridge", "position": [-14, 6, 140], "components": [
            {"type": "HangingBridge", "MidPointTransform": ref(lv + "/OldBridge"),
             "ScaleTransform": ref(lv + "/OldBridge/Span")}],
         "children": [m.box("Span", (0, 2, 0), (1, 0.3, 10), RAIL)]},
        {"name": "LoopMarker", "position": [0, 8, 150], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [6, 4, 4]},
            {"type": "LoopRamp", "Origo": [0, 8, 150], "Radius": 4}]},
        {"name": "ColliderSwitch", "components": [{"type": "DisableColliderTemporarily",
                                                    "disableCollider": ref(lv + "/LoopMarker")}]}]
    return m.level_scene(23, "Sky Works", 26.0, 16.0, [
        m.ground(-20, 60), mud("Mud", 60, 80), lift, updraft,
        m.box("Wall", (0, 3, 82), (30, 6, 4), CLIFF), beacons,
        m.box("HighDeck", (0, 3, 140), (30, 6, 112), m.GRASS),
        *bolts, clouds, *rocks, crane, *placeholders,
        secret(0, (0, 5.0, 71)), secret(1, (0, 7.3, 140)),
        named(m.goal((0, 6, 165)), position=[0, 6.05, 165])])


# Crates across each level's line, (x, ground height, z): a good run jumps them, the gas alone crashes there.
CRATES = {
    20: [(0, 6, 190), (0, 6, 280)],
    21: [(0, 0, 275)],
    22: [(0, 0, 195), (0, 0, 330)],
    23: [(0, 6, 125)],
}

# The recorded good run of each level: its finishing time (s, as level_time prints it) and the run frames of
# its jumps, one at each crate (content/README.md says how both are found).
GOOD_RUNS = {
    20: (23.88, [1084, 1310]),
    21: (15.30, [824]),
    22: (17.12, [710, 966]),
    23: (12.48, [606]),
}


def crates(index):
    out = []
    for i, (x, y, z) in enumerate(CRATES[index]):
        crate = m.crate("Crate%d" % (i + 1), (x, 0, z))
        crate["position"][1] += y
        out.append(crate)
    return out


def levels():
    out = {20: lift_yard(), 21: timber_falls(), 22: blast_range(), 23: sky_works()}
    for index in GOOD_RUNS:
        m.add_good_run(out[index], crates(index), GOOD_RUNS[index][0])
    return out


def scripts():
    """The scripted good run of each of these levels, by level index."""
    run = "The good run of level %d: full gas, a jump at each crate.\n%s"
    return {
        20: m.jump_script(GOOD_RUNS[20][1], run % (20, "Through the mud onto the lift, up the cliff, along the belt "
                                                       "and over the bobbing decks.")),
        21: m.jump_script(GOOD_RUNS[21][1], run % (21, "Over the floating and the collapsing planks, through the "
                                                       "fence the log breaks.")),
        22: m.jump_script(GOOD_RUNS[22][1], run % (22, "The speed-up and the kicker in slow motion, past the gun and "
                                                       "through the tailwind.")),
        23: m.jump_script(GOOD_RUNS[23][1], run % (23, "Into the mud, up with the sky lift and the updraft, along "
                                                       "the high deck.")),
    }


# Secret pickups of the earlier levels, one per secret their records count, on the riding line.
EARLIER_SECRETS = {1: [(0, 1.3, 200)], 2: [(0, 1.3, 150)], 3: [(0, 1.3, 120), (0, 1.3, 290)],
                   4: [(0, 1.3, 40), (0, 1.3, 70)], 5: [(0, 1.3, 100), (0, 1.3, 250)],
                   6: [(0, 1.3, 100), (0, 1.3, 220), (0, 1.3, 400)]}


def add_earlier_secrets(scenes):
    """Places the secrets of the earlier levels under their Level object."""
    for index, spots in EARLIER_SECRETS.items():
        level = next(o for o in scenes[index]["objects"] if o.get("name") == "Level")
        level["children"] += [secret(i, p) for i, p in enumerate(spots)]
