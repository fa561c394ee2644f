#!/usr/bin/env python3
"""Writes the templates of the level objects and hazards under content/templates/objects: bullets and guns,
explosive barrels, secret pickups (with their animations under content/anim/secret), fence and crate props.

Each is built from primitives with plain lit colours, simple but told apart at a glance. Run from the
repository root: python3 tools/level_objects/make_object_templates.py
"""
import json
import math
import os

import png

CONTENT = os.path.join(os.path.dirname(__file__), "..", "..", "content")
OUT = os.path.join(CONTENT, "templates", "objects")

BARREL_RED = [0.78, 0.12, 0.08, 1]
BAND_GREY = [0.22, 0.22, 0.24, 1]
WARNING_YELLOW = [0.95, 0.8, 0.1, 1]
GUN_METAL = [0.3, 0.32, 0.35, 1]
GUN_DARK = [0.12, 0.12, 0.14, 1]
BRASS = [0.95, 0.75, 0.25, 1]
SECRET_GOLD = [1.0, 0.85, 0.2, 1]
SECRET_GLOW = [1.0, 0.95, 0.6, 0.6]
WOOD = [0.55, 0.38, 0.2, 1]
WOOD_DARK = [0.4, 0.26, 0.14, 1]
CRATE = [0.7, 0.52, 0.3, 1]


def lit(color):
    return [{"shader": "Lit", "color": color}]


def mesh(primitive, **dims):
    m = {"primitive": primitive}
    m.update(dims)
    return m


def part(name, primitive, color, position=(0, 0, 0), rotation=(0, 0, 0), components=None, children=None,
         **dims):
    """A child drawn with one primitive."""
    obj = {"name": name, "position": list(position), "rotation": list(rotation),
           "components": [{"type": "MeshRenderer", "mesh": mesh(primitive, **dims), "materials": lit(color)}] +
           (components or [])}
    if children:
        obj["children"] = children
    return obj


def sparks(name, color, count, speed, lifetime=0.25, size=0.15, play_on_awake=False, position=(0, 0, 0)):
    """A short burst of particles (muzzle flash, impact)."""
    return {"name": name, "position": list(position), "components": [{
        "type": "ParticleSystem",
        "main": {"duration": 0.3, "loop": False, "startLifetime": [lifetime * 0.6, lifetime],
                 "startSpeed": [speed * 0.5, speed], "startSize": [size * 0.6, size], "startColor": color,
                 "maxParticles": 64, "simulationSpace": "World", "playOnAwake": play_on_awake},
        "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": count}]},
        "shape": {"shapeType": "Cone", "angle": 20, "radius": 0.05},
        "materials": [{"shader": "Particle", "color": [1, 1, 1, 1]}],
        "sizeOverLifetime": {"enabled": True, "start": 1, "end": 0}}]}


def bullet():
    """A brass slug with a trail, deadly to the rider; its impact is a puff of sparks."""
    return {"name": "Bullet", "components": [{
        "type": "Bullet", "BulletObject": {"object": "Bullet/Slug"}, "ImpactObject": {"object": "Bullet/Impact"}}],
        "children": [
            {"name": "Slug", "tag": "deadly", "active": False, "components": [
                {"type": "SphereCollider", "radius": 0.25, "isTrigger": True},
                {"type": "TrailRenderer", "time": 0.15, "startWidth": 0.08, "endWidth": 0.0,
                 "startColor": [1, 0.9, 0.5, 0.9], "endColor": [1, 0.6, 0.2, 0],
                 "materials": [{"shader": "Transparent", "color": [1, 1, 1, 1]}]}],
             # The capsule lies along the slug's forward, the direction it flies.
             "children": [part("Shape", "Capsule", BRASS, rotation=(90, 0, 0), radius=0.06, height=0.3)]},
            impact()]}


def impact():
    """Sparks where a bullet strikes, with a ricochet now and then (positional, as every source the game
    makes: the effects group, linear roll-off to 500 m, no Doppler shift)."""
    obj = dict(sparks("Impact", [0.9, 0.85, 0.7, 1], 12, 4.0, play_on_awake=True), active=False)
    obj["components"] += [
        {"type": "AudioSource", "playOnAwake": False, "volume": 0.7, "spatialBlend": 1.0, "rolloffMode": 1,
         "maxDistance": 500, "dopplerLevel": 0, "spread": 0, "outputAudioMixerGroup": "audio/mixer.json#Sfx"},
        {"type": "BulletImpactAudio", "audioSource": {"object": "Bullet/Impact", "component": "AudioSource"},
         "impactClips": ["sounds/fx/impact_1.wav", "sounds/fx/impact_2.wav"]}]
    return obj


def gun():
    """A turret on a grey base: a dark barrel along +z with a muzzle marker at its end and a flash there."""
    return {"name": "Gun", "components": [
        {"type": "Gun", "BarrelTransform": {"object": "Gun/Turret/Muzzle"},
         "BulletPrefab": "templates/objects/bullet.json", "AudioClips": ["sounds/fx/gun.wav"],
         "MuzzleParticles": {"object": "Gun/Turret/Muzzle/Flash", "component": "ParticleSystem"},
         "BulletsPerSecond": 2, "SpeedMS": 60, "MaxSpreadAngle": 1, "MaxBullets": 30, "WaitForTrigger": True}],
        "children": [
            part("Base", "Cube", GUN_METAL, (0, 0.3, 0), size=[1.2, 0.6, 1.2]),
            part("Post", "Cylinder", GUN_DARK, (0, 0.8, 0), radius=0.15, height=0.6),
            {"name": "Turret", "position": [0, 1.2, 0], "children": [
                part("Housing", "Cube", GUN_METAL, (0, 0, -0.1), size=[0.6, 0.45, 0.8]),
                part("Barrel", "Cylinder", GUN_DARK, (0, 0.05, 0.75), (90, 0, 0), radius=0.09, height=1.2),
                part("Sight", "Cube", WARNING_YELLOW, (0, 0.3, -0.1), size=[0.12, 0.12, 0.3]),
                {"name": "Muzzle", "position": [0, 0.05, 1.4], "children": [
                    sparks("Flash", [1, 0.7, 0.2, 1], 10, 3.0, lifetime=0.12, size=0.25)]}]}]}


def explosive_barrel():
    """A red oil drum with grey bands and a yellow warning stripe; its trigger reaches a little past it."""
    return {"name": "ExplosiveBarrel", "components": [
        {"type": "Rigidbody", "mass": 40},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.1, "center": [0, 0.55, 0]},
        {"type": "SphereCollider", "radius": 0.85, "center": [0, 0.55, 0], "isTrigger": True},
        {"type": "ExplosiveBarrel", "ExplodeOnCollision": True, "CollisionImpulseToToggleExplosion": 40,
         "AddForceOnNearbyRigidbodies": True}],
        "children": [
            part("Drum", "Cylinder", BARREL_RED, (0, 0.55, 0), radius=0.4, height=1.1),
            part("BandLow", "Cylinder", BAND_GREY, (0, 0.25, 0), radius=0.415, height=0.07),
            part("BandHigh", "Cylinder", BAND_GREY, (0, 0.85, 0), radius=0.415, height=0.07),
            part("Stripe", "Cylinder", WARNING_YELLOW, (0, 0.55, 0), radius=0.41, height=0.12),
            part("Cap", "Cylinder", BAND_GREY, (0.18, 1.11, 0), radius=0.07, height=0.04)]}


def secret_controller():
    """Idle: the gem spins and bobs. "Collect": it grows a little and shrinks away, then hides."""
    spin = {"path": "Gem", "property": "localEulerAngles.y", "keys": [[0, 0, 180, 180], [2, 360, 180, 180]]}
    bob = {"path": "Gem", "property": "localPosition.y", "keys": [[0, 0], [1, 0.2], [2, 0]]}
    shrink = [{"path": "Gem", "property": "localScale." + a, "keys": [[0, 1], [0.1, 1.4], [0.35, 0]]}
              for a in "xyz"]
    hide = {"path": "Gem", "property": "active", "keys": [[0, 1, 0, 0], [0.34, 1, 0, 0], [0.35, 0, 0, 0]]}
    return {"parameters": [{"name": "Collect", "type": "Trigger"}],
            "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
                {"name": "Idle", "loop": True,
                 "clip": {"name": "SecretIdle", "wrapMode": "Loop", "curves": [spin, bob]}},
                {"name": "Collected", "loop": False,
                 "clip": {"name": "SecretCollected", "curves": shrink + [hide]}}],
                "anyStateTransitions": [{"to": "Collected", "canTransitionToSelf": False,
                                         "conditions": [{"parameter": "Collect"}]}]}]}


def secret():
    """A spinning gold gem in a faint halo: the bike takes it by passing through."""
    return {"name": "SecretCollectible", "components": [
        {"type": "SphereCollider", "radius": 1.0, "isTrigger": True},
        {"type": "Animator", "controller": "anim/secret.controller.json"},
        {"type": "SecretCollectible", "CollectibleAnimator": {"object": "SecretCollectible",
                                                              "component": "Animator"}}],
        "children": [{"name": "Gem", "children": [
            part("Core", "Sphere", SECRET_GOLD, radius=0.35),
            part("Crown", "Cube", SECRET_GOLD, (0, 0, 0), (45, 0, 45), size=[0.45, 0.45, 0.45]),
            {"name": "Halo", "components": [{"type": "MeshRenderer", "mesh": mesh("Sphere", radius=0.6),
                                              "materials": [{"shader": "Transparent", "color": SECRET_GLOW}]}]}]}]}


def crate():
    """A wooden crate with darker edges, loose (it carries its body)."""
    return {"name": "Crate", "components": [{"type": "BoxCollider", "size": [1, 1, 1]},
                                            {"type": "Rigidbody", "mass": 15}],
            "children": [part("Box", "Cube", CRATE, size=[1, 1, 1]),
                         part("EdgeTop", "Cube", WOOD_DARK, (0, 0.45, 0), size=[1.02, 0.1, 1.02]),
                         part("EdgeBottom", "Cube", WOOD_DARK, (0, -0.45, 0), size=[1.02, 0.1, 1.02]),
                         part("Slat", "Cube", WOOD_DARK, (0, 0, 0), (0, 0, 45), size=[0.1, 1.3, 1.03])]}


def write_anim():
    folder = os.path.join(CONTENT, "anim")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "secret.controller.json"), "w") as f:
        json.dump(secret_controller(), f, indent=1)
        f.write("\n")


def water_texture(x, y):
    """Blue water with lighter ripples that repeat across the tile, so a scrolling offset shows."""
    wave = math.sin((x / 64.0 + 0.25 * math.sin(y / 32.0 * math.pi)) * 2 * math.pi)
    crest = max(0.0, wave) ** 6
    return (40 + 120 * crest, 95 + 110 * crest, 185 + 60 * crest, 255)


def lightning_texture(x, y):
    """A white zigzag bolt with a blue glow on a clear background."""
    centre = 32 + 12 * math.sin(y / 128.0 * 6 * math.pi) + 6 * math.sin(y / 128.0 * 17 * math.pi)
    d = abs(x - centre)
    core = max(0.0, 1.0 - d / 2.5)
    glow = max(0.0, 1.0 - d / 10.0) ** 2
    return (200 + 55 * core, 220 + 35 * core, 255, 255 * max(core, 0.6 * glow))


def write_textures():
    folder = os.path.join(CONTENT, "textures", "objects")
    os.makedirs(folder, exist_ok=True)
    png.write_rgba(os.path.join(folder, "water_flow.png"), 64, 64, water_texture)
    png.write_rgba(os.path.join(folder, "lightning.png"), 64, 128, lightning_texture)


def write(name, obj):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def main():
    write_textures()
    write_anim()
    write("secret", secret())
    write("crate", crate())
    write("bullet", bullet())
    write("gun", gun())
    write("explosive_barrel", explosive_barrel())


if __name__ == "__main__":
    main()
